// Tallix Computer: the command line, then the application object on its display, the windows
// and the event loop.

#include "app/Startup.h"
#include "app/WindowStates.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

int main(int argc, char *argv[])
{
    if (const std::optional<int> exitCode = handleCommandLine(argc, argv, std::cout, std::cerr))
        return *exitCode;
    const std::unique_ptr<TallixApplication> app = openApplication(argc, argv);
    const TallixWindows windows = startUp(*app);
    const int status = app->exec();
    // The toolkit's Wayland client (Qt 6.4) may hang in its teardown on a busy machine, its event
    // thread left waiting for a read that the main thread never makes. The program has nothing
    // to write at its end: on Wayland it ends here, its output flushed.
    if (WindowStates::onWayland()) {
        std::cout.flush();
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
