// KyEvent: an auto- or manual-reset event with millisecond (and microsecond)
// waits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class KyEvent {
public:
    // autoReset 0 makes a manual-reset event; the event starts signalled only
    // when initialState is 1.
    KyEvent(int32_t autoReset, int32_t initialState);
    KyEvent(int32_t autoReset, int32_t initialState, const std::string& name);
    virtual ~KyEvent();

    KyEvent(const KyEvent&) = delete;
    KyEvent& operator=(const KyEvent&) = delete;

    void Set();
    void Reset();
    // True when the event was signalled within the time (-1: no limit, 0: poll).
    // A successful wait on an auto-reset event clears it.
    bool Wait(int32_t milliseconds);
    // The same with the time in microseconds, for waits shorter than a
    // millisecond or not a whole number of them.
    bool WaitMicroseconds(int64_t microseconds);

    const std::string& GetName() const { return m_name; }

private:
    struct Cell;
    std::string m_name;
    std::unique_ptr<Cell> m_cell;
};
