// HuiDawPinger: the simulated application's ping timer: a ping on each of
// a list of ports, in its order, once every period, as an application
// keeps its HUI units alive.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/KyThread.h"

class HuiDawPinger : private KyThread {
public:
    // Sends one ping on a port; called on the timer's thread "HUI DAW ping".
    using Ping = std::function<void(int32_t port)>;

    explicit HuiDawPinger(Ping ping);
    // Stops the timer and joins its thread.
    ~HuiDawPinger() override;
    HuiDawPinger(const HuiDawPinger&) = delete;
    HuiDawPinger& operator=(const HuiDawPinger&) = delete;

    // Pings ports every periodMs milliseconds, the first round at once; a
    // period of 0 stops the pings.
    void Set(const std::vector<int32_t>& ports, int64_t periodMs);

private:
    void Run() override;

    Ping m_ping;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int32_t> m_ports;
    int64_t m_periodMs = 0;
    uint64_t m_generation = 0;
    bool m_stop = false;
};
