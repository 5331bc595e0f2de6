#include "platform/KyThread.h"

#include "platform/KyText.h"
#include "platform/KyThreadPriority.h"
#include "platform/PlatformLog.h"

#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

struct KyThread::Block {
    pthread_t handle{};
    bool hasHandle = false;       // owner's thread only
    std::atomic<uint32_t> id{0};  // non-zero while the body runs
};

// Handed to the new thread; lives on the stack of Start until the new thread
// has reported that it runs.
struct KyThread::StartArgs {
    KyThread* thread;
    std::shared_ptr<Block> block;
    std::mutex mutex;
    std::condition_variable cond;
    bool started = false;
};

namespace {

std::vector<void (*)()>& StartHooks()
{
    static std::vector<void (*)()> hooks;
    return hooks;
}

std::atomic<uint32_t> g_mainThreadId{0};

// The calling thread's cleanup routines, run by its thread-local destructor.
struct ThreadCleanups {
    std::vector<std::function<void()>> routines;
    ~ThreadCleanups()
    {
        for (size_t i = 0; i < routines.size(); ++i)
            routines[i]();
    }
};
thread_local ThreadCleanups t_cleanups;

}  // namespace

void SetMainThreadId()
{
    g_mainThreadId.store(static_cast<uint32_t>(gettid()));
}

bool KyThread::IsMainThread()
{
    const uint32_t id = g_mainThreadId.load();
    return id != 0 && id == static_cast<uint32_t>(gettid());
}

void AddThreadCleanup(std::function<void()> routine)
{
    if (routine)
        t_cleanups.routines.push_back(std::move(routine));
}

void KyAddThreadStartHook(void (*hook)())
{
    if (hook != nullptr)
        StartHooks().push_back(hook);
}

KyThreadRunWrapper::~KyThreadRunWrapper() = default;

void KyThreadRunWrapper::Run(KyThread& thread)
{
    thread.Run();
}

KyThread::KyThread() : m_runWrapper(std::make_unique<KyThreadRunWrapper>()), m_block(std::make_shared<Block>()) {}

KyThread::~KyThread()
{
    if (!m_block->hasHandle)
        return;
    if (m_block->id.load() != 0)
        KyPlatformLogError("KyThread %s: destroyed while its body still runs", m_name.c_str());
    pthread_detach(m_block->handle);
    m_block->hasHandle = false;
}

void KyThread::SetRunWrapper(std::unique_ptr<KyThreadRunWrapper> wrapper)
{
    if (wrapper)
        m_runWrapper = std::move(wrapper);
}

uint32_t KyThread::GetThreadId() const
{
    return m_block->id.load();
}

std::string KyThread::SystemThreadName(const std::string& name)
{
    return KyCutUtf8(name, 15);
}

void KyThread::ApplySettingsToCallingThread() const
{
    pthread_setname_np(pthread_self(), SystemThreadName(m_name).c_str());
    KyApplyThreadPriority(m_priority);

    // The affinity field is a mask over the first 32 processors; all ones
    // keeps the process's own set (which may hold more than 32).
    if (m_affinityMask == 0xFFFFFFFFu)
        return;
    cpu_set_t process;
    CPU_ZERO(&process);
    if (sched_getaffinity(getpid(), sizeof process, &process) != 0)
        return;
    cpu_set_t wanted;
    CPU_ZERO(&wanted);
    for (int cpu = 0; cpu < 32; ++cpu)
        if ((m_affinityMask >> cpu & 1u) != 0 && CPU_ISSET(cpu, &process))
            CPU_SET(cpu, &wanted);
    if (CPU_COUNT(&wanted) > 0)
        pthread_setaffinity_np(pthread_self(), sizeof wanted, &wanted);
}

void* KyThread::Entry(void* raw)
{
    auto* args = static_cast<StartArgs*>(raw);
    KyThread* thread = args->thread;
    std::shared_ptr<Block> block = args->block;

    block->id.store(static_cast<uint32_t>(gettid()));
    thread->ApplySettingsToCallingThread();
    {
        std::lock_guard<std::mutex> held(args->mutex);
        args->started = true;
        args->cond.notify_one();
    }  // args is gone from here on

    for (void (*hook)() : StartHooks())
        hook();
    thread->m_runWrapper->Run(*thread);

    // Only the shared block is touched after the body.
    block->id.store(0);
    return nullptr;
}

void KyThread::Start()
{
    if (m_block->id.load() != 0)
        return;
    if (m_block->hasHandle) {
        // An earlier run that was never joined: let it go.
        pthread_detach(m_block->handle);
        m_block->hasHandle = false;
    }

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (m_stackSize != 0) {
        const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
        const uint64_t least = static_cast<uint64_t>(PTHREAD_STACK_MIN);
        uint64_t size = m_stackSize < least ? least : m_stackSize;
        size = (size + page - 1) / page * page;
        pthread_attr_setstacksize(&attr, static_cast<size_t>(size));
    }

    StartArgs args{this, m_block, {}, {}, false};
    pthread_t handle;
    const int rc = pthread_create(&handle, &attr, &KyThread::Entry, &args);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        KyPlatformLogError("KyThread %s: cannot start a thread (%s)", m_name.c_str(), std::strerror(rc));
        return;
    }
    m_block->handle = handle;
    m_block->hasHandle = true;

    std::unique_lock<std::mutex> held(args.mutex);
    args.cond.wait(held, [&args] { return args.started; });
}

bool KyThread::Join()
{
    if (!m_block->hasHandle)
        return false;
    if (pthread_equal(m_block->handle, pthread_self())) {
        KyPlatformLogError("KyThread %s: a thread cannot join itself", m_name.c_str());
        return false;
    }
    pthread_join(m_block->handle, nullptr);
    m_block->hasHandle = false;
    return true;
}
