#pragma once
// Start-up of Tallix Computer in its order: the command line, the application object on its
// display, the regional date settings, the title and the help file, then the main window and
// the hidden about box. The program and the window tests run the same steps.

#include "app/Application.h"
#include "app/Unit1.h"
#include "app/about95.h"

#include <iosfwd>
#include <memory>
#include <optional>

// Answers --help and --version, which need no display, and refuses every other argument: the
// exit code when the program has nothing more to do (0 after the text, 1 when it cannot be
// written, 2 for an argument it does not take), nothing when the window is to start.
std::optional<int> handleCommandLine(int argc, char **argv, std::ostream &out, std::ostream &err);

// The application object on the display that the environment names. When none can be opened
// it says so on standard error ("tallix-computer: cannot open the display ':999'") and ends
// the process with exit code 1, where the toolkit would abort; a display platform that cannot
// be loaded at all is reported with the toolkit's reasons ("... cannot start the display
// platform 'xcb'").
std::unique_ptr<TallixApplication> openApplication(int &argc, char **argv);

// What start-up warns about on standard error: no font on the system can draw the windows'
// texts, so every character would show as an empty box. Empty when a font can.
QString fontWarning();

// Before any window: the regional date settings are read, the title and the help file set,
// and a missing font reported (fontWarning()).
void startApplication(TallixApplication &app);

// The program's windows; Form1 goes first, before the about box that it shows.
struct TallixWindows
{
    std::unique_ptr<TfrmAbout> frmAbout;
    std::unique_ptr<TForm1> form1;
};

// Creates Form1, which fixes the date order, then the hidden about box, and shows Form1.
TallixWindows createWindows();

// startApplication() and createWindows(), as the program starts.
TallixWindows startUp(TallixApplication &app);
