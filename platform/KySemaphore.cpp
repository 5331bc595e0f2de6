#include "platform/KySemaphore.h"

#include "platform/KyCondWait.h"
#include "platform/PlatformLog.h"

struct KySemaphore::Cell {
    std::mutex mutex;
    std::condition_variable cond;
    int32_t count;
    int32_t maximum;
};

KySemaphore::KySemaphore(int32_t initial, int32_t maximum) : m_name("unnamed")
{
    Create(initial, maximum);
}

KySemaphore::~KySemaphore() = default;

bool KySemaphore::Create(int32_t initial, int32_t maximum)
{
    m_cell.reset();
    if (maximum < 1 || initial < 0 || initial > maximum) {
        KyPlatformLogError("KySemaphore %s: cannot create with count %d of maximum %d", m_name.c_str(), initial,
                           maximum);
        return true;
    }
    m_cell.reset(new Cell{{}, {}, initial, maximum});
    return false;
}

bool KySemaphore::Post()
{
    if (!m_cell)
        return true;
    std::lock_guard<std::mutex> held(m_cell->mutex);
    if (m_cell->count >= m_cell->maximum)
        return true;
    ++m_cell->count;
    m_cell->cond.notify_one();
    return false;
}

bool KySemaphore::Wait(int32_t milliseconds)
{
    if (!m_cell)
        return false;
    std::unique_lock<std::mutex> held(m_cell->mutex);
    Cell& cell = *m_cell;
    if (!KyWaitMilliseconds(cell.cond, held, milliseconds, [&cell] { return cell.count > 0; }))
        return false;
    --cell.count;
    return true;
}
