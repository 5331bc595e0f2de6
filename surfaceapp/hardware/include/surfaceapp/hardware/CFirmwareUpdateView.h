// CFirmwareUpdateView: what the firmware update dialog shows, apart from
// any window toolkit: the status text, the progress bar and the enabled
// state of its three buttons. Called from the user-interface thread and
// from the update thread.
#pragma once

#include <string>

class CFirmwareUpdateView {
public:
    virtual ~CFirmwareUpdateView();
    virtual void ShowStatusText(const std::string& text) = 0;
    // 0 to 100.
    virtual void ShowProgress(int percent) = 0;
    virtual void ShowButtons(bool cancel, bool update, bool done) = 0;
};
