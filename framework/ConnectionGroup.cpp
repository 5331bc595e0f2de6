/*
 * Watches the listening socket and a set of links through one epoll set and hands readable links
 * to the caller one at a time. Wait turns events into entries of the ready queue and returns its
 * front; the caller reads from that link and then reports it with Served, which renews its idle
 * time, sets or clears the deadline of a partial block and asks for write events while replies are
 * left. Deadlines have no timer of their own: Wait expires them before it blocks and shortens its
 * wait to the nearest one. The shared state is guarded by lock_, which is released around
 * epoll_wait, so a link may be removed before its event is handled.
 */
#include "framework/ConnectionGroup.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "framework/KyDOFErrorReporter.h"
#include "framework/ReconnectServer.h"
#include "framework/TransportTimeouts.h"
#include "platform/KyDataSocket.h"
#include "platform/KyServiceSocket.h"

#define KYDOF_REPORT_SOURCE "framework/ConnectionGroup"

using KyDOF::Connection;
using KyDOF::ConnectionPtr;

namespace {

// The two topmost slot numbers are set apart for the listener and the wake descriptor; links count
// up from slot 0.
constexpr uint32_t kListenerSlot = 0xFFFFFFFFu;
constexpr uint32_t kWakeSlot = 0xFFFFFFFEu;
// Events beyond this number are not lost: the set is level-triggered, so the next wait reports
// them again.
constexpr int kEventsPerWait = 64;
// Bounds one round of accepts so that a burst of new links does not hold up the established ones;
// the listener stays readable and is reported again for the rest.
constexpr int kAcceptsPerWake = 32;
// A failing accept (no descriptor left, no memory) is retried after this,
// doubling up to the longest pause while it keeps failing. A link that
// closes meanwhile frees a descriptor, so the retry comes at once then.
constexpr int64_t kFirstAcceptPauseMicroseconds = 100000;
// The pauses of one run of failures are 100, 200, 400, 800 and then 1000 ms each time.
constexpr int64_t kLongestAcceptPauseMicroseconds = 1000000;
// Hang-ups and errors count as readable, so that the link is handed out and the read finds out
// what happened.
constexpr uint32_t kReadable = EPOLLIN | EPOLLPRI | EPOLLHUP | EPOLLERR | EPOLLRDHUP;

int64_t Now()
{
    KyTime now;
    return KyTime::Now(now);
}

// The generation fills the upper half and the slot the lower: slot 3 of generation 7 gives
// 0x0000000700000003. HandleEvent takes it apart the same way.
uint64_t Tag(uint32_t slot, uint32_t generation)
{
    return (uint64_t{generation} << 32) | slot;
}

// Milliseconds for epoll_wait: -1 for none, finite times rounded up.
int WaitMilliseconds(int64_t microseconds)
{
    if (microseconds < 0)
        return -1;
    // 1001 microseconds become 2 ms. Rounding down would end the wait before the deadline and then
    // spin on waits of 0 ms until it passed.
    const int64_t ms = (microseconds + 999) / 1000;
    return ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms);
}

std::string PeerText(Connection& connection)
{
    return connection.GetPeerAddress().ToString(true);
}

}  // namespace

// The group's record of one link, owned by slots_. It must keep its address while registered,
// because the connection's group entry and the owner fields of the three queue links point at it.
struct ConnectionGroup::Member {
    ConnectionPtr connection;
    uint32_t slot = 0;
    uint32_t generation = 0;
    uint32_t events = 0;  // registered with the epoll set; 0 when not registered
    // True for links taken from the listener. Only these count towards the connection limit and
    // join fresh_ or active_, so a link given to Add is neither evicted nor closed for being idle.
    bool accepted = false;
    bool stream = false;
    Link readyLink;
    Link orderLink;  // in fresh_ or active_
    Link partialLink;
    int64_t lastActive = 0;
    // The PartialBlockSince() from which the deadline was computed; a different value means that
    // another block has begun.
    int64_t partialSince = 0;
    // Meaningful only while partialLink is queued.
    int64_t deadline = 0;
};

