#include "platform/CrashAltStack.h"

#include <sys/mman.h>
#include <unistd.h>

CrashAltStack::CrashAltStack()
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // One guard page below the stack catches an overflow of the handler itself.
    m_mappingSize = kSize + page;
    void* mapping =
        mmap(nullptr, m_mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED)
        return;
    m_mapping = mapping;
    mprotect(m_mapping, page, PROT_NONE);
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(m_mapping) + page;
    stack.ss_size = kSize;
    m_installed = sigaltstack(&stack, &m_previous) == 0;
}

CrashAltStack::~CrashAltStack()
{
    if (m_installed) {
        stack_t current{};
        // Put back the earlier stack only if ours is still the one in use.
        if (sigaltstack(nullptr, &current) == 0 &&
            current.ss_sp == static_cast<char*>(m_mapping) + (m_mappingSize - kSize)) {
            if ((m_previous.ss_flags & SS_DISABLE) != 0) {
                stack_t off{};
                off.ss_flags = SS_DISABLE;
                sigaltstack(&off, nullptr);
            } else {
                sigaltstack(&m_previous, nullptr);
            }
        }
    }
    if (m_mapping != nullptr)
        munmap(m_mapping, m_mappingSize);
}
