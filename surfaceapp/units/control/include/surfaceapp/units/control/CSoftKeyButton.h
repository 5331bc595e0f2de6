// CSoftKeyButton: a touch-screen soft key of the soft-key operation page: a
// kit button that shows a key's text on its colour by the soft keys' look
// rule and presses and releases the matching key of the live touch-screen
// section when touched.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "platform/TString.h"
#include "surfaceapp/draw/CQDButton.h"
#include "surfaceapp/units/control/CSoftKeyShown.h"

class CSoftKeyButton : public CQDButton, public CSoftKeyShown {
public:
    // Background images: normal, lit, pressed, disabled.
    static constexpr uint32_t kNormalImage = 79;
    static constexpr uint32_t kLitImage = 80;
    static constexpr uint32_t kPressedImage = 81;
    static constexpr uint32_t kDisabledImage = 84;
    static constexpr uint32_t kClearedColour = 0xFF666666u;

    // Presses (true) or releases the live key of the index.
    using HardwarePress = std::function<void(int32_t key, bool down)>;

    explicit CSoftKeyButton(HardwarePress press);
    ~CSoftKeyButton() override;

    void CreateKey(const tDrawRect& frame, CQDView& parent, int32_t id);
    void SetText(const tString& text);
    void SetText(const std::string& text);
    tString GetText();
    // A face the system lacks is drawn in "Arial".
    void SetKeyFont(const std::string& face, uint16_t size);
    // The face the text is drawn in.
    std::string GetKeyFace() const;
    void SetColor(uint32_t argb);
    uint32_t GetKeyColor() const;
    void SetPressedColor(uint32_t argb);
    void SetShowFlag(bool shown) { showFlag_ = shown; }
    bool GetShowFlag() const { return showFlag_; }
    void SetPressesHardware(bool on) { pressesHardware_ = on; }
    // Empty text and icon, disabled, grey.
    void Clear();

    // What the button is filled with now, and its text colour.
    uint32_t FillColour() const;
    uint32_t TextColour() const;

    void Press(uint32_t keys = 0) override;
    void Release(uint32_t keys = 0) override;

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override;

private:
    const HardwarePress press_;
    mutable KyLock colourLock_{"soft-key button colour"};
    uint32_t keyColour_ KY_GUARDED_BY(colourLock_) = 0xFF000000u;
    uint32_t pressedColour_ KY_GUARDED_BY(colourLock_) = 0xFF000000u;
    std::string face_ KY_GUARDED_BY(colourLock_);
    std::atomic<bool> showFlag_{true};
    std::atomic<bool> pressesHardware_{true};
};