// The list is a ring closed by head_, so an empty queue needs no case of its own. The link must
// not be queued already, or its old neighbours would go on pointing at it.
void ConnectionGroup::Queue::PushBack(Link& link)
{
    link.prev = head_.prev;
    link.next = &head_;
    head_.prev->next = &link;
    head_.prev = &link;
}

void ConnectionGroup::Queue::Unlink(Link& link)
{
    // A null next marks a link that is in no queue, which lets Detach and Served unlink without
    // asking first.
    if (link.next == nullptr)
        return;
    link.prev->next = link.next;
    link.next->prev = link.prev;
    link.prev = link.next = nullptr;
}

ConnectionGroup::ConnectionGroup()
    : connectionLimit_(KyDOF::GetConnectionLimit()), idleMilliseconds_(KyDOF::GetIdleTimeout())
{
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Without an epoll set the group still holds links, but Wait can only hand out what is ready
    // already or sleep for its time.
    if (epoll_ < 0 || wake_ < 0) {
        KYDOF_REPORT(kError, "ConnectionGroup: no epoll set (errno %d)", errno);
        return;
    }
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.u64 = Tag(kWakeSlot, 0);
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &wake);
}

ConnectionGroup::~ConnectionGroup()
{
    // The links go first, because Detach still takes their sockets out of the epoll set.
    Clear();
    if (wake_ >= 0)
        ::close(wake_);
    if (epoll_ >= 0)
        ::close(epoll_);
}

// The socket is not owned. It must stay alive until another one or null is set here, even through
// the destructor, where Detach may still call ResumeAccepting.
void ConnectionGroup::SetListeningSocket(KyServiceSocket* socket)
{
    KyScopedLock guard(lock_);
    if (listening_ != nullptr && listeningArmed_ && listening_->IsOpen())
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, listening_->GetHandle(), nullptr);
    listeningArmed_ = false;
    acceptRetryAt_ = 0;
    acceptPause_ = 0;
    listening_ = socket;
    if (listening_ == nullptr || !listening_->IsOpen())
        return;
    // A pending connection that goes away between the wait and the accept
    // must not block the receive thread in accept().
    listening_->SetBlocking(false);
    // Stamps from now on: a link accepted late (the thread was busy) finds
    // its first request stamped with the time it really arrived.
    listening_->EnableArrivalStamps();
    ResumeAccepting();
}

void ConnectionGroup::SetErrorCallback(Connection::ErrorCallback* callback)
{
    KyScopedLock guard(lock_);
    // Reaches only links that join from now on; those already in the group keep the callback they
    // have.
    errorCallback_ = callback;
}

void ConnectionGroup::SetLimits(uint32_t connectionLimit, uint32_t idleMilliseconds)
{
    KyScopedLock guard(lock_);
    // With a limit of 0 AcceptPending would find nothing to evict and refuse every link. Lowering
    // the limit closes nothing by itself, and an idle time of 0 turns idle closing off.
    connectionLimit_ = std::max<uint32_t>(connectionLimit, 1);
    idleMilliseconds_ = idleMilliseconds;
}

// Finds the record of a connection in this group, or null. The connection must still exist, as its
// group entry is read; comparing that entry with the slot it names rules out records of another
// group.
ConnectionGroup::Member* ConnectionGroup::EntryOf(Connection* connection) const
{
    if (connection == nullptr)
        return nullptr;
    auto* member = static_cast<Member*>(connection->GetGroupEntry());
    if (member == nullptr || member->slot >= slots_.size() || slots_[member->slot].get() != member)
        return nullptr;  // no member, or a member of another group
    return member;
}

