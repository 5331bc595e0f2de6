/*
 * Runs an alert dialog to its end and maps a result that is no button index, such as a negative
 * one, to 0.
 */
#include "QtAlerts.h"

#include "surfaceapp/windows/CAlertDialog.h"

int ShowAlertDialog(const std::string& title, const std::string& message, const std::string& detail,
                    const CAppManager::AlertButtons& buttons, const CAppManager::AlertCallback& callback)
{
    CAlertDialog dialog(title, message, detail, buttons, callback);
    const int button = dialog.exec();
    return button >= 0 && button < CAlertPresenter::kButtonCount ? button : 0;
}
