#include "surfaceapp/service/include/QVNodeWaiter.h"

#include <algorithm>
#include <utility>

#include "framework/BonjORB.h"
#include "platform/QLSLog.h"

namespace {

constexpr uint8_t kServiceCategory = 134;

}  // namespace

QVNodeWaiter::QVNodeWaiter(FoundFunction found, int32_t waitMilliseconds)
    : found_(std::move(found)), waitMilliseconds_(waitMilliseconds)
{
    SetName("QV Node Wait");
}

QVNodeWaiter::~QVNodeWaiter()
{
    Stop();
}

void QVNodeWaiter::Add(Request request)
{
    request.deadline = Clock::now() + std::chrono::milliseconds(waitMilliseconds_);
    {
        std::lock_guard<std::mutex> hold(mutex_);
        if (stop_)
            return;
        pending_.push_back(std::move(request));
    }
    wake_.notify_one();
    // Started by the first request, on the thread that brings it; a stop
    // that came first keeps it from starting.
    std::lock_guard<std::mutex> thread(threadLock_);
    if (!started_ && !Stopping()) {
        started_ = true;
        Start();
    }
}

void QVNodeWaiter::Stop()
{
    {
        std::lock_guard<std::mutex> hold(mutex_);
        stop_ = true;
        pending_.clear();
    }
    wake_.notify_all();
    std::lock_guard<std::mutex> thread(threadLock_);
    Join();
}

bool QVNodeWaiter::Stopping()
{
    std::lock_guard<std::mutex> hold(mutex_);
    return stop_;
}

void QVNodeWaiter::Run()
{
    for (;;) {
        Request request;
        {
            std::unique_lock<std::mutex> hold(mutex_);
            wake_.wait(hold, [this] { return stop_ || !pending_.empty(); });
            if (stop_)
                return;
            request = std::move(pending_.front());
            pending_.pop_front();
        }
        if (WaitForNode(request)) {
            QLS::Log(QLS::kTags<QLS::kInfo, kServiceCategory>, "AssignToRazevNode good Node ID %s",
                     request.nodeId.c_str());
            found_(request);
        } else if (!Stopping()) {
            QLS::Log(QLS::kTags<QLS::kError, kServiceCategory>, "AssignToRazevNode Bogus Node ID  %s",
                     request.nodeId.c_str());
        }
    }
}

bool QVNodeWaiter::WaitForNode(const Request& request)
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(request.deadline - Clock::now()).count();
        const int32_t slice = static_cast<int32_t>(std::clamp<long long>(left, 0, kSliceMilliseconds));
        if (KyDOF::BonjORB* broker = KyDOF::BonjORB::Current()) {
            if (broker->WaitForInstanceID(request.nodeId, slice))
                return true;
        } else {
            // Nothing can be discovered without a broker: the wait only ends.
            std::unique_lock<std::mutex> hold(mutex_);
            wake_.wait_for(hold, std::chrono::milliseconds(slice), [this] { return stop_; });
        }
        if (Stopping() || Clock::now() >= request.deadline)
            return false;
    }
}
