// Test support: process facts of the test's choosing (image names and file
// versions by process id).
#pragma once

#include <map>
#include <string>
#include <utility>

#include "WSProcessFacts.h"

class FakeProcessFacts : public WSProcessFacts {
public:
    struct Process {
        std::u16string image;
        bool hasVersion = false;
        uint32_t major = 0;
        uint32_t minor = 0;
    };
    explicit FakeProcessFacts(std::map<uint64_t, Process> processes = {}) : processes_(std::move(processes)) {}

    std::u16string ImageName(uint64_t processId) override
    {
        const auto found = processes_.find(processId);
        return found == processes_.end() ? std::u16string() : found->second.image;
    }
    bool FileVersion(uint64_t processId, uint32_t& major, uint32_t& minor) override
    {
        const auto found = processes_.find(processId);
        if (found == processes_.end() || !found->second.hasVersion)
            return false;
        major = found->second.major;
        minor = found->second.minor;
        return true;
    }

private:
    std::map<uint64_t, Process> processes_;
};
