// CLCDFixedMenuView: the touch screen's page menu, four buttons "TRACKS",
// "SOFT KEYS", "SURROUND" and "SETUP"; a press on one fires the menu's
// event with its index, which selects that page.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/units/control/CMenuButtonView.h"

class CLCDFixedMenuView : public CQDView {
public:
    static constexpr int kButtonCount = 4;

    CLCDFixedMenuView();
    ~CLCDFixedMenuView() override;

    // A child of parent at rect with its four buttons; TRACKS selected.
    void Create(const tDrawRect& rect, CQDView& parent, uint32_t flags);
    bool IsCreated();
    // Button index; null outside 0 to 3 or before Create.
    CMenuButtonView* GetButton(int index) const;

    // A button's press: fires the event (pressed, info's first word the
    // index), shows that button pressed and the others normal, then lets
    // go of the window's hold the press took and redraws, waiting.
    void SelectItem(uint16_t index);
    // Index 0 to 3 of a created button; anything else does nothing.
    void SetItemState(uint16_t index, int32_t state);
    // SetItemState(3, 0) and SetItemState(index, 2), posted to the main
    // work queue without waiting; each runs only while life does (the
    // menu's owner), and nothing posts without a main work queue.
    void PostDeselectSetup(std::weak_ptr<const void> life);
    void PostSelectItem(uint16_t index, std::weak_ptr<const void> life);

    tQDEventSignal& EventSignal() { return events_; }

private:
    void PostItemState(uint16_t index, int32_t state, std::weak_ptr<const void> life);

    std::array<std::unique_ptr<CMenuButtonView>, kButtonCount> buttons_;
    bool created_ = false;
    tQDEventSignal events_;
};
