// Start-up of Tallix Computer: the date settings, the application object, the main window and
// the hidden about box, then the event loop.

#include "app/Application.h"
#include "widgets/RegionalSettings.h"
#include "app/Unit1.h"
#include "app/about95.h"

int main(int argc, char *argv[])
{
    // Read once, before any window exists; the main window then fixes the date order.
    readRegionalDateSettings();

    TallixApplication app(argc, argv);
    app.setTitle(QStringLiteral("Tallix Computer 3.1"));
    app.setHelpFile(QStringLiteral("Tallix95.hlp"));

    TForm1 form1;
    TfrmAbout frmAbout;
    form1.setAboutBox(&frmAbout);
    form1.show();

    app.exec();
    return 0;
}