void ConnectionGroup::SetEvents(Member& member, uint32_t events)
{
    if (member.events == events)
        return;
    KyDataSocket* socket = member.connection->GetSocket();
    if (socket == nullptr || !socket->IsOpen())
        return;
    epoll_event entry{};
    entry.events = events;
    entry.data.u64 = Tag(member.slot, member.generation);
    // No events so far means that the socket is not in the set yet, and EPOLL_CTL_MOD would fail
    // on it.
    const int op = member.events == 0 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD;
    // The new mask is noted only on success, so that after a failure the next Served tries again
    // instead of returning early.
    if (::epoll_ctl(epoll_, op, socket->GetHandle(), &entry) == 0)
        member.events = events;
    else
        KYDOF_REPORT(kWarning, "ConnectionGroup: cannot watch a link (errno %d)", errno);
}

// The caller holds lock_ and must store the member in slots_[member.slot] afterwards; until then
// EntryOf does not find it.
void ConnectionGroup::Register(Member& member)
{
    uint32_t slot = 0;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    member.slot = slot;
    // Tells apart the links that use one slot in turn: if slot 5 passes from generation 9 to 10
    // during a wait, an event still tagged 9 is dropped by HandleEvent.
    member.generation = nextGeneration_++;
    member.readyLink.owner = member.orderLink.owner = member.partialLink.owner = &member;
    member.connection->SetGroupEntry(&member);
    KyDataSocket* socket = member.connection->GetSocket();
    member.stream = socket != nullptr && socket->GetType() == KySocket::kStream;
    ++members_;
    if (member.accepted)
        ++accepted_;
    SetEvents(member, EPOLLIN | EPOLLRDHUP);
}

void ConnectionGroup::Add(ConnectionPtr connection)
{
    if (connection == nullptr)
        return;
    KyScopedLock guard(lock_);
    if (errorCallback_ != nullptr)
        connection->SetErrorCallback(errorCallback_);
    auto member = std::make_unique<Member>();
    member->connection = std::move(connection);
    member->lastActive = Now();
    Member& added = *member;
    Register(added);
    slots_[added.slot] = std::move(member);
}

// Takes a link out of the set, the queues, the counts and its slot, and passes the connection to
// the caller, who closes the link by letting it go. The caller holds lock_ and must not touch the
// member afterwards.
ConnectionPtr ConnectionGroup::Detach(Member& member)
{
    ConnectionPtr connection = std::move(member.connection);
    KyDataSocket* socket = connection->GetSocket();
    if (member.events != 0 && socket != nullptr && socket->IsOpen())
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, socket->GetHandle(), nullptr);
    Queue::Unlink(member.readyLink);
    Queue::Unlink(member.orderLink);
    Queue::Unlink(member.partialLink);
    KyDOF::ReconnectServer* reconnect = KyDOF::ReconnectServer::Instance();
    if (reconnect != nullptr && socket != nullptr)
        reconnect->RemoveSocket(socket);
    connection->SetGroupEntry(nullptr);
    --members_;
    if (member.accepted)
        --accepted_;
    // Copied because the reset below destroys the member that holds it.
    const uint32_t slot = member.slot;
    slots_[slot].reset();  // member is gone from here on
    freeSlots_.push_back(slot);
    if (acceptRetryAt_ != 0)
        ResumeAccepting();  // a descriptor may have come free
    return connection;
}

ConnectionPtr ConnectionGroup::Remove(Connection* connection)
{
    KyScopedLock guard(lock_);
    Member* member = EntryOf(connection);
    if (member == nullptr)
        return nullptr;
    return Detach(*member);
}

void ConnectionGroup::Close(Connection* connection)
{
    // Remove has released lock_ by the time gone is destroyed, so the connection is torn down
    // outside the lock.
    ConnectionPtr gone = Remove(connection);
}

void ConnectionGroup::Clear()
{
    KyScopedLock guard(lock_);
    // Detach empties slots but never resizes slots_, so the loop stays valid. Each returned
    // connection is dropped at once, with lock_ held.
    for (auto& slot : slots_)
        if (slot != nullptr)
            Detach(*slot);
}

