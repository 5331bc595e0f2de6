// FakeDNSSD: a KyDNSSD for tests. Each operation gets a pipe, so the layer's
// thread really waits on it; the test queues replies, which run when the
// thread calls ProcessResult, and can make the daemon go away and come back.
// It also notes every misuse of a handle: a handle ended while its reply
// runs, or used after it was ended.
#pragma once

#include "framework/KyDNSSD.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class FakeDNSSD final : public KyDNSSD {
public:
    enum class Kind { Browse, Resolve, Query, Register };

    struct Operation {
        Kind kind;
        uint32_t flags = 0;
        uint32_t interfaceIndex = 0;
        std::string name;
        std::string type;
        std::string domain;
        uint16_t recordType = 0;
        uint16_t port = 0;
        std::vector<uint8_t> txt;
        KyDNSSDBrowseHandler browse = nullptr;
        KyDNSSDResolveHandler resolve = nullptr;
        KyDNSSDQueryHandler query = nullptr;
        KyDNSSDRegisterHandler registered = nullptr;
        void* context = nullptr;
        int pipe[2] = {-1, -1};
        // Each reply with what ProcessResult returns after running it.
        std::deque<std::pair<std::function<void(KyDNSSDRef)>, int32_t>> pending;
        bool processing = false;
        bool deallocated = false;
        int processed = 0;
    };

    using CallResult = std::function<int32_t(Kind kind, const std::string& name)>;
    using AfterReply = std::function<void(Operation& operation)>;

    // Decides the result of each call (0: the operation starts).
    void SetCallResult(CallResult decide)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_callResult = std::move(decide);
    }
    // Every registration started from now on is confirmed under the name it
    // asked for, as a daemon with no rival on the link does.
    void SetConfirmRegistrations(bool confirm)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_confirmRegistrations = confirm;
    }
    // An operation's TXT record as it stands: UpdateTXT may rewrite it on
    // another thread.
    std::vector<uint8_t> TXTOf(const Operation& operation)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return operation.txt;
    }
    // Runs inside ProcessResult after the reply handler, before it returns.
    void SetAfterReply(AfterReply after)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_afterReply = std::move(after);
    }

    // How the library tells that the daemon went away.
    enum class Loss {
        kErrorReply,    // each operation gets a reply with the error
        kProcessError,  // ProcessResult of each operation returns the error
        kHangUp,        // each operation's socket is closed on the far side
    };

    ~FakeDNSSD() override
    {
        for (auto& operation : m_operations) {
            close(operation->pipe[0]);
            close(operation->pipe[1]);
        }
    }

    static KyDNSSDRef Ref(Operation* operation) { return reinterpret_cast<KyDNSSDRef>(operation); }
    static Operation* Of(KyDNSSDRef ref) { return reinterpret_cast<Operation*>(ref); }

    int32_t Browse(KyDNSSDRef& ref, uint32_t flags, uint32_t interfaceIndex, const std::string& type,
                   const std::string& domain, KyDNSSDBrowseHandler handler, void* context) override
    {
        return Start(ref, Kind::Browse, type, [&](Operation& op) {
            op.flags = flags, op.interfaceIndex = interfaceIndex, op.type = type, op.domain = domain;
            op.browse = handler, op.context = context;
        });
    }
    int32_t Resolve(KyDNSSDRef& ref, uint32_t flags, uint32_t interfaceIndex, const std::string& name,
                    const std::string& type, const std::string& domain, KyDNSSDResolveHandler handler,
                    void* context) override
    {
        return Start(ref, Kind::Resolve, name, [&](Operation& op) {
            op.flags = flags, op.interfaceIndex = interfaceIndex, op.name = name, op.type = type;
            op.domain = domain, op.resolve = handler, op.context = context;
        });
    }
    int32_t QueryRecord(KyDNSSDRef& ref, uint32_t flags, uint32_t interfaceIndex, const std::string& name,
                        uint16_t recordType, uint16_t, KyDNSSDQueryHandler handler, void* context) override
    {
        return Start(ref, Kind::Query, name, [&](Operation& op) {
            op.flags = flags, op.interfaceIndex = interfaceIndex, op.name = name, op.recordType = recordType;
            op.query = handler, op.context = context;
        });
    }
    int32_t Register(KyDNSSDRef& ref, uint32_t flags, uint32_t interfaceIndex, const std::string& name,
                     const std::string& type, const std::string& domain, uint16_t port, uint16_t txtLength,
                     const uint8_t* txt, KyDNSSDRegisterHandler handler, void* context) override
    {
        const int32_t result = Start(ref, Kind::Register, name, [&](Operation& op) {
            op.flags = flags, op.interfaceIndex = interfaceIndex, op.name = name, op.type = type;
            op.domain = domain, op.port = port, op.txt.assign(txt, txt + txtLength);
            op.registered = handler, op.context = context;
        });
        Operation* confirmed = nullptr;
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            if (result == 0 && m_confirmRegistrations)
                confirmed = Of(ref);
        }
        if (confirmed != nullptr)
            DeliverRegister(confirmed, name);
        return result;
    }
    int32_t UpdateTXT(KyDNSSDRef ref, uint16_t txtLength, const uint8_t* txt) override
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        Operation* op = Of(ref);
        NoteUse(*op);
        op->txt.assign(txt, txt + txtLength);
        return 0;
    }
    int SocketOf(KyDNSSDRef ref) override
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        Operation* op = Of(ref);
        NoteUse(*op);
        return op->pipe[0];
    }
    int32_t ProcessResult(KyDNSSDRef ref) override
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        Operation* op = Of(ref);
        NoteUse(*op);
        if (op->pending.empty())
            return 0;
        auto [reply, result] = std::move(op->pending.front());
        op->pending.pop_front();
        char byte;
        [[maybe_unused]] const ssize_t got = read(op->pipe[0], &byte, 1);
        op->processing = true;
        const AfterReply after = m_afterReply;
        hold.unlock();
        reply(ref);
        if (after)
            after(*op);
        hold.lock();
        NoteUse(*op);
        op->processing = false;
        ++op->processed;
        m_changed.notify_all();
        return result;
    }
    void Deallocate(KyDNSSDRef ref) override
    {
        if (ref == nullptr)
            return;
        std::lock_guard<std::mutex> hold(m_mutex);
        Operation* op = Of(ref);
        NoteUse(*op);
        if (op->processing)
            ++m_misuses;
        op->deallocated = true;
        m_changed.notify_all();
    }

    // ---- for the test

    // Queues a reply for the operation; the layer's thread runs it.
    void Deliver(Operation* op, std::function<void(KyDNSSDRef)> reply, int32_t processResult = 0)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        op->pending.emplace_back(std::move(reply), processResult);
        const char byte = 1;
        [[maybe_unused]] const ssize_t put = write(op->pipe[1], &byte, 1);
    }
    // A reply of the operation's own kind that carries only the error.
    void DeliverError(Operation* op, int32_t error)
    {
        Deliver(op, [op, error](KyDNSSDRef ref) {
            switch (op->kind) {
                case Kind::Browse:
                    op->browse(ref, KyDNSSDBrowseReply{0, 0, error}, op->context);
                    break;
                case Kind::Resolve:
                    op->resolve(ref, KyDNSSDResolveReply{0, 0, error}, op->context);
                    break;
                case Kind::Query:
                    op->query(ref, KyDNSSDQueryReply{0, 0, error}, op->context);
                    break;
                case Kind::Register:
                    op->registered(ref, KyDNSSDRegisterReply{0, error}, op->context);
                    break;
            }
        });
    }

    // The daemon goes away: every operation still running learns it the way
    // given, and every call fails with error until RestoreDaemon.
    void LoseDaemon(Loss how, int32_t error = kKyDNSSDErrUnknown)
    {
        std::vector<Operation*> live;
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            m_daemonError = error;
            for (auto& op : m_operations) {
                if (!op->deallocated)
                    live.push_back(op.get());
            }
        }
        for (Operation* op : live) {
            if (how == Loss::kErrorReply) {
                DeliverError(op, error);
            } else if (how == Loss::kProcessError) {
                Deliver(
                    op, [](KyDNSSDRef) {}, error);
            } else {
                std::lock_guard<std::mutex> hold(m_mutex);
                close(op->pipe[1]);
                op->pipe[1] = -1;
            }
        }
    }
    void RestoreDaemon()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_daemonError = 0;
    }
    // Operations not yet ended, of a kind.
    std::vector<Operation*> Live(Kind kind)
    {
        std::vector<Operation*> live;
        for (Operation* op : Operations(kind)) {
            if (!IsDeallocated(op))
                live.push_back(op);
        }
        return live;
    }
    void DeliverBrowse(Operation* op, uint32_t flags, uint32_t interfaceIndex, std::string name,
                       std::string type = "_KyDOF._tcp.", std::string domain = "local.", int32_t error = 0)
    {
        Deliver(op, [=](KyDNSSDRef ref) {
            KyDNSSDBrowseReply reply{flags, interfaceIndex, error, name.c_str(), type.c_str(), domain.c_str()};
            op->browse(ref, reply, op->context);
        });
    }
    void DeliverResolve(Operation* op, std::string fullName, std::string host, uint16_t networkPort,
                        std::vector<uint8_t> txt, int32_t error = 0)
    {
        Deliver(op, [=](KyDNSSDRef ref) {
            KyDNSSDResolveReply reply{0,
                                      op->interfaceIndex,
                                      error,
                                      fullName.c_str(),
                                      host.c_str(),
                                      networkPort,
                                      static_cast<uint16_t>(txt.size()),
                                      txt.data()};
            op->resolve(ref, reply, op->context);
        });
    }
    void DeliverQuery(Operation* op, uint32_t flags, uint16_t recordType, std::vector<uint8_t> data, int32_t error = 0)
    {
        Deliver(op, [=](KyDNSSDRef ref) {
            KyDNSSDQueryReply reply{flags,
                                    0,
                                    error,
                                    op->name.c_str(),
                                    recordType,
                                    kKyDNSSDClassIN,
                                    static_cast<uint16_t>(data.size()),
                                    data.data(),
                                    120};
            op->query(ref, reply, op->context);
        });
    }
    void DeliverRegister(Operation* op, std::string name, int32_t error = 0)
    {
        Deliver(op, [=](KyDNSSDRef ref) {
            KyDNSSDRegisterReply reply{0, error, name.c_str(), op->type.c_str(), "local."};
            op->registered(ref, reply, op->context);
        });
    }

    // Waits until every queued reply of op has run (false at the deadline).
    bool WaitProcessed(Operation* op, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, limit, [op] { return op->pending.empty() && !op->processing; });
    }
    bool WaitDeallocated(Operation* op, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, limit, [op] { return op->deallocated; });
    }

    // Waits until count operations of the kind have been started.
    bool WaitStarted(Kind kind, size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, limit, [&] {
            return static_cast<size_t>(std::count_if(m_operations.begin(), m_operations.end(),
                                                     [kind](const auto& op) { return op->kind == kind; })) >= count;
        });
    }
    // Waits until count calls have failed because the daemon was away.
    bool WaitRefusedCalls(int count, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, limit, [&] { return m_refusedCalls >= count; });
    }

    // Operations of a kind in the order they were started (never freed).
    std::vector<Operation*> Operations(Kind kind)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        std::vector<Operation*> found;
        for (auto& op : m_operations) {
            if (op->kind == kind)
                found.push_back(op.get());
        }
        return found;
    }
    Operation* Last(Kind kind)
    {
        auto all = Operations(kind);
        return all.empty() ? nullptr : all.back();
    }
    bool IsDeallocated(Operation* op)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return op->deallocated;
    }
    // Handles ended while their reply ran, or used after they were ended.
    int Misuses()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_misuses;
    }

