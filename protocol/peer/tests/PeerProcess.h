// Test support: a razevpeer process (processor or surface) with its own
// settings folder, driven one command at a time. Every JSON line it prints is
// kept, so that a test can wait for a command's result or for a callback
// that came earlier; Field reads one value of such a line.
#pragma once

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dof_comm/tests/JsonLineField.h"
#include "dof_comm/tests/ProbeProcess.h"

inline long long IntField(const std::string& line, const std::string& key)
{
    return std::atoll(Field(line, key).c_str());
}

class PeerProcess : public ProbeProcess {
public:
    // role: "processor" or "surface"; settingsHome: its DODOREZE_HOME.
    PeerProcess(const char* role, const std::string& settingsHome, const std::vector<std::string>& env = {})
        : ProbeProcess({role}, WithHome(settingsHome, env), RAZEVPEER_PATH, true)
    {
        ready_ = !WaitLine([](const std::string& line) { return Field(line, "kind") == "ready"; }, 10000).empty();
    }

    // Another program that speaks the same lines: program with its
    // arguments (razev_boundary with "peer processor", for one); readyKind:
    // the kind of the line it prints once it is ready.
    PeerProcess(const char* program, const std::vector<std::string>& args, const std::string& settingsHome,
                const std::vector<std::string>& env = {}, const std::string& readyKind = "ready")
        : ProbeProcess(args, WithHome(settingsHome, env), program, true)
    {
        ready_ = !WaitLine([&](const std::string& line) { return Field(line, "kind") == readyKind; }, 10000).empty();
    }

    bool Ready() const { return ready_; }
    // The threads the process runs right now.
    size_t ThreadCount() const
    {
        size_t count = 0;
        std::error_code ignored;
        for (auto it = std::filesystem::directory_iterator("/proc/" + std::to_string(Pid()) + "/task", ignored);
             it != std::filesystem::directory_iterator(); ++it)
            ++count;
        return count;
    }

    // Sends a command; its result line, or empty when none came in time.
    std::string Command(const std::string& command, int milliseconds = 20000)
    {
        const std::string sequence = Send(command);
        return sequence.empty() ? std::string() : Result(sequence, milliseconds);
    }
    // Sends a command without waiting: its sequence number, empty when it
    // could not be written.
    std::string Send(const std::string& command)
    {
        if (!WriteLine(command))
            return {};
        return std::to_string(++sequence_);
    }
    // The result line of the command with that sequence number.
    std::string Result(const std::string& sequence, int milliseconds = 20000)
    {
        return WaitLine(
            [&](const std::string& line) { return Field(line, "kind") == "result" && Field(line, "seq") == sequence; },
            milliseconds);
    }
    // The status of a command's result (-1000 when there was none).
    long long Status(const std::string& command, int milliseconds = 20000)
    {
        const std::string line = Command(command, milliseconds);
        return line.empty() || Field(line, "status").empty() ? -1000 : IntField(line, "status");
    }

    // The first line not taken before that matches, read as long as needed;
    // empty after the deadline. The line is taken. Lines printed already are
    // read even when the time has run out, so that a short wait in a loop
    // still reads the program's output.
    std::string WaitLine(const std::function<bool(const std::string&)>& match, int milliseconds = 20000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (size_t i = 0;; ++i) {
            while (i >= lines_.size()) {
                const auto left =
                    std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                std::string line;
                if (!ReadLine(line, static_cast<int>(std::max<int64_t>(left.count(), 0))))
                    return {};
                lines_.push_back(line);
                taken_.push_back(false);
            }
            if (!taken_[i] && match(lines_[i])) {
                taken_[i] = true;
                return lines_[i];
            }
        }
    }
    // The next client event with that code (of any node).
    std::string WaitEvent(int event, int milliseconds = 20000)
    {
        const std::string code = std::to_string(event);
        return WaitLine(
            [&](const std::string& line) { return Field(line, "kind") == "event" && Field(line, "event") == code; },
            milliseconds);
    }
    // The next callback line of a processor or surface (kind "processor" or
    // "surface") with that code.
    std::string WaitObjectEvent(const std::string& kind, int event, int milliseconds = 20000)
    {
        const std::string code = std::to_string(event);
        return WaitLine(
            [&](const std::string& line) { return Field(line, "kind") == kind && Field(line, "event") == code; },
            milliseconds);
    }
    // Every line so far, taken or not.
    const std::vector<std::string>& Lines() const { return lines_; }

private:
    static std::vector<std::string> WithHome(const std::string& home, std::vector<std::string> env)
    {
        env.push_back("DODOREZE_HOME=" + home);
        return env;
    }

    bool ready_ = false;
    long long sequence_ = 0;
    std::vector<std::string> lines_;
    std::vector<bool> taken_;
};
