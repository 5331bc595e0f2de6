// Dodoreze: the control panel, "RAZEV" ("Configure RAZEV services."). It
// loads the page modules stored under ControlPanel\PageModules, shows the
// sheet "RAZEV Control Panel" with the pages they add, deletes the pages
// once it closes and lets the modules go in load order.
#include <QApplication>

#include "platform/KyVersionNote.h"
#include "tools/controlpanel/CDravControlSheet.h"
#include "tools/controlpanel/ControlPanelModules.h"

KY_PROGRAM_VERSION(1, 0, 0, 0);

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ControlPanelModules modules;
    modules.Load();
    {
        CDravControlSheet sheet;
        for (ControlSheetAddPages addPages : modules.AddPagesFunctions())
            addPages(&sheet);
        sheet.exec();
        sheet.DeletePages();
    }
    modules.Free();
    return 0;
}
