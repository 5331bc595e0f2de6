// Test helper: a peer program in a process of its own, fed one command a
// line, whose answers are JSON lines.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "dof_comm/tests/ProbeProcess.h"

// How long a peer's line may take.
constexpr int kLineMs = 30000;

// A program fed one command a line, whose answers are JSON lines.
class LinePeer : public ProbeProcess {
public:
    LinePeer(const std::vector<std::string>& args, const std::vector<std::string>& env, const char* program)
        : ProbeProcess(args, env, program, true)
    {}
    // The result line of the command; empty when none came. Every line
    // printed before it is kept in Seen().
    std::string Command(const std::string& command)
    {
        if (!WriteLine(command))
            return {};
        return Line("\"kind\":\"result\"");
    }
    // The next line that contains part; empty when none came within
    // milliseconds. The time counts for all lines together: a peer that keeps talking about
    // other things does not keep the wait open.
    std::string Line(const std::string& part, int milliseconds = kLineMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        std::string line;
        for (auto left = milliseconds; left > 0 && ReadLine(line, left);
             left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                            .count())) {
            seen_.push_back(line);
            if (line.find(part) != std::string::npos)
                return line;
        }
        return {};
    }
    // A line that contains part: the first of those read so far, else the
    // next one that comes in time; empty when none.
    std::string SeenOrLine(const std::string& part)
    {
        const std::vector<std::string> found = Seen(part);
        return found.empty() ? Line(part) : found.front();
    }
    // The lines read so far that contain part.
    std::vector<std::string> Seen(const std::string& part) const
    {
        std::vector<std::string> found;
        for (const std::string& line : seen_) {
            if (line.find(part) != std::string::npos)
                found.push_back(line);
        }
        return found;
    }

private:
    std::vector<std::string> seen_;
};

// Whether a result line reports success.
inline bool Succeeded(const std::string& result)
{
    return result.find("\"status\":0") != std::string::npos;
}
