/*
 * Makes or opens a named block of shared memory that holds a pthread mutex and a ready word, and
 * hands out an object that locks and unlocks that mutex across processes. The process that made
 * the memory initialises the mutex and then sets the ready word; the others wait for that word
 * before they touch the mutex. Lock and Unlock work directly on the mapped memory, which the
 * object owns for as long as it lives.
 */
#include "VAIInfoMutex.h"

#include <errno.h>
#include <pthread.h>
#include <time.h>

#include <atomic>

namespace {

constexpr const char* kInfoMutexName = "CB1CD85F-DCF5-4148-B1EE-231A8C7E2796";

struct InfoMutexArea {
    pthread_mutex_t mutex;
    std::atomic<uint32_t> ready;
};

InfoMutexArea& AreaOf(VAINamedMemory& memory)
{
    return *static_cast<InfoMutexArea*>(memory.Data());
}

}  // namespace

VAIInfoMutex::VAIInfoMutex(std::unique_ptr<VAINamedMemory> memory, bool created)
    : memory_(std::move(memory)), created_(created)
{}

std::unique_ptr<VAIInfoMutex> VAIInfoMutex::Open(std::string& error)
{
    bool created = false;
    auto memory =
        VAINamedMemory::Map(kInfoMutexName, sizeof(InfoMutexArea), VAINamedMemory::Mode::CreateOrOpen, created, error);
    if (memory == nullptr)
        return nullptr;
    InfoMutexArea& area = AreaOf(*memory);
    if (created) {
        pthread_mutexattr_t attributes;
        bool made = pthread_mutexattr_init(&attributes) == 0;
        made = made && pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED) == 0 &&
               pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0 &&
               pthread_mutex_init(&area.mutex, &attributes) == 0;
        pthread_mutexattr_destroy(&attributes);
        if (!made) {
            error = "the info mutex cannot be made";
            // Without this the name would stay behind with a ready word of 0, and each later open
            // would wait for it in vain.
            memory->RemoveNameAtClose();
            return nullptr;
        }
        // The release store pairs with the acquire load below: a process that reads 1 also sees
        // the finished mutex.
        area.ready.store(1, std::memory_order_release);
    } else {
        // Its maker sets it up between making the object and marking it
        // ready: wait a little for that, a millisecond at a time.
        for (int tries = 0; area.ready.load(std::memory_order_acquire) == 0; ++tries) {
            // A thousand pauses of 1 ms make about one second.
            if (tries == 1000) {
                error = "the info mutex was never set up";
                return nullptr;
            }
            const timespec pause{0, 1000000};
            nanosleep(&pause, nullptr);
        }
    }
    return std::unique_ptr<VAIInfoMutex>(new VAIInfoMutex(std::move(memory), created));
}

bool VAIInfoMutex::Lock()
{
    pthread_mutex_t& mutex = AreaOf(*memory_).mutex;
    const int result = pthread_mutex_lock(&mutex);
    // The lock is held here although its last owner died. It must be marked consistent before it
    // is unlocked, or no one could take it again.
    if (result == EOWNERDEAD)
        return pthread_mutex_consistent(&mutex) == 0;
    return result == 0;
}

void VAIInfoMutex::Unlock()
{
    pthread_mutex_unlock(&AreaOf(*memory_).mutex);
}
