// CUnitConnects: the links of units about to be taken into use, each made
// on a thread of its own ("unit connect"), so that a unit that is slow to
// answer holds up neither the worker nor the other units' input; and the
// waits before a unit whose link ended is taken again ("unit relink").
#pragma once

#include "platform/KyLock.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class SurfaceInfo;

class CUnitConnects {
public:
    using Done = std::function<void(const std::shared_ptr<SurfaceInfo>&)>;

    CUnitConnects();
    // Wakes every connect still waiting and joins the threads.
    ~CUnitConnects();
    CUnitConnects(const CUnitConnects&) = delete;
    CUnitConnects& operator=(const CUnitConnects&) = delete;

    // Starts preparing unit's link unless one is under way for it; done
    // runs on the connect's thread once the link's outcome waits in the
    // unit. False when the unit's connect was already under way.
    bool Start(const std::shared_ptr<SurfaceInfo>& unit, Done done);
    // Runs call on a thread of its own once delay has passed, unless EndAll
    // came first. False once ending.
    bool After(std::chrono::milliseconds delay, std::function<void()> call);
    // Wakes every connect and wait still under way, joins the threads and
    // starts no more.
    void EndAll();
    // Whether a connect for the unit of that identifier is under way.
    bool IsConnecting(const std::string& id) const;
    // Whether a connect is under way or its thread has yet to end.
    bool AnyConnecting() const;

private:
    class Thread;
    // Joins the threads whose connect ended.
    void Reap();

    mutable KyLock lock_{"CUnitConnects"};
    std::set<std::string> connecting_ KY_GUARDED_BY(lock_);
    std::vector<std::unique_ptr<Thread>> threads_ KY_GUARDED_BY(lock_);
    bool ending_ KY_GUARDED_BY(lock_) = false;
    // A leaf: ends the waits.
    std::mutex waitMutex_;
    std::condition_variable waitEnd_;
    bool waitEnded_ = false;
};
