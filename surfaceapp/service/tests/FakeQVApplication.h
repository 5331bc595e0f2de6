// Test support: the application side of the network service. FakeWorkQueue
// runs posted calls in order on a thread of its own, skips cancelled ones, and
// can be held busy; FakeWorkstations holds workstation contexts that answer as
// told; FakeQVApplication records the focus-change and binding steps.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/TransportTimeouts.h"
#include "platform/KyText.h"
#include "surfaceapp/service/include/QVApplication.h"

class FakeWorkQueue : public QVWorkQueue {
public:
    explicit FakeWorkQueue(std::string name) : name_(std::move(name)), thread_([this] { Run(); }) {}
    ~FakeWorkQueue() override
    {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            stop_ = true;
            held_ = false;
        }
        changed_.notify_all();
        thread_.join();
    }

    int32_t Post(std::function<void()> call) override
    {
        std::lock_guard<std::mutex> hold(mutex_);
        const int32_t sequence = next_++;
        pending_.push_back({sequence, std::move(call), false});
        changed_.notify_all();
        return sequence;
    }
    void Cancel(int32_t sequence) override
    {
        std::lock_guard<std::mutex> hold(mutex_);
        for (Command& command : pending_) {
            if (command.sequence == sequence)
                command.cancelled = true;
        }
    }
    void WaitFor(int32_t sequence) override
    {
        std::unique_lock<std::mutex> hold(mutex_);
        changed_.wait(hold, [&] { return finished_ >= sequence; });
    }

    // Keeps the thread busy in a command until Release.
    void Hold()
    {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            held_ = true;
        }
        const int32_t sequence = Post([this] {
            std::unique_lock<std::mutex> hold(mutex_);
            running_ = true;
            changed_.notify_all();
            changed_.wait(hold, [this] { return !held_; });
        });
        std::unique_lock<std::mutex> hold(mutex_);
        changed_.wait(hold, [&] { return running_ || finished_ >= sequence; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> hold(mutex_);
        held_ = false;
        changed_.notify_all();
    }
    // Waits until everything posted so far has run or been skipped.
    void Drain()
    {
        WaitFor(Post([] {}));
    }

    const std::string& Name() const { return name_; }
    // Commands skipped because they were cancelled.
    int Skipped()
    {
        std::lock_guard<std::mutex> hold(mutex_);
        return skipped_;
    }

private:
    struct Command {
        int32_t sequence;
        std::function<void()> call;
        bool cancelled;
    };

    void Run()
    {
        std::unique_lock<std::mutex> hold(mutex_);
        for (;;) {
            changed_.wait(hold, [this] { return stop_ || !pending_.empty(); });
            if (stop_)
                return;
            Command command = std::move(pending_.front());
            pending_.pop_front();
            if (command.cancelled) {
                ++skipped_;
            } else {
                hold.unlock();
                command.call();
                hold.lock();
            }
            finished_ = command.sequence;
            running_ = false;
            changed_.notify_all();
        }
    }

    const std::string name_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Command> pending_;
    int32_t next_ = 0;
    int32_t finished_ = -1;
    int skipped_ = 0;
    bool held_ = false;
    bool running_ = false;
    bool stop_ = false;
    std::thread thread_;
};

// Records every step as a text, in order, under its own lock.
class StepLog {
public:
    void Add(const std::string& step)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        steps_.push_back(step);
    }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> hold(mutex_);
        std::vector<std::string> steps;
        steps.swap(steps_);
        return steps;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> steps_;
};

// A workstation that answers as told and logs the calls it gets, each with the
// short-receive time-out the calling thread had ("Bind 333").
class FakeWorkstation : public QVWorkstationContext {
public:
    FakeWorkstation(std::string key, StepLog& log) : key_(std::move(key)), log_(log) {}
    std::string InstanceId() override { return key_; }
    tString HostName() override { return KyWideString("host-" + key_); }
    bool IsConnectedAndBound() override
    {
        Note("IsConnectedAndBound");
        return boundElsewhere;
    }
    bool Bind(const std::string& serviceInstanceName) override
    {
        Note("Bind");
        boundTo = serviceInstanceName;
        return bindAnswer;
    }
    void Unbind() override { Note("Unbind"); }

    bool boundElsewhere = false;
    bool bindAnswer = true;
    std::string boundTo;

private:
    void Note(const char* call)
    {
        log_.Add(key_ + "." + call + " " + std::to_string(KyDOF::GetTimeout(KyDOF::kShortReceiveTimeout)));
    }
    const std::string key_;
    StepLog& log_;
};

