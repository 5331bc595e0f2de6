// Messages broadcast to the system's programs, in place of registered
// window messages: each program that listens binds a UNIX datagram socket
// "<program>.<pid>.sock" in the "messages" folder of the run-time folder;
// a sender writes the message name to every such socket but its own.
#pragma once

#include <sys/types.h>

#include <string>

// Sends name to every program socket but those of this process; the number
// of sockets it reached. Sockets whose program is gone are removed.
int KyBroadcastProgramMessage(const std::string& name);

// A program's own socket: bound while the object lives.
class KyProgramMessageSocket {
public:
    // Binds "<program>.<pid>.sock"; IsOpen tells whether that worked.
    explicit KyProgramMessageSocket(const std::string& program);
    ~KyProgramMessageSocket();
    KyProgramMessageSocket(const KyProgramMessageSocket&) = delete;
    KyProgramMessageSocket& operator=(const KyProgramMessageSocket&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Descriptor() const { return fd_; }
    // The next message within the time (-1: no limit); empty when none came.
    std::string Receive(int milliseconds);

private:
    int fd_ = -1;
    std::string path_;
};
