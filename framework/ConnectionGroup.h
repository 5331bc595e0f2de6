// ConnectionGroup: the connections a server module reads from, with the
// module's listening socket. Wait blocks in one poll() on all of them, accepts
// new TCP connections as they arrive and hands out one readable connection at
// a time. Every member and the listening socket are watched in every wait,
// however many there are.
#pragma once

#include <poll.h>

#include <cstddef>
#include <vector>

#include "framework/Connection.h"
#include "platform/KyLock.h"
#include "platform/KyTime.h"

class KyServiceSocket;

class ConnectionGroup {
public:
    ConnectionGroup();
    ~ConnectionGroup();

    ConnectionGroup(const ConnectionGroup&) = delete;
    ConnectionGroup& operator=(const ConnectionGroup&) = delete;

    // Installs or removes (null) the listening socket; not owned.
    void SetListeningSocket(KyServiceSocket* socket);
    // Given to every connection added from now on; null for none.
    void SetErrorCallback(KyDOF::Connection::ErrorCallback* callback);

    void Add(KyDOF::Connection* connection);
    // Takes the connection out of the group; the caller destroys it.
    void Remove(KyDOF::Connection* connection);
    // Takes out and destroys every member.
    void Clear();

    // Waits until a member is readable or the time has passed: true with one
    // readable member in connection, false with none (connection null).
    bool Wait(KyDOF::Connection*& connection, const KyTime& time);

    size_t Size();
    bool Contains(KyDOF::Connection* connection);

private:
    // Builds the poll set from the members (under the lock). Members whose
    // socket is closed leave the group here; the ones the group accepted
    // itself are destroyed.
    void BuildPollSet();
    void Forget(KyDOF::Connection* connection);
    void AcceptOne();

    KyLock lock_{"ConnectionGroup"};  // taken before the reconnect server's lock
    KyServiceSocket* listening_ = nullptr;
    std::vector<KyDOF::Connection*> connections_;
    std::vector<KyDOF::Connection*> ready_;
    std::vector<KyDOF::Connection*> accepted_;  // members the group created and owns
    KyDOF::Connection::ErrorCallback* errorCallback_ = nullptr;
    std::vector<pollfd> pollSet_;                 // reused from wait to wait
    std::vector<KyDOF::Connection*> pollOwners_;  // member of each entry, null for the listener
};
