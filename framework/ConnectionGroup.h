// ConnectionGroup: the connections a server module reads from, with the
// module's listening socket, on one persistent epoll set. Wait accepts new TCP
// connections as they arrive, writes queued replies as their sockets take
// them, closes links whose partial block or silence outlasted its time-out,
// and hands out one readable connection at a time. Membership and the ready
// queue cost the same however many members there are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
    // The most accepted links kept (past it the one idle longest is closed,
    // links that never sent a whole block first) and the silence after which
    // an accepted link is closed (0: never). Read from the transport settings
    // when the group is made.
    void SetLimits(uint32_t connectionLimit, uint32_t idleMilliseconds);

    // The group owns its members: a connection added, or accepted by a
    // wait, lives until it is removed or the group closes it.
    void Add(KyDOF::ConnectionPtr connection);
    // Takes the connection out of the group and hands it back; empty when it
    // was no member.
    KyDOF::ConnectionPtr Remove(KyDOF::Connection* connection);
    // Takes the connection out and destroys it.
    void Close(KyDOF::Connection* connection);
    // Takes out and destroys every member.
    void Clear();

    // Waits until a member is readable or the time has passed: true with one
    // readable member in connection, false with none (connection null). A
    // wait also returns false early when Wake is called or one of the
    // group's own deadlines (a partial block, an idle link, a paused accept)
    // comes due.
    bool Wait(KyDOF::Connection*& connection, const KyTime& time);
    // Makes the current or next Wait return at once (any thread).
    void Wake();
    // The member was read and what it brought dispatched: notes its activity,
    // the deadline of a partial block, whether replies wait for room, and
    // closes it when a reply could not be delivered. now: when its activity
    // was (monotonic microseconds, KyTime::Now); -1 for the present moment.
    void Served(KyDOF::Connection* connection, int64_t now = -1);

    size_t Size();
    bool Contains(KyDOF::Connection* connection);

private:
    struct Member;
    // A doubly linked list through one of the member's links: O(1) append,
    // unlink and front.
    struct Link {
        Link* prev = nullptr;
        Link* next = nullptr;
        Member* owner = nullptr;
    };
    class Queue {
    public:
        Queue() { head_.prev = head_.next = &head_; }
        bool Empty() const { return head_.next == &head_; }
        Member* Front() const { return Empty() ? nullptr : head_.next->owner; }
        void PushBack(Link& link);
        static void Unlink(Link& link);
        static bool Linked(const Link& link) { return link.next != nullptr; }

    private:
        Link head_;
    };

    Member* EntryOf(KyDOF::Connection* connection) const KY_REQUIRES(lock_);
    void Register(Member& member) KY_REQUIRES(lock_);
    void SetEvents(Member& member, uint32_t events) KY_REQUIRES(lock_);
    // Out of the epoll set and every list; the connection is handed back.
    KyDOF::ConnectionPtr Detach(Member& member) KY_REQUIRES(lock_);
    void AcceptPending(int64_t now) KY_REQUIRES(lock_);
    void PauseAccepting(int64_t now, tKySocketResult error) KY_REQUIRES(lock_);
    void ResumeAccepting() KY_REQUIRES(lock_);
    // Closes the accepted link idle longest to make room for a new one.
    bool EvictOne() KY_REQUIRES(lock_);
    // Closes members whose deadline passed; the microseconds until the next
    // deadline (-1: none).
    int64_t ExpireDeadlines(int64_t now) KY_REQUIRES(lock_);
    void HandleEvent(uint64_t tag, uint32_t events) KY_REQUIRES(lock_);
    bool TakeReady(KyDOF::Connection*& connection) KY_REQUIRES(lock_);

    KyLock lock_{"ConnectionGroup"};  // taken before a send lock and the reconnect server's lock
    // Made by the constructor and closed by the destructor only, so read
    // without the lock (the wait blocks on them with the lock let go).
    int epoll_ = -1;
    int wake_ = -1;  // eventfd in the set
    KyServiceSocket* listening_ KY_GUARDED_BY(lock_) = nullptr;
    bool listeningArmed_ KY_GUARDED_BY(lock_) = false;
    int64_t acceptRetryAt_ KY_GUARDED_BY(lock_) = 0;  // while accepting is paused; 0 when it is not
    int64_t acceptPause_ KY_GUARDED_BY(lock_) = 0;
    KyDOF::Connection::ErrorCallback* errorCallback_ KY_GUARDED_BY(lock_) = nullptr;
    uint32_t connectionLimit_ KY_GUARDED_BY(lock_);
    uint32_t idleMilliseconds_ KY_GUARDED_BY(lock_);
    std::vector<std::unique_ptr<Member>> slots_ KY_GUARDED_BY(lock_);  // index = slot of the epoll tag
    std::vector<uint32_t> freeSlots_ KY_GUARDED_BY(lock_);
    uint32_t nextGeneration_ KY_GUARDED_BY(lock_) = 1;  // tells a reused slot from the member it held before
    size_t members_ KY_GUARDED_BY(lock_) = 0;
    size_t accepted_ KY_GUARDED_BY(lock_) = 0;  // members that count against the limit
    Queue ready_ KY_GUARDED_BY(lock_);          // readable, not handed out yet
    Queue fresh_ KY_GUARDED_BY(lock_);          // accepted, no whole block yet; oldest first
    Queue active_ KY_GUARDED_BY(lock_);         // accepted, least recently served first
    Queue partial_ KY_GUARDED_BY(lock_);        // holding part of a block; earliest deadline first
};
