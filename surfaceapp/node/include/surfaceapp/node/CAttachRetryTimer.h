// CAttachRetryTimer: the thread "QV Attach Retry", which runs each scheduled
// call once its delay has passed, so that an attach the application is not
// ready for is tried again later without holding the worker thread or the
// global application lock meanwhile. Calls still waiting when it stops are
// dropped.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

#include "platform/KyThread.h"

class CAttachRetryTimer : private KyThread {
public:
    CAttachRetryTimer();
    // Stops and joins the thread.
    ~CAttachRetryTimer() override;

    // Runs `call` on the timer's thread after `delay`, with no lock of the
    // timer held; nothing once the timer has stopped.
    void Schedule(std::chrono::milliseconds delay, std::function<void()> call);
    // Drops every waiting call and ends the thread; waits for a call that runs.
    void Stop();

private:
    void Run() override;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    bool started_ = false;
    std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> due_;
};
