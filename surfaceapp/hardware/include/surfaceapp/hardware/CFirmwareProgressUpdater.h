// CFirmwareProgressUpdater: what a firmware update run reports to the one
// who shows it (texts, overall progress, the state of its buttons). Called
// on the update thread.
#pragma once

#include <string>

class CFirmwareUpdateManager;

class CFirmwareProgressUpdater {
public:
    virtual ~CFirmwareProgressUpdater();
    // The manager's flags changed: read cancellable, startable and done.
    virtual void OnStateChanged(const CFirmwareUpdateManager& manager) = 0;
    // Overall progress, 0 to 100.
    virtual void SetProgress(double percent) = 0;
    // A text to show in place of the last one (lines end with "\r\n").
    virtual void SetStatusText(const std::string& text) = 0;
};
