// Test support: an in-process surface application for the workstation to
// bind, the service "RAZEV_QV" on the generated stub. It answers
// GetSurfaceName with its name (or, told to, not at all) and records every
// call it receives as one line.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "dof_comm/QVNetInterface.h"
#include "platform/KyText.h"

class RecordingHost : public QVNetOperations {
public:
    explicit RecordingHost(std::u16string name) : name_(std::move(name)) {}

    void GetServiceInfo(tString&, tString&, tString&) override { Note("GetServiceInfo"); }
    void GetServiceName(tString& name) override { name = Name(); }
    void GetSurfaceName(tString& name) override
    {
        name = Name();
        Note("GetSurfaceName");
    }
    // The name the host gives from now on.
    void Rename(std::u16string name)
    {
        std::lock_guard<std::mutex> hold(lock_);
        name_ = std::move(name);
    }
    void Ping(bool& alive) override { alive = true; }
    void AppFocusChange(const tString& host, const tString& appSet, uint64_t processId, const std::string& node,
                        int32_t value, const tString& version) override
    {
        Note("AppFocusChange " + KyNarrowString(host) + "|" + KyNarrowString(appSet) + "|" + std::to_string(processId) +
             "|" + node + "|" + std::to_string(value) + "|" + KyNarrowString(version));
    }
    void AssignToRazevNode(const std::string& node, const tString& host, const tString& appSet, int64_t processId,
                           const tString& version) override
    {
        Note("AssignToRazevNode " + node + "|" + KyNarrowString(host) + "|" + KyNarrowString(appSet) + "|" +
             std::to_string(processId) + "|" + KyNarrowString(version));
    }
    void ReleaseRazevNode(const std::string& node, const tString& host, const tString& appSet,
                          int64_t processId) override
    {
        Note("ReleaseRazevNode " + node + "|" + KyNarrowString(host) + "|" + KyNarrowString(appSet) + "|" +
             std::to_string(processId));
    }
    void NodeValue7(const std::string&, const tString&, uint64_t, uint32_t) override {}
    void NodeValue8(const std::string&, const tString&, uint64_t, uint32_t) override {}
    void NodeRecord9(const std::string&, const tString&, uint64_t, int32_t, const QVTypes::tQVNodeRecord&,
                     int32_t) override
    {}
    void NodeFlag10(const std::string&, const tString&, uint64_t, int32_t, uint32_t, bool) override {}
    void NodeFlag11(const std::string&, const tString&, uint64_t, int32_t, int32_t, bool) override {}
    void TextValue12(const tString&, uint32_t, int32_t, bool) override {}

    // The calls whose line starts with the text, once there are count of
    // them (10 s at most).
    std::vector<std::string> WaitFor(const std::string& start, size_t count = 1)
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait_for(hold, std::chrono::seconds(10), [&] { return Matching(start).size() >= count; });
        return Matching(start);
    }
    std::vector<std::string> Calls(const std::string& start)
    {
        std::lock_guard<std::mutex> hold(lock_);
        return Matching(start);
    }

private:
    std::u16string Name()
    {
        std::lock_guard<std::mutex> hold(lock_);
        return name_;
    }
    void Note(const std::string& line)
    {
        std::lock_guard<std::mutex> hold(lock_);
        calls_.push_back(line);
        changed_.notify_all();
    }
    std::vector<std::string> Matching(const std::string& start) const
    {
        std::vector<std::string> found;
        for (const std::string& call : calls_) {
            if (call.rfind(start, 0) == 0)
                found.push_back(call);
        }
        return found;
    }

    std::u16string name_;
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> calls_;
};

// The host's stub, which may be told to leave GetSurfaceName or Ping
// unanswered.
class RecordingHostStub : public SDOF_QV_Net {
public:
    using SDOF_QV_Net::SDOF_QV_Net;
    int32_t Dispatch(KyDOF::RPCPacket& packet) override
    {
        if (withholdName && packet.methodNumber == QVNetMethods::GetSurfaceName::kNumber)
            return KyDOF::kDispatchNoMethod;
        if (packet.methodNumber == QVNetMethods::Ping::kNumber) {
            ++pings;
            if (withholdPing)
                return KyDOF::kDispatchNoMethod;
        }
        return SDOF_QV_Net::Dispatch(packet);
    }
    std::atomic<bool> withholdName{false};
    std::atomic<bool> withholdPing{false};
    std::atomic<int> pings{0};  // the pings that arrived, answered or not
};
