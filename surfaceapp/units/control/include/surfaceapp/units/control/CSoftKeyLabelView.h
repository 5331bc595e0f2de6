// CSoftKeyLabelView: one tile of the label strip: a physical soft key's
// text on its colour, drawn by the soft keys' look rule, which presses and
// releases the live key when touched (or reports the touch as an event).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "platform/TString.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/units/control/CSoftKeyShown.h"

class CQV2ViewlessTextDisplay;

class CSoftKeyLabelView : public CQDView, public CSoftKeyShown {
public:
    static constexpr uint32_t kClearedColour = 0xFF666666u;
    // The tile's events.
    static constexpr tQDEvent kReleased = kQDEventReleased;
    static constexpr tQDEvent kPressed = kQDEventPressed;
    static constexpr tQDEvent kThirdTouch = kQDEventDoubleClicked;

    // Presses (true) or releases the live soft key of the index.
    using HardwarePress = std::function<void(int32_t key, bool down)>;

    explicit CSoftKeyLabelView(HardwarePress press);
    ~CSoftKeyLabelView() override;

    void Create(const tDrawRect& frame, CQDView& parent, uint32_t flags);
    bool IsCreated() const { return created_; }
    int32_t GetKeyIndex() const { return key_; }
    void SetKeyIndex(int32_t key) { key_ = key; }

    void SetText(const tString& text);
    void SetText(const std::string& text);
    tString GetText() const;
    // A face the system lacks is drawn in "Arial".
    void SetFont(const std::string& face, uint16_t size);
    void SetColor(uint32_t argb);
    uint32_t GetColor() const;
    // Empty text, no icon, no content, grey.
    void Clear();

    void SetHasContent(bool on) { hasContent_ = on; }
    bool HasContent() const { return hasContent_; }
    void SetEnabled(bool on) { enabled_ = on; }
    bool IsEnabled() const { return enabled_; }
    void SetPressed(bool on) { pressed_ = on; }
    bool IsPressed() const { return pressed_; }
    void SetTouchToHardware(bool on) { touchToHardware_ = on; }
    bool IsTouchToHardware() const { return touchToHardware_; }
    void SetReportTouchesAsEvents(bool on) { reportTouches_ = on; }
    void SetSuppressHardware(bool on) { suppressHardware_ = on; }
    void SetImages(uint32_t normal, uint32_t lit, uint32_t disabled);

    // What the tile is filled with now, and the colour its text is drawn in.
    uint32_t FillColour() const;
    uint32_t TextColour() const;

    // Pressed or released as a touch does it; notify sends the event.
    void Press(bool notify);
    void Release(bool notify);

    void ConnectEvent(tQDEventCallback callback) { CQDView::ConnectEvent(events_, std::move(callback)); }

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override;
    void OnMouseDown(tDrawPoint, uint32_t keys) override;
    void OnMouseUp(tDrawPoint, uint32_t keys) override;
    void OnDoubleClick(tDrawPoint, uint32_t keys) override;

private:
    void Fire(tQDEvent event, uint32_t keys);

    const HardwarePress press_;
    mutable KyLock colourLock_{"soft-key tile colour"};
    uint32_t colour_ KY_GUARDED_BY(colourLock_) = 0xFF000000u;
    CQV2ViewlessTextDisplay* text_ = nullptr;  // owned as a child
    uint32_t images_[3] = {89, 90, 0};
    int32_t key_ = -1;
    bool created_ = false;
    std::atomic<bool> hasContent_{false};
    std::atomic<bool> enabled_{true};
    std::atomic<bool> pressed_{false};
    std::atomic<bool> touchToHardware_{true};
    bool reportTouches_ = false;
    bool suppressHardware_ = false;
    tQDEventSignal events_;
};
