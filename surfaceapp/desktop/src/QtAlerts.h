// The manager's alerts on a display: a modal alert dialog, whose callback
// decides whether a press closes it.
#pragma once

#include "surfaceapp/app/CAppManager.h"

#include <string>

// Runs the dialog modally on the user-interface thread; the button that
// closed it (0 when it was closed otherwise).
int ShowAlertDialog(const std::string& title, const std::string& message, const std::string& detail,
                    const CAppManager::AlertButtons& buttons, const CAppManager::AlertCallback& callback);
