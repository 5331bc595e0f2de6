// CHeadlessFirmwareUpdate: the firmware update dialog of the surface
// application without a display, in place of the settings window's. When
// the setting "HeadlessFirmwareUpdate" of the key "Deravu" is a number N
// above 0, the first time N units of "My Surfaces" have reported their
// information the dialog comes up over them and its "Update Firmware" is
// pressed when enabled. Its texts, progress and buttons are output lines.
#pragma once

#include "surfaceapp/hardware/CFirmwareUpdatePresenter.h"
#include "surfaceapp/hardware/CFirmwareUpdateView.h"

#include <memory>
#include <vector>

class SurfaceInfo;

class CHeadlessFirmwareUpdate final : public CFirmwareUpdateView {
public:
    // Null when the setting asks for no update.
    static std::unique_ptr<CHeadlessFirmwareUpdate> MakeIfWanted(CFirmwareUpdatePresenter::ManagerGetter manager);

    CHeadlessFirmwareUpdate(CFirmwareUpdatePresenter::ManagerGetter manager, size_t units);
    ~CHeadlessFirmwareUpdate() override;

    // The units of "My Surfaces" after one reported its information (the
    // worker thread, no lock held).
    void UnitsReported(const std::vector<std::shared_ptr<SurfaceInfo>>& mine);

    void ShowStatusText(const std::string& text) override;
    void ShowProgress(int percent) override;
    void ShowButtons(bool cancel, bool update, bool done) override;

    // The text as one line: "\r" and "\n" written as those two characters.
    static std::string OneLine(const std::string& text);

private:
    CFirmwareUpdatePresenter presenter_;
    const size_t units_;
    bool shown_ = false;
    int lastProgress_ = -1;  // under the presenter's lock, as every view call
};
