// CQDButton: a push button view: identifier, label, its state (normal,
// pressed, disabled), background colour and a label colour that follows
// it (dark on bright backgrounds). A press while disabled is ignored.
#pragma once

#include <cstdint>
#include <string>

#include "surfaceapp/draw/CQDFont.h"
#include "surfaceapp/draw/CQDFontCache.h"
#include "surfaceapp/draw/CQDView.h"

class CQDButton : public CQDView {
public:
    enum State : int32_t { kNormal = 0, kPressed = 1, kDisabled = 2 };
    static constexpr uint32_t kNormalBackground = 0xFF000019u;
    static constexpr uint32_t kDarkLabel = 0xFF191919u;
    static constexpr uint32_t kLightLabel = 0xFFFFFFFFu;

    // Creates it at frame of parent; it is created once its label is built.
    CQDButton();
    void CreateButton(CQDView& parent, const tDrawRect& frame, int32_t id, const std::string& label);
    bool IsCreated() const { return created_; }

    int32_t GetID() const { return id_; }
    const std::string& GetLabel() const { return label_; }
    State GetState() const { return state_; }
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return state_ != kDisabled; }

    void SetBackgroundColor(uint32_t argb);
    uint32_t GetBackgroundColor() const { return background_; }
    uint32_t GetLabelColor() const { return labelColour_; }

    // What a press and a release of the mouse do; the base shows the
    // button pressed and normal again.
    virtual void Press();
    virtual void Release();

protected:
    void OnPress();
    void OnRelease();
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override;
    void OnMouseDown(tDrawPoint, uint32_t) override { Press(); }
    void OnMouseUp(tDrawPoint, uint32_t) override { Release(); }

private:
    int32_t id_ = 0;
    std::string label_;
    bool created_ = false;
    State state_ = kNormal;
    uint32_t background_ = kNormalBackground;
    uint32_t labelColour_ = kLightLabel;
    CQDFont labelFont_;
};
