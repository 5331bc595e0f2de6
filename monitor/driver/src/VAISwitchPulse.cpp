/*
 * Wakes all threads, in whatever process, that wait for the next pulse, by way of a 32-bit counter
 * in named memory. Pulse raises the counter before it wakes, and Wait sleeps only while the
 * counter equals the value the caller read earlier, so a pulse between that read and the wait is
 * noticed. Wake leaves the counter alone, so the stop flag must be set before it is called.
 */
#include "VAISwitchPulse.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

namespace {

constexpr const char* kSwitchEventName = "22604E90-5E17-4451-B422-F88F83E58823";

// The operations go without the private flag, because waiter and waker may be different processes.
// The null timeout means no time limit.
long Futex(std::atomic<uint32_t>* word, int operation, uint32_t value)
{
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
    return syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), operation, value, nullptr, nullptr, 0);
}

}  // namespace

// memory_ is declared before word_ and so is initialised first; word_ must read the address from
// it, as the parameter is empty after the move.
VAISwitchPulse::VAISwitchPulse(std::unique_ptr<VAINamedMemory> memory)
    : memory_(std::move(memory)), word_(static_cast<std::atomic<uint32_t>*>(memory_->Data()))
{}

std::unique_ptr<VAISwitchPulse> VAISwitchPulse::Create(std::string& error)
{
    bool created = false;
    auto memory = VAINamedMemory::Map(kSwitchEventName, sizeof(uint32_t), VAINamedMemory::Mode::Create, created, error);
    if (memory == nullptr)
        return nullptr;
    memory->RemoveNameAtClose();
    return std::unique_ptr<VAISwitchPulse>(new VAISwitchPulse(std::move(memory)));
}

std::unique_ptr<VAISwitchPulse> VAISwitchPulse::Open(std::string& error)
{
    bool created = false;
    auto memory = VAINamedMemory::Map(kSwitchEventName, sizeof(uint32_t), VAINamedMemory::Mode::Open, created, error);
    return memory == nullptr ? nullptr : std::unique_ptr<VAISwitchPulse>(new VAISwitchPulse(std::move(memory)));
}

void VAISwitchPulse::Pulse()
{
    word_->fetch_add(1, std::memory_order_acq_rel);
    Futex(word_, FUTEX_WAKE, INT_MAX);
}

void VAISwitchPulse::Wake()
{
    Futex(word_, FUTEX_WAKE, INT_MAX);
}

void VAISwitchPulse::Wait(uint32_t seen, const std::atomic<bool>& stop)
{
    // The kernel may wake a thread early, hence the loop; it also refuses to sleep once the word
    // no longer equals seen.
    while (!stop.load(std::memory_order_acquire) && word_->load(std::memory_order_acquire) == seen)
        Futex(word_, FUTEX_WAIT, seen);
}
