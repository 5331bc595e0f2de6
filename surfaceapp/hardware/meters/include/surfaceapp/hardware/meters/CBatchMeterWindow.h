// CBatchMeterWindow: the diagnostic window "BatchMeterReader" of the batched
// meters, over its one view; while shown, its flush step refreshes the view
// from the reader. Showing it opens the meter selection's window flag.
#pragma once

#include <memory>
#include <vector>

#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/hardware/meters/CBatchMeterView.h"

class CBatchMeterWindow : public CQDWindow {
public:
    static constexpr tDrawRect kFrame{50, 200, 1850, 285};
    static constexpr uint32_t kFlags = 0x40000012u;

    // The view's actions go to commands (by default the meter selection's).
    explicit CBatchMeterWindow(std::unique_ptr<CBatchMeterCommands> commands = nullptr);
    ~CBatchMeterWindow() override;

    // Creates the window, an opaque black background, the view, and starts
    // update processing; false when it exists already.
    bool Open();
    void SetShown(bool shown);
    bool IsShown() const { return shown_; }
    CBatchMeterView* GetView() { return view_.get(); }

protected:
    void Flush(const std::vector<CQDDirtyRect>& list) override;

private:
    std::unique_ptr<CBatchMeterCommands> commands_;
    std::unique_ptr<CBatchMeterView> view_;
    bool shown_ = false;
};
