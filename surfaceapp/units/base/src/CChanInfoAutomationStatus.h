// CChanInfoAutomationStatus: a channel's automation state as the letters
// "r" (read) and "w" (write) side by side.
#pragma once

#include <atomic>
#include <cstdint>

#include "surfaceapp/draw/CQV2ViewlessTextDisplay.h"

class CChanInfoAutomationStatus : public CQV2ViewlessTextDisplay {
public:
    enum Status : uint16_t { kNone = 0, kRead = 1, kWrite = 2, kReadWrite = 3 };

    CChanInfoAutomationStatus(CQDView* owner, uint16_t variant);

    void Draw(CQDGraphicsContext& gc, const tDrawRect& clip) override;
    // How far right of the "r" the "w" stands.
    float WriteLetterStep() const;

    // Written by the owner, which then marks it dirty.
    std::atomic<uint16_t> status{kNone};
    std::atomic<bool> outline{false};

private:
    const uint16_t variant_;
};
