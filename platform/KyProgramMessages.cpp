#include "platform/KyProgramMessages.h"

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/KyRuntimeFolder.h"

namespace {

constexpr size_t kLargestMessage = 256;

std::string MessagesFolder()
{
    const std::string runtime = KyRuntimeFolder();
    if (runtime.empty())
        return {};
    const std::string folder = runtime + "messages/";
    mkdir(folder.c_str(), 0700);
    return folder;
}

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    if (path.size() >= sizeof(address.sun_path))
        return false;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// The pid in "<program>.<pid>.sock"; 0 for a name of another form.
pid_t PidOfSocketName(const std::string& name)
{
    static const std::string kSuffix = ".sock";
    if (name.size() <= kSuffix.size() || name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return 0;
    const std::string stem = name.substr(0, name.size() - kSuffix.size());
    const size_t dot = stem.rfind('.');
    if (dot == std::string::npos || dot + 1 == stem.size() || stem.size() - dot > 11)
        return 0;
    pid_t pid = 0;
    for (size_t i = dot + 1; i < stem.size(); ++i) {
        if (stem[i] < '0' || stem[i] > '9')
            return 0;
        pid = pid * 10 + (stem[i] - '0');
    }
    return pid;
}

}  // namespace

int KyBroadcastProgramMessage(const std::string& name)
{
    const std::string folder = MessagesFolder();
    if (folder.empty() || name.empty() || name.size() > kLargestMessage)
        return 0;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        return 0;
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    int reached = 0;
    const pid_t self = getpid();
    while (fd >= 0) {
        const dirent* entry = readdir(dir);
        if (entry == nullptr)
            break;
        const pid_t pid = PidOfSocketName(entry->d_name);
        if (pid <= 0 || pid == self)
            continue;
        const std::string path = folder + entry->d_name;
        sockaddr_un address{};
        if (!FillAddress(path, address))
            continue;
        const ssize_t sent = sendto(fd, name.data(), name.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                                    reinterpret_cast<const sockaddr*>(&address), sizeof(address));
        if (sent == static_cast<ssize_t>(name.size()))
            ++reached;
        else if (sent < 0 && errno == ECONNREFUSED)
            unlink(path.c_str());  // nobody listens there any more
    }
    if (fd >= 0)
        close(fd);
    closedir(dir);
    return reached;
}

KyProgramMessageSocket::KyProgramMessageSocket(const std::string& program)
{
    const std::string folder = MessagesFolder();
    if (folder.empty() || !KyIsPlainFileName(program))
        return;
    path_ = folder + program + "." + std::to_string(getpid()) + ".sock";
    sockaddr_un address{};
    if (!FillAddress(path_, address))
        return;
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    unlink(path_.c_str());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return;
    }
    fd_ = fd;
}

KyProgramMessageSocket::~KyProgramMessageSocket()
{
    if (fd_ < 0)
        return;
    close(fd_);
    unlink(path_.c_str());
}

std::string KyProgramMessageSocket::Receive(int milliseconds)
{
    if (fd_ < 0)
        return {};
    pollfd ready{fd_, POLLIN, 0};
    if (poll(&ready, 1, milliseconds) <= 0)
        return {};
    char buffer[kLargestMessage];
    const ssize_t got = recv(fd_, buffer, sizeof(buffer), MSG_DONTWAIT);
    return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
}
