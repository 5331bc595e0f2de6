#include "platform/KyEvent.h"

#include "platform/KyCondWait.h"

struct KyEvent::Cell {
    std::mutex mutex;
    std::condition_variable cond;
    bool autoReset;
    bool signalled;
};

KyEvent::KyEvent(int32_t autoReset, int32_t initialState) : KyEvent(autoReset, initialState, "unnamed") {}

KyEvent::KyEvent(int32_t autoReset, int32_t initialState, const std::string& name)
    : m_name(name), m_cell(new Cell{{}, {}, autoReset != 0, initialState == 1})
{}

KyEvent::~KyEvent() = default;

void KyEvent::Set()
{
    std::lock_guard<std::mutex> held(m_cell->mutex);
    m_cell->signalled = true;
    // An auto-reset event lets exactly one waiter through per set.
    if (m_cell->autoReset)
        m_cell->cond.notify_one();
    else
        m_cell->cond.notify_all();
}

void KyEvent::Reset()
{
    std::lock_guard<std::mutex> held(m_cell->mutex);
    m_cell->signalled = false;
}

bool KyEvent::Wait(int32_t milliseconds)
{
    return WaitMicroseconds(milliseconds < 0 ? int64_t{-1} : int64_t{milliseconds} * 1000);
}

bool KyEvent::WaitMicroseconds(int64_t microseconds)
{
    std::unique_lock<std::mutex> held(m_cell->mutex);
    Cell& cell = *m_cell;
    if (!KyWaitMicroseconds(cell.cond, held, microseconds, [&cell] { return cell.signalled; }))
        return false;
    if (cell.autoReset)
        cell.signalled = false;
    return true;
}
