// FakeDNSSD: a KyDNSSD for tests. Each operation gets a pipe, so the layer's
// thread really waits on it; the test queues replies, which run when the
// thread calls ProcessResult. It also notes every misuse of a handle: a
// handle ended while its reply runs, or used after it was ended.
#pragma once

#include "framework/KyDNSSD.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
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
        std::deque<std::function<void(KyDNSSDRef)>> pending;
        bool processing = false;
        bool deallocated = false;
        int processed = 0;
    };

    // Decides the result of each call (0: the operation starts).
    std::function<int32_t(Kind kind, const std::string& name)> callResult;
    // Runs inside ProcessResult after the reply handler, before it returns.
    std::function<void(Operation& operation)> afterReply;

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
        return Start(ref, Kind::Register, name, [&](Operation& op) {
            op.flags = flags, op.interfaceIndex = interfaceIndex, op.name = name, op.type = type;
            op.domain = domain, op.port = port, op.txt.assign(txt, txt + txtLength);
            op.registered = handler, op.context = context;
        });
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
        auto reply = std::move(op->pending.front());
        op->pending.pop_front();
        char byte;
        [[maybe_unused]] const ssize_t got = read(op->pipe[0], &byte, 1);
        op->processing = true;
        hold.unlock();
        reply(ref);
        if (afterReply)
            afterReply(*op);
        hold.lock();
        NoteUse(*op);
        op->processing = false;
        ++op->processed;
        m_changed.notify_all();
        return 0;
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
    void Deliver(Operation* op, std::function<void(KyDNSSDRef)> reply)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        op->pending.push_back(std::move(reply));
        const char byte = 1;
        [[maybe_unused]] const ssize_t put = write(op->pipe[1], &byte, 1);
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
        const int32_t result = callResult ? callResult(kind, name) : 0;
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
};
