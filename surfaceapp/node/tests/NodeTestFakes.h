// Fakes for the node tests: the worker queue 0 with a manager, an
// application node whose answers the test sets (attach statuses,
// processors), processors with attribute tables, and sections that record
// what their node does with them. The protocol library is not loaded, so the
// node's own library calls answer "no library" and change nothing.
#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/KyProcessorBrowser.h"
#include "client/KySurface.h"
#include "platform/KyEvent.h"
#include "platform/KyStringBuilders.h"
#include "surfaceapp/node/CAppNodeLink.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkerThread.h"

namespace NodeTest {

// A shared record of what happened, in order.
class Journal {
public:
    void Add(const std::string& line)
    {
        std::lock_guard<std::mutex> held(mutex_);
        lines_.push_back(line);
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> held(mutex_);
        return lines_;
    }
    // The lines from `from` on that start with one of the prefixes.
    std::vector<std::string> LinesStartingWith(const std::vector<std::string>& prefixes, size_t from = 0)
    {
        std::lock_guard<std::mutex> held(mutex_);
        std::vector<std::string> found;
        for (size_t i = from; i < lines_.size(); ++i)
            for (const std::string& prefix : prefixes)
                if (lines_[i].rfind(prefix, 0) == 0) {
                    found.push_back(lines_[i]);
                    break;
                }
        return found;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> held(mutex_);
        lines_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

class FakeProcessor : public KyProcessorBrowser {
public:
    std::map<uint32_t, int32_t> ints;
    std::map<uint32_t, tString> texts;

    tERR GetAttributeUint32Int32(uint32_t id, int32_t& value, bool, bool) override
    {
        const auto found = ints.find(id);
        if (found == ints.end())
            return kERR_NotFound;
        value = found->second;
        return 0;
    }
    tERR GetAttributeUint32String(uint32_t id, tString& value, bool, bool) override
    {
        const auto found = texts.find(id);
        if (found == texts.end())
            return kERR_NotFound;
        value = found->second;
        return 0;
    }
};

// A processor of the kind with that name; a strip gets a label.
inline std::shared_ptr<FakeProcessor> Processor(int32_t kind, const std::u16string& name)
{
    auto processor = std::make_shared<FakeProcessor>();
    processor->ints[17] = kind;
    processor->texts[4] = name;
    if (kind == 0)
        processor->texts[44] = name;
    return processor;
}

// What the application node answers; shared with the test, which may look
// at it after the node is gone.
struct AppNodeState {
    std::mutex mutex;
    std::deque<tERR> attachAnswers;  // then 0
    bool refuseForever = false;
    std::vector<std::shared_ptr<FakeProcessor>> processors;
    std::vector<std::string> paths;
    tString kindText;  // attribute 4 of the application's node; empty: not found
    std::vector<std::chrono::steady_clock::time_point> attempts;
    std::atomic<int> linksDestroyed{0};
    std::atomic<int> unassigned{0};
    std::atomic<int> surfaceDataAsked{0};

    size_t AttemptCount()
    {
        std::lock_guard<std::mutex> held(mutex);
        return attempts.size();
    }
};

// Adds `count` channel strips "Sa", "Sb", ... numbered 0 to count - 1.
inline void AddChannelStrips(AppNodeState& state, int count)
{
    for (int strip = 0; strip < count; ++strip) {
        std::u16string name = u"S";
        name.push_back(char16_t(u'a' + strip));
        auto processor = Processor(0, name);
        processor->ints[47] = strip;
        state.processors.push_back(processor);
    }
}

class FakeAppNode : public CAppNodeLink {
public:
    explicit FakeAppNode(std::shared_ptr<AppNodeState> state) : state_(std::move(state)) {}
    ~FakeAppNode() override { ++state_->linksDestroyed; }

    tERR AttachAndGetAppset(KyNode&, const char*, const char*, const tString& path) override
    {
        std::lock_guard<std::mutex> held(state_->mutex);
        state_->attempts.push_back(std::chrono::steady_clock::now());
        state_->paths.push_back(KyNarrowFromWString(path));
        if (state_->refuseForever)
            return kERR_AttachWhileFrozen;
        if (state_->attachAnswers.empty())
            return 0;
        const tERR answer = state_->attachAnswers.front();
        state_->attachAnswers.pop_front();
        return answer;
    }
    tERR GetProcessorCount(int32_t& count) override
    {
        count = int32_t(state_->processors.size());
        return 0;
    }
    tERR GetProcessor(int32_t index, CProcessorPtr& processor) override
    {
        if (index < 0 || size_t(index) >= state_->processors.size())
            return kERR_NotFound;
        processor = state_->processors[size_t(index)];
        return 0;
    }
    tERR GetIntAttribute(uint32_t, int32_t&) override { return kERR_NotFound; }
    tERR GetTextAttribute(uint32_t id, tString& value) override
    {
        if (id != 4 || state_->kindText.empty())
            return kERR_NotFound;
        value = state_->kindText;
        return 0;
    }
    tERR UnassignFromNode(const tString&) override
    {
        ++state_->unassigned;
        return 0;
    }
    tERR GetSurfaceData(std::string& bytes) override
    {
        ++state_->surfaceDataAsked;
        bytes.clear();
        return 0;
    }

private:
    std::shared_ptr<AppNodeState> state_;
};

// A section that writes "<name> <what>" lines into the journal.
class FakeSection : public CNodeSection {
public:
    FakeSection(std::string name, Journal& journal) : name_(std::move(name)), journal_(journal) {}
    KySurface& Surface() override { return surface_; }
    tERR AttachProcessor(const std::shared_ptr<KyProcessorBrowser>& processor) override
    {
        tString name;
        processor->GetAttributeUint32String(4, name, false, false);
        journal_.Add(name_ + " attach " + std::string(name.begin(), name.end()));
        return 0;
    }
    void SetEnabled(bool enabled) override { journal_.Add(name_ + (enabled ? " on" : " off")); }
    void Refresh() override {}
    void Select() override { journal_.Add(name_ + " select"); }
    void SetStripPosition(int32_t position) override { position_ = position; }
    // "<name> selectled <channel> strip <position>".
    void RefreshSelectLed(int32_t channel) override
    {
        journal_.Add(name_ + " selectled " + std::to_string(channel) + " strip " + std::to_string(position_));
    }
    // "<name> key <key> down" or "... up".
    void OnTransportKey(int32_t key, bool pressed) override
    {
        journal_.Add(name_ + " key " + std::to_string(key) + (pressed ? " down" : " up"));
    }
    void FlushHeldUpdates() override { journal_.Add(name_ + " flush"); }
    void ReleaseControls() override { journal_.Add(name_ + " release"); }
    // "<name> monitor <id> <delta> <ticks> <accelerated|plain>", "<name>
    // main <delta> <divisor>", "<name> knob <ticks> <divisor>", "<name> push
    // <down|up>".
    void TurnMonitorKnob(int32_t id, int32_t delta, int32_t ticksPerRevolution,
                         NKnobSetWorld::CKnobAccelerationContext* acceleration) override
    {
        journal_.Add(name_ + " monitor " + std::to_string(id) + " " + std::to_string(delta) + " " +
                     std::to_string(ticksPerRevolution) + (acceleration != nullptr ? " accelerated" : " plain"));
    }
    void TurnMonitorMainLevel(int32_t delta, int32_t divisor) override
    {
        journal_.Add(name_ + " main " + std::to_string(delta) + " " + std::to_string(divisor));
    }
    void TurnAssignableKnob(int32_t ticks, int32_t divisor) override
    {
        journal_.Add(name_ + " knob " + std::to_string(ticks) + " " + std::to_string(divisor));
    }
    void PushAssignableKnob(bool pressed) override { journal_.Add(name_ + (pressed ? " push down" : " push up")); }
    // "<name> wheel <delta>", "<name> details <a> <b>", "<name> select
    // <code>"; the function names are the test's.
    void TurnEditWheel(int32_t delta) override { journal_.Add(name_ + " wheel " + std::to_string(delta)); }
    void SetEditWheelDetails(uint16_t a, uint16_t b) override
    {
        journal_.Add(name_ + " details " + std::to_string(a) + " " + std::to_string(b));
    }
    tString GetEditFunctionName(int32_t code) override
    {
        const auto found = functionNames_.find(code);
        return found != functionNames_.end() ? found->second : tString();
    }
    void SelectEditFunction(int32_t code) override { journal_.Add(name_ + " select " + std::to_string(code)); }
    void SetEditFunctionName(int32_t code, const tString& name) { functionNames_[code] = name; }

private:
    KySurface surface_;
    std::string name_;
    Journal& journal_;
    int32_t position_ = -1;
    std::map<int32_t, tString> functionNames_;
};

// Makers of fake sections for the kinds given.
inline CSectionMakers FakeMakers(Journal& journal, const std::vector<CSectionKind>& kinds)
{
    CSectionMakers makers;
    for (const CSectionKind kind : kinds) {
        makers[kind] = [&journal](CKyNodeQV2&, const CSectionRequest& request) {
            return std::make_unique<FakeSection>(request.name, journal);
        };
    }
    return makers;
}

inline CAppInfo App(const std::string& host, const std::u16string& name, uint64_t pid,
                    const std::u16string& instance = u"")
{
    CAppInfo app;
    app.hostName = host;
    app.application = name;
    app.processId = pid;
    app.instance = instance;
    return app;
}

// Runs `call` on the worker thread holding the global application lock and
// waits for it.
inline void RunOnWorker(KyWorkerThread& worker, const std::function<void()>& call)
{
    KyWorkQueue::CommandPtr command = std::make_shared<KyAutoWorkerCommand>([call] {
        KyScopedLock held(KyGlobalAppLock());
        call();
    });
    int32_t seq = -1;
    worker.PostCommand(command, &seq, false);
    worker.WaitForCommand(seq);
}

// The worker queue 0 and a manager, as the application runs them.
class ManagerFixture {
public:
    explicit ManagerFixture(CNodeManagerSettings settings)
    {
        worker_.Start();
        KyWorkQueue::SetQueue(0, &worker_);
        manager_ = std::make_unique<CKyNodeManager>(std::move(settings));
    }
    ~ManagerFixture()
    {
        OnWorker([this] { manager_.reset(); });
        worker_.Stop(false, true);
        KyWorkQueue::SetQueue(0, nullptr);
    }

    CKyNodeManager& Manager() { return *manager_; }
    // Destroys the manager on the worker thread under the global lock.
    void DestroyManager()
    {
        OnWorker([this] { manager_.reset(); });
    }

    // Runs `call` on the worker thread holding the global application lock
    // and waits for it.
    void OnWorker(const std::function<void()>& call) { RunOnWorker(worker_, call); }

    // Assigns the application with a fake node over `state`.
    void Assign(const CAppInfo& app, const std::shared_ptr<AppNodeState>& state)
    {
        OnWorker([&] { manager_->AssignNode(std::make_unique<FakeAppNode>(state), app, 0); });
    }
    // Gives the manager the units, assigns the application and activates
    // its node, which it returns.
    CKyNodeQV2* AssignActive(const CAppInfo& app, const std::shared_ptr<AppNodeState>& state,
                             std::shared_ptr<CUnitChannels> units)
    {
        OnWorker([&] { manager_->SetUnits(std::move(units)); });
        Assign(app, state);
        CKyNodeQV2* node = nullptr;
        OnWorker([&] {
            node = manager_->GetFocusedNode();
            node->Activate();
        });
        return node;
    }

    CKyNodeQV2* NodeOf(int32_t group)
    {
        CKyNodeQV2* node = nullptr;
        OnWorker([&] { node = manager_->GetNodeForSurface(group); });
        return node;
    }

private:
    KyWorkerThread worker_{"QV Worker Thread"};
    std::unique_ptr<CKyNodeManager> manager_;
};

// Raises the node's events in order on a thread of their own, as the
// library does; the result the last one left.
inline int32_t RaiseOnLibraryThread(CKyNodeQV2& node, std::initializer_list<tEVT> events, void* first = nullptr)
{
    int32_t result = -1;
    std::thread([&] {
        for (const tEVT event : events)
            node.OnCallback(event, first, nullptr, nullptr, result);
    }).join();
    return result;
}

// Waits up to `limit` for `done`.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace NodeTest
