#include "platform/KyReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

KyReadFileResult KyReadWholeFile(const std::string& path, std::string& text, std::size_t maxSize)
{
    text.clear();
    // Not waiting: a FIFO would hold the open until a writer came; it is
    // then refused as no regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT ? KyReadFileResult::Missing : KyReadFileResult::Failed;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<std::size_t>(info.st_size) <= maxSize;
    if (ok) {
        // One byte more than stat said, to see a file that grew meanwhile.
        text.resize(static_cast<std::size_t>(info.st_size) + 1);
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        ok = ok && done <= maxSize && done <= static_cast<std::size_t>(info.st_size);
        text.resize(ok ? done : 0);
    }
    ::close(fd);
    return ok ? KyReadFileResult::Ok : KyReadFileResult::Failed;
}
