/*
 * Builds the column and keeps at most one mode marked. Presses go straight from each button to the
 * callback given at construction; the column learns of the choice only when SelectMode is called.
 */
#include "CTrackScreenOperationButtonsView.h"

#include <utility>

#include "CTrackScreenOperationButton.h"

CTrackScreenOperationButtonsView::CTrackScreenOperationButtonsView(tQDEventCallback onOperation)
    : onOperation_(std::move(onOperation))
{}

CTrackScreenOperationButtonsView::~CTrackScreenOperationButtonsView() = default;

void CTrackScreenOperationButtonsView::Create(const tDrawRect& frame, CQDView& parent, uint32_t flags)
{
    CreateIn(parent, frame, flags | 1u);
    bool all = true;
    for (int32_t i = 0; i < kButtonCount; ++i) {
        auto button = std::make_unique<CTrackScreenOperationButton>(uint16_t(i));
        button->ConnectEvent(onOperation_);
        // The step is 56 for buttons 57 high, so neighbours overlap by one: the first spans 0 to
        // 57 and the second starts at 56.
        button->Create({0, 56.0f * float(i)}, *this, 0);
        button->SetID(uint32_t(i));
        button->SetOwner(this);
        button->SetState(CTrackScreenOperationButton::kNormal);
        all = all && button->IsCreated();
        buttons_[size_t(i)] = std::move(button);
    }
    // Has to follow the loop, which creates each button and sets it to normal.
    buttons_[size_t(kStartMode)]->SetState(CTrackScreenOperationButton::kSelected);
    buttons_[size_t(kBankButton)]->SetDisabled(true);
    buttons_[size_t(kBankButton)]->Show(false);
    created_.store(all);
}

CTrackScreenOperationButton* CTrackScreenOperationButtonsView::Button(int32_t index)
{
    return index >= 0 && index < kButtonCount ? buttons_[size_t(index)].get() : nullptr;
}

void CTrackScreenOperationButtonsView::SelectMode(int32_t mode)
{
    mode_.store(mode);
    for (int32_t i = 0; i < kButtonCount; ++i) {
        CTrackScreenOperationButton* button = buttons_[size_t(i)].get();
        // The chosen button is left alone: during a press it is still kPressed, and its own mouse
        // release makes it selected.
        if (i != mode && button != nullptr && button->GetState() != CTrackScreenOperationButton::kNormal)
            button->SetState(CTrackScreenOperationButton::kNormal);
    }
}