private:
    template <typename Fill>
    int32_t Start(KyDNSSDRef& ref, Kind kind, const std::string& name, Fill fill)
    {
        ref = nullptr;
        CallResult decide;
        int32_t result = 0;
        {
            std::lock_guard<std::mutex> hold(m_mutex);
            decide = m_callResult;
            result = m_daemonError;
            if (result != 0) {
                ++m_refusedCalls;
                m_changed.notify_all();
            }
        }
        if (result == 0 && decide)
            result = decide(kind, name);
        if (result != 0)
            return result;
        auto op = std::make_unique<Operation>();
        op->kind = kind;
        fill(*op);
        if (pipe2(op->pipe, O_NONBLOCK | O_CLOEXEC) != 0)
            return kKyDNSSDErrUnknown;
        std::lock_guard<std::mutex> hold(m_mutex);
        ref = Ref(op.get());
        m_operations.push_back(std::move(op));
        m_changed.notify_all();
        return 0;
    }
    void NoteUse(const Operation& op)
    {
        if (op.deallocated)
            ++m_misuses;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<Operation>> m_operations;
    int m_misuses = 0;
    CallResult m_callResult;
    AfterReply m_afterReply;
    bool m_confirmRegistrations = false;
    int32_t m_daemonError = 0;  // calls fail with it while the daemon is away
    int m_refusedCalls = 0;
};
