#include "framework/ConnectionGroup.h"

#include <algorithm>
#include <cerrno>

#include "framework/KyDOFErrorReporter.h"
#include "framework/ReconnectServer.h"
#include "platform/KyDataSocket.h"
#include "platform/KyServiceSocket.h"
#include "platform/LibraryHeap.h"

KYDOF_REPORT_SOURCE("framework/ConnectionGroup");

using KyDOF::Connection;

namespace {

void EraseAll(std::vector<Connection*>& list, Connection* connection)
{
    list.erase(std::remove(list.begin(), list.end(), connection), list.end());
}

// Milliseconds for poll(): -1 for forever, finite times rounded up.
int PollMilliseconds(const KyTime& time)
{
    if (time.forever)
        return -1;
    if (time.microseconds <= 0)
        return 0;
    const int64_t ms = (time.microseconds + 999) / 1000;
    return ms > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(ms);
}

constexpr short kReadable = POLLIN | POLLPRI | POLLHUP | POLLERR;

}  // namespace

ConnectionGroup::ConnectionGroup() = default;

ConnectionGroup::~ConnectionGroup()
{
    Clear();
}

void ConnectionGroup::SetListeningSocket(KyServiceSocket* socket)
{
    KyScopedLock guard(lock_);
    listening_ = socket;
    // A pending connection that goes away between the wait and the accept
    // must not block the receive thread in accept().
    if (listening_ != nullptr && listening_->IsOpen())
        listening_->SetBlocking(false);
}

void ConnectionGroup::SetErrorCallback(Connection::ErrorCallback* callback)
{
    KyScopedLock guard(lock_);
    errorCallback_ = callback;
}

void ConnectionGroup::Add(Connection* connection)
{
    if (connection == nullptr)
        return;
    KyScopedLock guard(lock_);
    if (errorCallback_ != nullptr)
        connection->SetErrorCallback(errorCallback_);
    connections_.push_back(connection);
}

void ConnectionGroup::Forget(Connection* connection)
{
    EraseAll(connections_, connection);
    EraseAll(ready_, connection);
    EraseAll(accepted_, connection);
    KyDOF::ReconnectServer* reconnect = KyDOF::ReconnectServer::Instance();
    if (reconnect != nullptr && connection->GetSocket() != nullptr)
        reconnect->RemoveSocket(connection->GetSocket());
}

void ConnectionGroup::Remove(Connection* connection)
{
    if (connection == nullptr)
        return;
    KyScopedLock guard(lock_);
    Forget(connection);
}

void ConnectionGroup::Clear()
{
    KyScopedLock guard(lock_);
    while (!connections_.empty()) {
        Connection* connection = connections_.front();
        Forget(connection);
        KyHeapDelete(connection);
    }
}

size_t ConnectionGroup::Size()
{
    KyScopedLock guard(lock_);
    return connections_.size();
}

bool ConnectionGroup::Contains(Connection* connection)
{
    KyScopedLock guard(lock_);
    return std::find(connections_.begin(), connections_.end(), connection) != connections_.end();
}

void ConnectionGroup::BuildPollSet()
{
    pollSet_.clear();
    pollOwners_.clear();
    for (size_t i = 0; i < connections_.size();) {
        Connection* connection = connections_[i];
        KyDataSocket* socket = connection->GetSocket();
        if (socket == nullptr || !socket->IsOpen()) {
            const bool owned = std::find(accepted_.begin(), accepted_.end(), connection) != accepted_.end();
            Forget(connection);  // shifts the rest down; i stays
            if (owned)
                KyHeapDelete(connection);
            continue;
        }
        pollSet_.push_back(pollfd{socket->GetHandle(), POLLIN, 0});
        pollOwners_.push_back(connection);
        ++i;
    }
    if (listening_ != nullptr && listening_->IsOpen()) {
        pollSet_.push_back(pollfd{listening_->GetHandle(), POLLIN, 0});
        pollOwners_.push_back(nullptr);
    }
}

void ConnectionGroup::AcceptOne()
{
    KyDataSocketPtr socket;
    const tKySocketResult r = listening_->Accept(socket);
    if (r != kKySockRes_Success || socket == nullptr) {
        if (r != kKySockRes_WouldBlock)
            KYDOF_REPORT(kWarning, "ConnectionGroup::Wait():Accept failed %d", r);
        return;
    }
    Connection* connection = KyHeapNew<Connection>();
    if (connection == nullptr) {
        KYDOF_REPORT(kError, "ConnectionGroup::Wait(): out of memory for an accepted connection");
        return;
    }
    KyDataSocket* raw = socket.get();
    connection->TakeSocket(std::move(socket));
    connection->SetOptions();
    if (errorCallback_ != nullptr)
        connection->SetErrorCallback(errorCallback_);
    connections_.push_back(connection);
    accepted_.push_back(connection);
    if (KyDOF::ReconnectServer* reconnect = KyDOF::ReconnectServer::Instance())
        reconnect->AddSocket(raw);
}

bool ConnectionGroup::Wait(Connection*& connection, const KyTime& time)
{
    connection = nullptr;
    KyScopedLock guard(lock_);
    if (connections_.empty() && listening_ == nullptr) {
        guard.Release();
        if (time.forever || time.microseconds != 0)
            KyTime::Sleep(time);
        return false;
    }
    if (ready_.empty()) {
        BuildPollSet();
        const KyServiceSocket* listening = listening_;
        guard.Release();
        const int n = poll(pollSet_.data(), pollSet_.size(), PollMilliseconds(time));
        KyScopedLock again(lock_);
        if (n > 0) {
            bool acceptReady = false;
            for (size_t i = 0; i < pollSet_.size(); ++i) {
                if ((pollSet_[i].revents & kReadable) == 0)
                    continue;
                Connection* owner = pollOwners_[i];
                if (owner == nullptr) {
                    acceptReady = listening != nullptr && listening == listening_;
                } else if (std::find(connections_.begin(), connections_.end(), owner) != connections_.end() &&
                           std::find(ready_.begin(), ready_.end(), owner) == ready_.end()) {
                    ready_.push_back(owner);  // still a member: not removed during the wait
                }
            }
            if (acceptReady && listening_->IsOpen())
                AcceptOne();
        }
        if (ready_.empty())
            return false;
        connection = ready_.front();
        ready_.erase(ready_.begin());
        return true;
    }
    connection = ready_.front();
    ready_.erase(ready_.begin());
    return true;
}
