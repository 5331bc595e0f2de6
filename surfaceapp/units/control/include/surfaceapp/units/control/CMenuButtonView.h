// CMenuButtonView: one button of the touch screen's page menu: a picture
// per state (chosen by its shape) under its label; a press shows it
// pressed and selects its page through the menu, a release shows it
// selected.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQDView.h"

class CLCDFixedMenuView;
class CQV2ViewlessTextDisplay;

class CMenuButtonView : public CQDView {
public:
    static constexpr float kWidth = 108;
    static constexpr float kHeight = 42;
    static constexpr uint32_t kLabelBackground = 0xFF0000FFu;
    static constexpr uint16_t kLabelFontSlot = 26;
    enum tShape : int32_t { kLeftEnd = 0, kMiddle = 1, kRightEnd = 2 };
    enum tState : int32_t { kNormal = 0, kPressed = 1, kSelected = 2, kOther = 3 };

    CMenuButtonView();
    ~CMenuButtonView() override;

    // A child of parent at position, 108 x 42, with its label.
    void Create(tDrawPoint position, CQDView& parent, uint32_t flags);
    bool IsCreated() const;
    // The picture of each state for shape (states 0 to 3).
    static std::array<uint16_t, 4> ImagesOf(int32_t shape);

    void SetIndex(uint16_t index) { index_ = index; }
    uint16_t GetIndex() const { return index_; }
    void SetOwner(CLCDFixedMenuView* owner) { owner_ = owner; }
    void SetShape(int32_t shape);
    void SetText(const std::string& text);
    std::string GetText() const;
    // Stores the state, takes its shape's pictures and redraws the button.
    void SetState(int32_t state);
    int32_t GetState() const;
    uint16_t GetImage() const;
    bool IsPressed() const;
    // Draws the button now into the window's picture and marks it for the
    // unit (on the main thread).
    void DrawNow();

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override;
    void OnMouseDown(tDrawPoint point, uint32_t keys) override;
    void OnMouseUp(tDrawPoint point, uint32_t keys) override;

private:
    // Shape and state, with the shape's pictures; redraws the button.
    void SetLook(int32_t shape, int32_t state);

    CQV2ViewlessTextDisplay* label_ = nullptr;  // its only sub-view, which it owns
    uint16_t index_ = 0;
    CLCDFixedMenuView* owner_ = nullptr;
    mutable KyLock lock_{"CMenuButtonView"};  // a leaf: the fields below
    std::string text_ KY_GUARDED_BY(lock_);
    bool created_ KY_GUARDED_BY(lock_) = false;
    bool pressed_ KY_GUARDED_BY(lock_) = false;
    bool changed_ KY_GUARDED_BY(lock_) = false;
    int32_t shape_ KY_GUARDED_BY(lock_) = kMiddle;
    int32_t state_ KY_GUARDED_BY(lock_) = kNormal;
    std::array<uint16_t, 4> images_ KY_GUARDED_BY(lock_){};
};