size_t ConnectionGroup::Size()
{
    KyScopedLock guard(lock_);
    return members_;
}

bool ConnectionGroup::Contains(Connection* connection)
{
    KyScopedLock guard(lock_);
    return EntryOf(connection) != nullptr;
}

void ConnectionGroup::ResumeAccepting()
{
    // acceptPause_ is left as it is, so that a further failure goes on doubling; a successful
    // accept resets it.
    acceptRetryAt_ = 0;
    if (listening_ == nullptr || listeningArmed_ || !listening_->IsOpen())
        return;
    epoll_event entry{};
    entry.events = EPOLLIN;
    entry.data.u64 = Tag(kListenerSlot, 0);
    listeningArmed_ = ::epoll_ctl(epoll_, EPOLL_CTL_ADD, listening_->GetHandle(), &entry) == 0;
}

void ConnectionGroup::PauseAccepting(int64_t now, tKySocketResult error)
{
    acceptPause_ =
        acceptPause_ == 0 ? kFirstAcceptPauseMicroseconds : std::min(acceptPause_ * 2, kLongestAcceptPauseMicroseconds);
    if (acceptPause_ == kFirstAcceptPauseMicroseconds)  // once per run of failures
        KYDOF_REPORT(kWarning, "ConnectionGroup::Wait():Accept failed %d", error);
    // A listener with a connection still pending stays readable and would end every epoll_wait at
    // once, so it leaves the set for the length of the pause.
    if (listeningArmed_ && listening_->IsOpen())
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, listening_->GetHandle(), nullptr);
    listeningArmed_ = false;
    acceptRetryAt_ = now + acceptPause_;
}

bool ConnectionGroup::EvictOne()
{
    // Links that have not delivered a block yet go before those that have, even if an active link
    // has been quiet for longer. Within a queue the front is the link that was accepted or served
    // longest ago.
    Member* victim = fresh_.Front();
    if (victim == nullptr)
        victim = active_.Front();
    if (victim == nullptr)
        return false;
    KYDOF_REPORT(kWarning, "ConnectionGroup: limit of %u links reached; closed the link from %s, idle longest",
                 connectionLimit_, PeerText(*victim->connection).c_str());
    ConnectionPtr gone = Detach(*victim);
    return true;
}

void ConnectionGroup::AcceptPending(int64_t now)
{
    for (int i = 0; i < kAcceptsPerWake && listening_ != nullptr && listeningArmed_; ++i) {
        KyDataSocketPtr socket;
        const tKySocketResult r = listening_->Accept(socket);
        if (r == kKySockRes_WouldBlock)
            return;
        // This connection is gone or the call was interrupted; the next one may be fine, so this
        // is no reason to pause.
        if (r == kKySockRes_ConnectionAborted || r == kKySockRes_IntSysCall)
            continue;
        if (r != kKySockRes_Success || socket == nullptr) {
            PauseAccepting(now, r);  // out of descriptors or memory: back off instead of spinning
            return;
        }
        acceptPause_ = 0;
        if (accepted_ >= connectionLimit_ && !EvictOne())
            continue;  // nothing may go: the new link is refused (closed)
        // The socket moves into the connection below, while the reconnect server still needs its
        // address at the end.
        KyDataSocket* raw = socket.get();
        raw->EnableArrivalStamps();
        auto member = std::make_unique<Member>();
        member->connection = KyDOF::MakeConnection();
        member->connection->TakeSocket(std::move(socket));
        member->connection->SetOptions();
        // A peer that reads slowly must not block the receive thread: replies the socket does not
        // take stay queued, and Served asks for EPOLLOUT to write them later.
        member->connection->SetFlushMode(Connection::FlushMode::kQueueReplies);
        if (errorCallback_ != nullptr)
            member->connection->SetErrorCallback(errorCallback_);
        member->accepted = true;
        member->lastActive = now;
        Member& added = *member;
        Register(added);
        slots_[added.slot] = std::move(member);
        fresh_.PushBack(added.orderLink);
        if (KyDOF::ReconnectServer* reconnect = KyDOF::ReconnectServer::Instance())
            reconnect->AddSocket(raw);
    }
}

