// RecordingObserver: a node observer for tests that keeps every notice it
// receives, in order, and lets a test wait for them with a deadline.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "dof_comm/NodeObserverInterface.h"
#include "platform/KyText.h"

class RecordingObserver : public DOF_NodeObserver {
public:
    struct Notice {
        bool created = false;
        std::string node;
        std::string host;
        std::string process;
        std::string version;  // empty for NodeDestroyed
        uint64_t processId = 0;
        // "created NODE" or "destroyed NODE".
        std::string Summary() const { return (created ? "created " : "destroyed ") + node; }
    };

    void NodeCreated(const std::string& node, const tString& host, const tString& process, const tString& version,
                     uint64_t processId) override
    {
        Note({true, node, KyNarrowString(host), KyNarrowString(process), KyNarrowString(version), processId});
    }
    void NodeDestroyed(const std::string& node, const tString& host, const tString& process,
                       uint64_t processId) override
    {
        Note({false, node, KyNarrowString(host), KyNarrowString(process), std::string(), processId});
    }

    // The notices so far, once there are at least n or after the deadline.
    std::vector<Notice> Wait(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait_for(hold, limit, [&] { return notices_.size() >= n; });
        return notices_;
    }
    // The notices about one node so far, once there are at least n or after
    // the deadline; every observer of a host hears of all its nodes, also
    // those of tests running beside this one.
    std::vector<Notice> WaitAbout(const std::string& node, size_t n,
                                  std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::vector<Notice> about;
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait_for(hold, limit, [&] {
            about.clear();
            for (const Notice& notice : notices_) {
                if (notice.node == node)
                    about.push_back(notice);
            }
            return about.size() >= n;
        });
        return about;
    }

private:
    void Note(Notice notice)
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            notices_.push_back(std::move(notice));
        }
        changed_.notify_all();
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Notice> notices_;
};
