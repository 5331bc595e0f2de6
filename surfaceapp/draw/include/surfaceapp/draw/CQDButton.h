// CQDButton: the kit's push button: the picture of the image cache for its
// state (normal, pressed, disabled, selected) over an optional colour fill
// and overlay picture, a text label, and the press, release and double
// click it reports; a disable during a press waits for the release.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQDFontCache.h"
#include "surfaceapp/draw/CQDView.h"

class CQV2ViewlessTextDisplay;

// What every button has: it draws itself and reports its events.
class CQDButtonBase : public CQDView {
public:
    virtual void ConnectEvent(tQDEventCallback callback) = 0;

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override = 0;
};

class CQDButton : public CQDButtonBase {
public:
    enum State : int32_t { kNormal = 0, kPressed = 1, kDisabled = 2 };
    // The image cache's pictures it starts with.
    static constexpr uint32_t kNormalImage = 51;
    static constexpr uint32_t kPressedImage = 54;
    static constexpr uint32_t kDisabledImage = 56;
    static constexpr float kDarker = 0.65f;
    static constexpr float kLabelHeight = 22.0f;
    static constexpr uint32_t kNormalBackground = 0xFF000019u;
    static constexpr uint32_t kDarkLabel = 0xFF191919u;
    static constexpr uint32_t kLightLabel = 0xFFFFFFFFu;

    CQDButton();
    ~CQDButton() override;

    // Its view at frame of parent and its label, a 22-pixel box centred
    // down the button.
    void Create(const tDrawRect& frame, CQDView& parent, uint32_t flags = 0);
    // Create, then the identifier, a centred label of Arial 12 and the
    // normal background.
    void CreateButton(CQDView& parent, const tDrawRect& frame, int32_t id, const std::string& label);
    bool IsCreated() const { return created_; }

    void ConnectEvent(tQDEventCallback callback) override;

    void SetLabelText(const char16_t* text);
    void SetLabelTextUtf8(const std::string& text);
    const std::string& GetLabel() const { return labelText_; }
    void SetLabelFontSlot(uint16_t slot);
    void SetStyleCode(uint16_t code);
    uint16_t GetStyleCode() const { return styleCode_; }
    void SetLabelColor(uint32_t argb);
    uint32_t GetLabelColor() const { return labelColour_; }
    void CentreLabelVertically();
    CQV2ViewlessTextDisplay* GetLabelView() { return label_.get(); }

    // The fill and its darker form (each colour channel times 0.65), which
    // a highlighted button shows; turns the fill on.
    void SetColor(uint32_t argb);
    uint32_t GetColor() const;
    uint32_t GetDarkerColor() const;
    void ClearColor();
    // The fill, with a label dark on bright fills and light otherwise.
    void SetBackgroundColor(uint32_t argb);
    uint32_t GetBackgroundColor() const { return GetColor(); }

    // Image ids of the cache; 0 is none.
    void SetImages(uint32_t normal, uint32_t pressed, uint32_t disabled, uint32_t selected);
    void SetOverlayImage(uint32_t id);

    State GetState() const;
    // Disabling during a press waits for the release.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return enabled_; }
    void SetState(State state);
    void SetSelected(bool selected);
    bool IsSelected() const { return selected_; }
    bool IsDirty() const;
    bool WasDrawn() const { return drawnOnce_; }

    // Draws it again now when dirty or forced, on the main thread, once
    // created and not hidden.
    void Refresh(bool force);
    void RefreshForced() { Refresh(true); }
    void RedrawNow(bool force);

    // While on, changes do not invalidate; the owner invalidates once.
    bool suppressInvalidation = false;

    // What a press and a release of the mouse do: pressed and event 2;
    // normal (or disabled when that waited) and event 1.
    virtual void Press(uint32_t keys = 0);
    virtual void Release(uint32_t keys = 0);

protected:
    // Shown pressed or normal again, without an event.
    void OnPress();
    void OnRelease();
    void MarkDirty();
    // For a button made without Create's label.
    void MarkCreated() { created_ = true; }
    void DrawButton(CQDGraphicsContext& gc);
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override;
    void OnMouseDown(tDrawPoint, uint32_t keys) override { Press(keys); }
    void OnMouseUp(tDrawPoint, uint32_t keys) override { Release(keys); }
    void OnDoubleClick(tDrawPoint, uint32_t keys) override;

private:
    void Fire(tQDEvent code, uint32_t keys);

    mutable KyLock stateLock_{"button state"};
    mutable KyLock colourLock_{"button colour"};
    bool created_ = false;
    bool dirty_ KY_GUARDED_BY(stateLock_) = true;
    bool drawnOnce_ = false;
    std::unique_ptr<CQV2ViewlessTextDisplay> label_;
    std::string labelText_;
    uint32_t labelColour_ = kLightLabel;
    uint32_t colour_ KY_GUARDED_BY(colourLock_) = 0;
    uint32_t darker_ KY_GUARDED_BY(colourLock_) = 0;
    bool colourFill_ KY_GUARDED_BY(colourLock_) = false;
    uint32_t normalImage_ = kNormalImage;
    uint32_t pressedImage_ = kPressedImage;
    uint32_t selectedImage_ = 0;
    uint32_t disabledImage_ = kDisabledImage;
    uint32_t overlayImage_ = 0;
    State state_ KY_GUARDED_BY(stateLock_) = kNormal;
    bool selected_ = false;
    bool pressing_ KY_GUARDED_BY(stateLock_) = false;
    bool disablePending_ KY_GUARDED_BY(stateLock_) = false;
    bool enabled_ = true;
    tQDEventSignal events_;
    uint16_t fontSlot_ = 1;
    uint16_t styleCode_ = 0;
};

// The colour with red, green and blue times factor (at most 255), alpha
// kept.
uint32_t ScaledColour(uint32_t argb, float factor);
