// CFaderUnitStripPage: one of the mix unit's eight channel displays as its
// display manager lays them out in one picture: where the page stands, the
// surface channel it shows, whether it follows the unit, and whether it
// waits to be redrawn. It draws nothing yet.
#pragma once

#include <cstdint>

#include "surfaceapp/draw/CQDRect.h"

class CFaderUnitStripPage {
public:
    static constexpr int kCount = 8;
    static constexpr float kWidth = 128;
    static constexpr float kHeight = 64;

    // Page index (0 to 7) of the manager; laid out and marked for drawing.
    explicit CFaderUnitStripPage(int index);

    int GetIndex() const { return index_; }
    // The number the page invalidates its display with: index + 1.
    int GetDisplayIndex() const { return index_ + 1; }
    // Its place in the manager's picture: pairs of pages side by side, the
    // odd one 62 to the right and above the even one, 210 between pairs.
    tDrawRect GetFrame() const { return frame_; }

    // The surface channel shown (-1: none).
    int32_t GetChannel() const { return channel_; }
    void SetChannel(int32_t channel) { channel_ = channel; }

    // Whether it follows the unit; a detached page stays as it is.
    bool IsAttached() const { return attached_; }
    void Detach() { attached_ = false; }

    // Lays the page out again at its place and marks it whole for drawing.
    void Refresh();
    bool NeedsRedraw() const { return needsRedraw_; }
    // Whether it was marked, clearing the mark (the drawing takes it).
    bool TakeRedraw()
    {
        const bool marked = needsRedraw_;
        needsRedraw_ = false;
        return marked;
    }

private:
    int index_;
    tDrawRect frame_;
    int32_t channel_ = -1;
    bool attached_ = true;
    bool needsRedraw_ = false;
};
