// Test helper: a plain UDP socket on port 10001 of the loopback address,
// bound or not, to send datagrams to the meter reader or to see the port
// free.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "surfaceapp/hardware/meters/CKyMeterReadThread.h"

class PortSocket {
public:
    explicit PortSocket(bool bind) : handle_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        if (bind)
            bound_ = ::bind(handle_, Address(), sizeof(sockaddr_in)) == 0;
    }
    ~PortSocket() { ::close(handle_); }
    PortSocket(const PortSocket&) = delete;
    PortSocket& operator=(const PortSocket&) = delete;

    bool Bound() const { return bound_; }
    void Send(const std::vector<uint8_t>& bytes)
    {
        ::sendto(handle_, bytes.data(), bytes.size(), 0, Address(), sizeof(sockaddr_in));
    }

private:
    const sockaddr* Address()
    {
        address_.sin_family = AF_INET;
        address_.sin_port = htons(CKyMeterReadThread::kPort);
        address_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return reinterpret_cast<const sockaddr*>(&address_);
    }

    int handle_;
    bool bound_ = false;
    sockaddr_in address_{};
};
