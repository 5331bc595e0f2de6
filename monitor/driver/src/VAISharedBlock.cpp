/*
 * Sets up and tears down the memory through which processes of one user share the monitor state,
 * and provides the events they signal each other with. A scope made from the user and the settings
 * folder names the block. Attach and the destructor both run under a guard lock; a second lock,
 * held shared for a block's lifetime, shows whether others still use it. The first holder writes
 * the defaults and makes the mutex, and the last one removes the names. The events are 32-bit
 * futex words, set by one side and tested and cleared by the other.
 */
#include "VAISharedBlock.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/KyRuntimeFolder.h"
#include "platform/KySettingsFolder.h"

namespace {

// The names of the state mutex and of the two client slots: the block takes
// the mutex's.
constexpr const char* kStateName = "CCDC4984-8670-4d0e-9B68-A7C7B767A820";
constexpr const char* kSlotNames[kVAIClientSlots] = {"41F9AB09-21DF-47b3-9873-B3849B6F6274",
                                                     "A27BC22D-6A3B-4829-839F-9D11CE30E86B"};

std::string ErrorText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

// Held while a process maps or unmaps a block, so that one process's check
// for other holders and its first writing of the defaults are one step.
class AttachGuard {
public:
    AttachGuard()
    {
        const std::string folder = KyRuntimeFolder();
        if (folder.empty())
            return;
        fd_ = open((folder + "vai.guard").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // Waits until another process has finished attaching or detaching. If the lock cannot be
        // had, the descriptor is dropped so that Held() reports failure.
        if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~AttachGuard()
    {
        // Closing gives up the lock, but the file stays in place: if it were removed, two
        // processes could each lock a different file of the same name.
        if (fd_ >= 0)
            close(fd_);
    }
    // A copy would close the same descriptor twice.
    AttachGuard(const AttachGuard&) = delete;
    AttachGuard& operator=(const AttachGuard&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

std::string LoadLockFile(const std::string& scope)
{
    return KyRuntimeFolder() + "vai-" + scope + ".lock";
}

// The mutex lies in the mapping, so it must be process-shared. Being robust, it lets the next
// locker learn that its holder died instead of waiting for ever.
bool InitialiseMutex(pthread_mutex_t& mutex)
{
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0)
        return false;
    const bool made = pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED) == 0 &&
                      pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0 &&
                      pthread_mutex_init(&mutex, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
    return made;
}

long Futex(std::atomic<uint32_t>& word, int operation, uint32_t value, const timespec* timeout)
{
    // The kernel works on a plain 32-bit word, so the atomic must add nothing to it. The callers
    // pass no private flag, because the waiter and the waker may be different processes.
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t));
    return syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), operation, value, timeout, nullptr, 0);
}

}  // namespace

