// KyThread: the base class of every worker thread (name, priority on the scale
// 1000..1015, affinity, stack size), and KyThreadRunWrapper, the seam through
// which the body is run on the new thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class KyThread;

// Runs a thread's body on the new thread. The plain wrapper calls
// KyThread::Run and returns when it returns; others may add a guard around it.
class KyThreadRunWrapper {
public:
    virtual ~KyThreadRunWrapper();
    virtual void Run(KyThread& thread);
};

class KyThread {
public:
    KyThread();
    // Detaches a thread that still runs (it neither stops nor waits); the
    // owner is expected to join first.
    virtual ~KyThread();

    KyThread(const KyThread&) = delete;
    KyThread& operator=(const KyThread&) = delete;

    // Starts the body on a new thread; does nothing while the body runs.
    virtual void Start();
    // Waits until the thread has ended and forgets it; true when there was a
    // thread to wait for, false at once for one never started or joined.
    virtual bool Join();
    // The body.
    virtual void Run() = 0;

    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    void SetPriority(int32_t priority) { m_priority = priority; }
    int32_t GetPriority() const { return m_priority; }
    void SetAffinityMask(uint32_t mask) { m_affinityMask = mask; }
    uint32_t GetAffinityMask() const { return m_affinityMask; }
    void SetStackSize(uint64_t bytes) { m_stackSize = bytes; }
    uint64_t GetStackSize() const { return m_stackSize; }

    // The system's id of the thread while the body runs, 0 otherwise.
    uint32_t GetThreadId() const;
    bool IsRunning() const { return GetThreadId() != 0; }

    // True on the thread that called SetMainThreadId (the user-interface
    // thread); false everywhere before that call.
    static bool IsMainThread();

    // The name as the system shows it: at most 15 bytes, cut on a character.
    static std::string SystemThreadName(const std::string& name);

protected:
    // Replaces the run wrapper; only before Start.
    void SetRunWrapper(std::unique_ptr<KyThreadRunWrapper> wrapper);

private:
    struct Block;
    struct StartArgs;
    static void* Entry(void* args);
    void ApplySettingsToCallingThread() const;

    std::string m_name = "unnamed";
    int32_t m_priority = 1005;
    uint32_t m_affinityMask = 0xFFFFFFFFu;
    uint64_t m_stackSize = 0;
    std::unique_ptr<KyThreadRunWrapper> m_runWrapper;
    // Shared with the running thread, so that its last steps never touch a
    // thread object that its owner has already destroyed.
    std::shared_ptr<Block> m_block;
};

// Adds a function that every KyThread started afterwards calls first, in the
// order of registration. Register during start-up, while no thread starts.
void KyAddThreadStartHook(void (*hook)());

// Records the calling thread as the process's user-interface thread.
void SetMainThreadId();
// Appends a routine to the calling thread's list of routines that run, in
// the order they were added, when that thread ends (any thread, KyThread
// or not).
void AddThreadCleanup(std::function<void()> routine);
