// Tallix Computer: the command line, then the application object on its display, the windows
// and the event loop.

#include "app/Startup.h"

#include <iostream>

int main(int argc, char *argv[])
{
    if (const std::optional<int> exitCode = handleCommandLine(argc, argv, std::cout, std::cerr))
        return *exitCode;
    const std::unique_ptr<TallixApplication> app = openApplication(argc, argv);
    const TallixWindows windows = startUp(*app);
    return app->exec();
}