std::string VAISharedBlock::CurrentScope()
{
    // FNV-1a of the settings folder keeps the names short and plain.
    uint64_t hash = 14695981039346656037ULL;
    for (const char c : KyGetSettingsFolder()) {
        // The cast keeps bytes of 0x80 and above from being sign-extended into the upper bits of
        // the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    // The longest text is 10 digits, a dash and 16 hex digits, 28 bytes with the terminator.
    char text[48];
    std::snprintf(text, sizeof text, "%u-%016llx", static_cast<unsigned>(geteuid()),
                  static_cast<unsigned long long>(hash));
    return text;
}

std::unique_ptr<VAISharedBlock> VAISharedBlock::Attach(const std::string& scope, std::string& error)
{
    AttachGuard guard;
    if (!guard.Held()) {
        error = "no run-time folder for the monitor state's locks";
        return nullptr;
    }
    const int loadLock = open(LoadLockFile(scope).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (loadLock < 0) {
        error = ErrorText("the monitor state's lock file");
        return nullptr;
    }
    // Alone: the block starts afresh. Else it is held by others as it is.
    const bool first = flock(loadLock, LOCK_EX | LOCK_NB) == 0;
    const std::string shmName = std::string("/vai-") + kStateName + "-" + scope;
    const int shm = shm_open(shmName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    struct stat status {};
    // The object may have existed before this call, so the mode given to shm_open proves nothing
    // about it. Any group or other permission refuses it: 0640 & 077 leaves 040.
    if (shm < 0 || fstat(shm, &status) != 0 || status.st_uid != geteuid() || (status.st_mode & 077) != 0) {
        // The text is built before the closes below, which may change errno.
        error = shm < 0 ? ErrorText("the monitor state's shared memory")
                        : "the monitor state's shared memory belongs to another user or is open to others";
        if (shm >= 0)
            close(shm);
        close(loadLock);
        return nullptr;
    }
    void* mapped = MAP_FAILED;
    // Only the first holder sizes the object. A later one must find it large enough already, since
    // touching mapped pages past its end raises SIGBUS. status was read before ftruncate and shows
    // 0 for a new object, hence the exception for first.
    if (!first || ftruncate(shm, sizeof(VAISharedSegment)) == 0) {
        if (static_cast<size_t>(status.st_size) >= sizeof(VAISharedSegment) || first)
            mapped = mmap(nullptr, sizeof(VAISharedSegment), PROT_READ | PROT_WRITE, MAP_SHARED, shm, 0);
    }
    close(shm);
    if (mapped == MAP_FAILED) {
        error = ErrorText("mapping the monitor state");
        close(loadLock);
        return nullptr;
    }
    auto* segment = static_cast<VAISharedSegment*>(mapped);
    // Later holders must skip this: it would wipe live state and remake a mutex that someone may
    // hold.
    if (first) {
        VAIWriteDefaults(segment->state);
        std::memset(static_cast<void*>(&segment->control), 0, sizeof segment->control);
        if (!InitialiseMutex(segment->control.mutex)) {
            error = "the monitor state's mutex could not be made";
            munmap(mapped, sizeof(VAISharedSegment));
            close(loadLock);
            return nullptr;
        }
    }
    // The guard is held, so no other process sees the lock free between
    // the exclusive hold and the shared one.
    flock(loadLock, LOCK_SH);
    // The block now owns the mapping and loadLock. Its shared lock makes the exclusive attempt of
    // a later Attach fail, which is how that one knows it is not first.
    return std::unique_ptr<VAISharedBlock>(new VAISharedBlock(scope, shmName, loadLock, segment));
}

VAISharedBlock::VAISharedBlock(std::string scope, std::string shmName, int loadLock, VAISharedSegment* segment)
    : scope_(std::move(scope)), shmName_(std::move(shmName)), loadLock_(loadLock), segment_(segment)
{}

VAISharedBlock::~VAISharedBlock()
{
    // Keeps a new process from attaching between the test for other holders and the removal of the
    // names. Without the guard the names are left, and a later first holder reuses them and writes
    // the defaults again.
    AttachGuard guard;
    munmap(segment_, sizeof(VAISharedSegment));
    // The last holder takes the names away; the next process starts afresh.
    if (guard.Held() && flock(loadLock_, LOCK_EX | LOCK_NB) == 0) {
        shm_unlink(shmName_.c_str());
        for (int slot = 0; slot < kVAIClientSlots; ++slot)
            unlink(SlotFile(slot).c_str());
        unlink(LoadLockFile(scope_).c_str());
    }
    close(loadLock_);
}

std::string VAISharedBlock::SlotFile(int slot) const
{
    return KyRuntimeFolder() + "vai-" + kSlotNames[slot] + "-" + scope_ + ".slot";
}

void VAISetEvent(std::atomic<uint32_t>& event)
{
    // Stored before the wake: a waiter about to sleep has the word compared with 0 by the kernel
    // and returns at once. INT32_MAX wakes every waiter.
    event.store(1);
    Futex(event, FUTEX_WAKE, INT32_MAX, nullptr);
}

bool VAITestAndClearEvent(std::atomic<uint32_t>& event)
{
    // Reading and clearing are one step, so a set that comes in between is not lost.
    return event.exchange(0) != 0;
}

// Returns alike after a set, a timeout or an interruption and leaves the event as it is, so the
// caller has to find out with VAITestAndClearEvent.
void VAIWaitEvent(std::atomic<uint32_t>& event, int milliseconds)
{
    if (event.load() != 0)
        return;
    if (milliseconds < 0) {
        Futex(event, FUTEX_WAIT, 0, nullptr);
        return;
    }
    // 1500 ms becomes 1 s and 500000000 ns; the nanoseconds must stay below one second or the call
    // is refused.
    const timespec timeout{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    Futex(event, FUTEX_WAIT, 0, &timeout);
}
