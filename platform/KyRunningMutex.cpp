#include "platform/KyRunningMutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/KyRuntimeFolder.h"

std::unique_ptr<KyRunningMutex> KyRunningMutex::TryAcquire(const std::string& name)
{
    const std::string folder = KyRuntimeFolder();
    if (folder.empty() || !KyIsPlainFileName(name))
        return nullptr;
    const std::string path = folder + name + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return nullptr;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<KyRunningMutex>(new KyRunningMutex(fd));
}

KyRunningMutex::~KyRunningMutex()
{
    flock(fd_, LOCK_UN);
    close(fd_);
}
