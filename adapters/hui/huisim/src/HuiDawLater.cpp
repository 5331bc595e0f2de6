/*
 * Keeps the posted actions sorted by due time while one thread sleeps until the first is due or a
 * new one arrives.
 */
#include "HuiDawLater.h"

#include <utility>

HuiDawLater::HuiDawLater()
{
    SetName("HUI DAW later");
    Start();
}

HuiDawLater::~HuiDawLater()
{
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_stop = true;
        m_due.clear();
    }
    m_changed.notify_all();
    Join();
}

void HuiDawLater::Post(int64_t delayMs, std::function<void()> action)
{
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_due.emplace(Clock::now() + std::chrono::milliseconds(delayMs), std::move(action));
    }
    m_changed.notify_all();
}

void HuiDawLater::Run()
{
    std::unique_lock<std::mutex> hold(m_mutex);
    while (!m_stop) {
        if (m_due.empty()) {
            m_changed.wait(hold);
            continue;
        }
        const auto first = m_due.begin();
        if (first->first > Clock::now()) {
            m_changed.wait_until(hold, first->first);
            continue;
        }
        // The action leaves the map before the lock is released, since Post may change the map
        // while it runs. Running unlocked also lets an action call Post itself.
        std::function<void()> action = std::move(first->second);
        m_due.erase(first);
        hold.unlock();
        action();
        hold.lock();
    }
}