class FakeWorkstations : public QVWorkstationList {
public:
    explicit FakeWorkstations(StepLog& log) : log_(log) {}
    QVWorkstationContext* Find(const std::string& key) override { return Get(key); }
    std::string NextKey(const std::string& key) override
    {
        for (size_t i = 0; i < order_.size(); ++i) {
            if (order_[i]->InstanceId() == key)
                return i + 1 < order_.size() ? order_[i + 1]->InstanceId() : std::string();
        }
        return order_.empty() ? std::string() : order_.front()->InstanceId();
    }
    bool Add(const std::string& key) override
    {
        log_.Add("list.Add " + key);
        if (refuseAdd || Get(key) != nullptr)
            return false;
        order_.push_back(std::make_unique<FakeWorkstation>(key, log_));
        return true;
    }
    void Remove(const std::string& key) override
    {
        log_.Add("list.Remove " + key);
        std::erase_if(order_, [&](const auto& w) { return w->InstanceId() == key; });
    }
    FakeWorkstation* Get(const std::string& key)
    {
        for (const auto& w : order_) {
            if (w->InstanceId() == key)
                return w.get();
        }
        return nullptr;
    }

    bool refuseAdd = false;

private:
    StepLog& log_;
    std::vector<std::unique_ptr<FakeWorkstation>> order_;
};

class FakeQVApplication : public QVApplication {
public:
    // One focus-change step as the application heard it.
    struct Step {
        std::string what;  // "changing", "assign", "load", "notify"
        CPendingAppFocus focus;
        std::string file;
        int32_t code = 0;
    };

    std::unique_ptr<QVWorkQueue> StartWorker(const std::string& name) override
    {
        auto queue = std::make_unique<FakeWorkQueue>(name);
        worker = queue.get();
        return queue;
    }
    KyLock& GlobalLock() override { return lock_; }
    bool ReadSetting(int32_t entry, bool& value) override
    {
        std::lock_guard<std::mutex> hold(mutex_);
        settingsRead_.push_back(entry);
        const auto found = settings.find(entry);
        if (found == settings.end())
            return false;
        value = found->second;
        return true;
    }
    void ApplicationChanging() override { Record({"changing", {}, {}, 0}); }
    void AssignFocusedNode(const CPendingAppFocus& focus, const std::string& file) override
    {
        Record({"assign", focus, file, 0});
    }
    void LoadApplicationCommandSet(const CPendingAppFocus& focus, const std::string& file) override
    {
        Record({"load", focus, file, 0});
    }
    void NotifyAllSurfaces(int32_t code) override { Record({"notify", {}, {}, code}); }

    bool HasNodeManager() override { return nodeManager; }
    void DeactivateFocusedNode() override { binding.Add("DeactivateFocusedNode"); }
    void RemoveNodesOfHost(const tString& hostName) override
    {
        binding.Add("RemoveNodesOfHost " + KyNarrowString(hostName));
    }
    void ClearAllNodes() override { binding.Add("ClearAllNodes"); }
    void ReloadCommandSet(int32_t argument) override { binding.Add("ReloadCommandSet " + std::to_string(argument)); }
    void RouteInput(QVWorkstationContext* workstation, bool local) override
    {
        binding.Add(std::string("RouteInput ") + (workstation != nullptr ? workstation->InstanceId() : "none") +
                    (local ? " local" : " remote"));
    }
    void SetCurrentWorkstation(QVWorkstationContext* bound) override
    {
        binding.Add(std::string("Current ") + (bound != nullptr ? bound->InstanceId() : "none"));
    }
    QVWorkstationList& Workstations() override { return workstations; }

    std::vector<Step> Steps()
    {
        std::lock_guard<std::mutex> hold(mutex_);
        return steps_;
    }
    // The settings entries read, in order.
    std::vector<int32_t> SettingsRead()
    {
        std::lock_guard<std::mutex> hold(mutex_);
        return settingsRead_;
    }
    void ClearSteps()
    {
        std::lock_guard<std::mutex> hold(mutex_);
        steps_.clear();
    }

    FakeWorkQueue* worker = nullptr;
    bool nodeManager = true;
    std::map<int32_t, bool> settings;  // set before the service starts
    StepLog binding;
    FakeWorkstations workstations{binding};

private:
    void Record(Step step)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        steps_.push_back(std::move(step));
    }

    KyLock lock_{"QV Remap Lock"};
    std::mutex mutex_;
    std::vector<Step> steps_;
    std::vector<int32_t> settingsRead_;
};
