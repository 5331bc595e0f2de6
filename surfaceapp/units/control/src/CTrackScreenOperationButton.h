// CTrackScreenOperationButton: one 57 x 57 button of the track screen's
// operation column ("SOLO", "REC", "MUTE", "SEL", "BANK"): the picture of
// its kind and state (normal, pressed, selected) under its label; a press
// tells the track screen through its event signal.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "surfaceapp/draw/CQDView.h"

class CQV2ViewlessTextDisplay;
class CTrackScreenOperationButtonsView;

class CTrackScreenOperationButton : public CQDView {
public:
    static constexpr float kSize = 57;
    enum State : int32_t { kNormal = 0, kPressed = 1, kSelected = 2 };

    explicit CTrackScreenOperationButton(uint16_t kind);
    ~CTrackScreenOperationButton() override;
    CTrackScreenOperationButton(const CTrackScreenOperationButton&) = delete;
    CTrackScreenOperationButton& operator=(const CTrackScreenOperationButton&) = delete;

    void Create(tDrawPoint position, CQDView& parent, uint32_t flags);
    bool IsCreated() const { return created_.load(); }
    // The id, and the label it names: 1 "REC", 2 "MUTE", 3 "SEL", 4 "BANK",
    // any other "SOLO".
    void SetID(uint32_t id) override;
    static const char* LabelOf(uint32_t id);
    void SetOwner(CTrackScreenOperationButtonsView* owner) { owner_ = owner; }
    void SetState(int32_t state);
    int32_t GetState() const { return state_.load(); }
    void SetDisabled(bool disabled) { disabled_.store(disabled); }
    bool IsDisabled() const { return disabled_.load(); }
    // The image cache's picture of a kind (0 to 4) in a state.
    static uint16_t ImageOf(uint16_t kind, int32_t state);
    void ConnectEvent(tQDEventCallback callback) { CQDView::ConnectEvent(events_, std::move(callback)); }

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override;
    void OnMouseDown(tDrawPoint point, uint32_t keys) override;
    void OnMouseUp(tDrawPoint point, uint32_t keys) override;

private:
    std::unique_ptr<CQV2ViewlessTextDisplay> label_;
    CTrackScreenOperationButtonsView* owner_ = nullptr;
    tQDEventSignal events_;
    const uint16_t kind_;
    std::atomic<int32_t> state_{kNormal};
    std::atomic<bool> disabled_{false};
    std::atomic<bool> pressed_{false};
    std::atomic<bool> created_{false};
};
