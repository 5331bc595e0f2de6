// Test support: waits up to 10 s for a condition that another thread makes
// true; false when it never held.
#pragma once

#include <chrono>
#include <thread>

namespace UnitSimTest {

template <typename Condition>
bool WaitFor(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace UnitSimTest
