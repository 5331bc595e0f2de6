// A socket listening on 127.0.0.1 that never accepts: a unit link connects
// to it; closing it resets the links waiting in its queue, as ResetLinks
// does while it goes on listening. Port() is 0 when it could not listen.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

class UnitListener {
public:
    UnitListener()
    {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(fd_, 4) == 0 &&
            getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~UnitListener() { Close(); }
    UnitListener(const UnitListener&) = delete;
    UnitListener& operator=(const UnitListener&) = delete;

    uint16_t Port() const { return port_; }
    // Takes each link waiting in the queue and resets it; how many.
    int ResetLinks()
    {
        int reset = 0;
        pollfd waiting{fd_, POLLIN, 0};
        while (fd_ >= 0 && poll(&waiting, 1, 0) == 1 && (waiting.revents & POLLIN) != 0) {
            const int link = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (link < 0)
                break;
            const linger abort{1, 0};
            setsockopt(link, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
            close(link);
            ++reset;
        }
        return reset;
    }
    void Close()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};
