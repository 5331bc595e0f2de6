// CrashAltStack: an alternate signal stack for the calling thread, so that the
// crash handler still runs when the thread's own stack is exhausted. Lives on
// the thread that created it; restores the thread's earlier stack when gone.
#pragma once

#include <signal.h>
#include <cstddef>

class CrashAltStack {
public:
    static constexpr size_t kSize = 256 * 1024;

    CrashAltStack();
    ~CrashAltStack();
    CrashAltStack(const CrashAltStack&) = delete;
    CrashAltStack& operator=(const CrashAltStack&) = delete;

    bool IsInstalled() const { return m_installed; }

private:
    void* m_mapping = nullptr;
    size_t m_mappingSize = 0;
    stack_t m_previous{};
    bool m_installed = false;
};
