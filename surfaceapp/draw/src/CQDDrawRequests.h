// CQDDrawRequests: posts a screen window's requested draws to the main work
// queue, waits for one when asked, and cancels those not yet run when the
// window closes.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "surfaceapp/runtime/KyWorkQueueHelper.h"

class CQDDrawRequests : public KyWorkQueueHelper {
public:
    // Bound to the main work queue as it is now; without one nothing posts
    // (the helper itself would fall back to the worker queue).
    CQDDrawRequests() : KyWorkQueueHelper(KyWorkQueue::GetQueue(1)), bound_(KyWorkQueue::GetQueue(1) != nullptr) {}

    // Posts draw; seq gets its number, -1 when there is no main work queue
    // or it took no more posts.
    bool PostDraw(std::function<void()> draw, int32_t* seq)
    {
        *seq = -1;
        return bound_ && PostListed(std::move(draw), seq);
    }

private:
    const bool bound_;
};
