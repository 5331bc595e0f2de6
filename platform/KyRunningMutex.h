// KyRunningMutex: a named lock that keeps a second instance of a program
// out: an exclusive flock on "<name>.lock" in the run-time folder, held
// while the object lives and released by the kernel when the process ends.
#pragma once

#include <memory>
#include <string>

class KyRunningMutex {
public:
    // The held lock, or null when another process holds it, the name is not
    // a plain file name or the lock file cannot be opened.
    static std::unique_ptr<KyRunningMutex> TryAcquire(const std::string& name);
    ~KyRunningMutex();
    KyRunningMutex(const KyRunningMutex&) = delete;
    KyRunningMutex& operator=(const KyRunningMutex&) = delete;

private:
    explicit KyRunningMutex(int fd) : fd_(fd) {}
    int fd_;
};
