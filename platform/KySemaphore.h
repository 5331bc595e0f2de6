// KySemaphore: a counting semaphore with a maximum count and millisecond waits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class KySemaphore {
public:
    KySemaphore(int32_t initial, int32_t maximum);
    ~KySemaphore();

    KySemaphore(const KySemaphore&) = delete;
    KySemaphore& operator=(const KySemaphore&) = delete;

    // Replaces the semaphore by a new one; true on failure (maximum below 1,
    // initial outside 0..maximum), which leaves no semaphore.
    bool Create(int32_t initial, int32_t maximum);
    // Releases one count; true on failure: no semaphore, or the count is
    // already at its maximum (the count is then unchanged).
    bool Post();
    // Takes one count (-1: no limit, 0: poll). False when the time ran out
    // and when there is no semaphore; true when a count was taken.
    bool Wait(int32_t milliseconds);

    const std::string& GetName() const { return m_name; }

private:
    struct Cell;
    std::string m_name;
    std::unique_ptr<Cell> m_cell;
};
