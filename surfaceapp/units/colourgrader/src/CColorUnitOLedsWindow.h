// CColorUnitOLedsWindow: the colour-grading unit's OLED window: six 128x64
// pages side by side, one per display of the unit (CColorUnitOLedsView).
// The unit object makes it when the unit has screen resources and lets it
// go at teardown. It draws nothing yet.
#pragma once

#include <memory>

#include "surfaceapp/units/base/COLedWindow.h"

class CColorUnitOLedsView : public COLedView {
public:
    static constexpr float kWidth = 128;
    static constexpr float kHeight = 64;

    float GetPageWidth() const override { return kWidth; }
    float GetPageHeight() const override { return kHeight; }
};

class CColorUnitOLedsWindow : public COLedWindow {
public:
    static constexpr int kPageCount = 6;

    explicit CColorUnitOLedsWindow(std::shared_ptr<DeravuHWConnection> connection);
    ~CColorUnitOLedsWindow() override;

protected:
    // Page i at (i * 128, 0), each marked for sending whole.
    void CreatePages() override;
};