// Closes what is overdue and returns the microseconds to the next deadline, or -1 when there is
// none.
int64_t ConnectionGroup::ExpireDeadlines(int64_t now)
{
    int64_t next = -1;
    // Besides answering, this notes the nearest deadline still ahead: times 300 and then 200
    // microseconds away leave next at 200.
    auto due = [&](int64_t at) {
        if (at <= now)
            return true;
        next = next < 0 ? at - now : std::min(next, at - now);
        return false;
    };
    if (acceptRetryAt_ != 0 && due(acceptRetryAt_))
        ResumeAccepting();
    while (Member* member = partial_.Front()) {
        if (!due(member->deadline))
            break;
        KYDOF_REPORT(kInfo, "ConnectionGroup: the link from %s did not complete its block in time; closed",
                     PeerText(*member->connection).c_str());
        ConnectionPtr gone = Detach(*member);
    }
    if (idleMilliseconds_ != 0) {
        // Widened before multiplying: in 32 bits the product would wrap from 4294968 ms, about 72
        // minutes.
        const int64_t idle = int64_t{idleMilliseconds_} * 1000;
        for (Queue* order : {&fresh_, &active_}) {
            while (Member* member = order->Front()) {
                // Links join at the back with a new lastActive and share one idle time, so the
                // front falls due first and the loop can stop at the first link that is not due.
                if (!due(member->lastActive + idle))
                    break;
                KYDOF_REPORT(kInfo, "ConnectionGroup: the link from %s was idle for %u ms; closed",
                             PeerText(*member->connection).c_str(), idleMilliseconds_);
                ConnectionPtr gone = Detach(*member);
            }
        }
    }
    return next;
}

void ConnectionGroup::HandleEvent(uint64_t tag, uint32_t events)
{
    const auto slot = static_cast<uint32_t>(tag);
    const auto generation = static_cast<uint32_t>(tag >> 32);
    if (slot == kWakeSlot) {
        // Reading sets the counter back to zero, so several Wake calls end one wait; left unread,
        // it would end every later wait at once.
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
        return;
    }
    if (slot == kListenerSlot) {
        AcceptPending(Now());
        return;
    }
    if (slot >= slots_.size() || slots_[slot] == nullptr || slots_[slot]->generation != generation)
        return;  // removed while the wait ran
    Member& member = *slots_[slot];
    Connection& connection = *member.connection;
    if (connection.GetSocket() == nullptr || !connection.GetSocket()->IsOpen()) {
        ConnectionPtr gone = Detach(member);  // closed under the group: forgotten, never handed out
        return;
    }
    // True from FlushQueued means that replies still wait, and EPOLLOUT stays on. False means
    // either that all is written or that the replies were given up, which ReplyFailed tells apart.
    if ((events & EPOLLOUT) != 0 && !connection.FlushQueued()) {
        if (connection.ReplyFailed()) {
            ConnectionPtr gone = Detach(member);
            return;
        }
        // A socket with free space is always writable, so keeping EPOLLOUT on with nothing to send
        // would end every wait at once.
        SetEvents(member, EPOLLIN | EPOLLRDHUP);
        connection.ShrinkBuffers();  // after a large reply
    }
    // What a peer sent before it hung up is still read; the mark tells the
    // dispatch that no reply can reach it.
    if (member.stream && (events & (EPOLLRDHUP | EPOLLHUP)) != 0)
        connection.MarkPeerHungUp();
    // A link can still be queued from an earlier wait, as Wait hands out one per call; pushing it
    // twice would break the ring.
    if ((events & kReadable) != 0 && !Queue::Linked(member.readyLink))
        ready_.PushBack(member.readyLink);
}

