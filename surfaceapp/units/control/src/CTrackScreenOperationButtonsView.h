// CTrackScreenOperationButtonsView: the track screen's column of five
// operation buttons; the one chosen shows itself selected, the others
// return to normal. "BANK" is disabled and hidden.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "surfaceapp/draw/CQDView.h"

class CTrackScreenOperationButton;

class CTrackScreenOperationButtonsView : public CQDView {
public:
    static constexpr int32_t kButtonCount = 5;
    static constexpr int32_t kBankButton = 4;
    static constexpr int32_t kStartMode = 3;

    // Each button's press goes to onOperation.
    explicit CTrackScreenOperationButtonsView(tQDEventCallback onOperation);
    ~CTrackScreenOperationButtonsView() override;
    CTrackScreenOperationButtonsView(const CTrackScreenOperationButtonsView&) = delete;
    CTrackScreenOperationButtonsView& operator=(const CTrackScreenOperationButtonsView&) = delete;

    void Create(const tDrawRect& frame, CQDView& parent, uint32_t flags);
    bool AreButtonsCreated() const { return created_.load(); }
    // The mode chosen: every other button not normal becomes normal.
    void SelectMode(int32_t mode);
    int32_t GetMode() const { return mode_.load(); }
    CTrackScreenOperationButton* Button(int32_t index);

private:
    std::array<std::unique_ptr<CTrackScreenOperationButton>, kButtonCount> buttons_;
    tQDEventCallback onOperation_;
    std::atomic<int32_t> mode_{kStartMode};
    std::atomic<bool> created_{false};
};
