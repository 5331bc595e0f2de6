/*
 * Pings a list of ports in rounds on its own thread, sleeping while the list is empty.
 */
#include "HuiDawPinger.h"

#include <chrono>
#include <utility>

HuiDawPinger::HuiDawPinger(Ping ping) : m_ping(std::move(ping))
{
    SetName("HUI DAW ping");
    Start();
}

HuiDawPinger::~HuiDawPinger()
{
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    Join();
}

void HuiDawPinger::Set(const std::vector<int32_t>& ports, int64_t periodMs)
{
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_ports = periodMs > 0 ? ports : std::vector<int32_t>{};
        m_periodMs = periodMs;
        // Counts every call, so even the same settings set again start a new round at once.
        ++m_generation;
    }
    m_changed.notify_all();
}

void HuiDawPinger::Run()
{
    std::unique_lock<std::mutex> hold(m_mutex);
    while (!m_stop) {
        if (m_ports.empty()) {
            m_changed.wait(hold);
            continue;
        }
        // The copy lets the pings go out unlocked, so Set does not wait for a round. Settings
        // changed during the round are noticed by their generation, and the wait below ends
        // immediately.
        const std::vector<int32_t> ports = m_ports;
        const uint64_t generation = m_generation;
        hold.unlock();
        for (int32_t port : ports)
            m_ping(port);
        hold.lock();
        // The next round after the period, or at once for new settings.
        m_changed.wait_for(hold, std::chrono::milliseconds(m_periodMs),
                           [&] { return m_stop || m_generation != generation; });
    }
}