// The group keeps ownership, and the link stays in the epoll set: if the caller leaves bytes in
// the socket, a later wait reports it again.
bool ConnectionGroup::TakeReady(Connection*& connection)
{
    Member* member = ready_.Front();
    if (member == nullptr)
        return false;
    Queue::Unlink(member->readyLink);
    connection = member->connection.get();
    return true;
}

// Needs no lock. A wake sent while nobody waits is kept in the counter and ends the next
// epoll_wait.
void ConnectionGroup::Wake()
{
    const uint64_t one = 1;
    if (wake_ >= 0) [[maybe_unused]]
        const ssize_t n = ::write(wake_, &one, sizeof one);
}

// False does not mean that the time has passed: a wake, a signal, a deadline of the group or an
// event that made no link ready also ends the wait, so callers loop.
bool ConnectionGroup::Wait(Connection*& connection, const KyTime& time)
{
    connection = nullptr;
    KyScopedLock guard(lock_);
    if (TakeReady(connection))
        return true;
    if (epoll_ < 0) {
        guard.Release();
        if (time.forever || time.microseconds != 0)
            KyTime::Sleep(time);
        return false;
    }
    const int64_t now = Now();
    int64_t limit = ExpireDeadlines(now);
    // The shorter wait wins: a deadline in 2000 microseconds cuts a time of 5000 to 2000, and
    // without a deadline (-1) the 5000 stand.
    if (!time.forever)
        limit = limit < 0 ? std::max<int64_t>(time.microseconds, 0) : std::min(limit, time.microseconds);
    // Other threads may add and remove links while this one waits. The events are therefore
    // matched by tag, not by pointer.
    guard.Release();
    epoll_event events[kEventsPerWait];
    int n = ::epoll_wait(epoll_, events, kEventsPerWait, WaitMilliseconds(limit));
    KyScopedLock again(lock_);
    // On an error n is -1 and the loop does not run.
    for (int i = 0; i < n; ++i)
        HandleEvent(events[i].data.u64, events[i].events);
    return TakeReady(connection);
}

void ConnectionGroup::Served(Connection* connection, int64_t now)
{
    KyScopedLock guard(lock_);
    Member* member = EntryOf(connection);
    if (member == nullptr)
        return;
    // The link is closed here, so the caller must not use the connection after Served without
    // asking Contains or its own knowledge of it.
    if (connection->GetSocket() == nullptr || connection->ReplyFailed()) {
        ConnectionPtr gone = Detach(*member);
        return;
    }
    member->lastActive = now >= 0 ? now : Now();
    if (member->accepted) {
        // Moves the link to the back of its queue, and from fresh_ to active_ once its first block
        // has been taken.
        Queue::Unlink(member->orderLink);
        (connection->BlocksTaken() != 0 ? active_ : fresh_).PushBack(member->orderLink);
    }
    if (member->stream && connection->HasPartialBlock()) {
        const int64_t since = connection->PartialBlockSince();
        // The deadline is set once per block and counts from its first byte, so further bytes of
        // the same block do not extend it. Only another start time gives a new deadline.
        if (!Queue::Linked(member->partialLink) || since != member->partialSince) {
            Queue::Unlink(member->partialLink);
            member->partialSince = since;
            member->deadline = since + KyDOF::GetTimeoutTime(KyDOF::kShortReceiveTimeout).microseconds;
            partial_.PushBack(member->partialLink);
        }
    } else {
        Queue::Unlink(member->partialLink);
    }
    const bool waiting = connection->ShrinkBuffers();  // storage back after a large block; replies left
    SetEvents(*member, EPOLLIN | EPOLLRDHUP | (waiting ? EPOLLOUT : 0u));
}

#undef KYDOF_REPORT_SOURCE
