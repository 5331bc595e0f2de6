// Test support: what the namespace's DNS-SD daemon shows of a service type,
// read with "avahi-browse -rpt".
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

// The resolved records ("=;interface;protocol;name;type;domain;...") of one
// "avahi-browse -rpt TYPE", which ends once the daemon's cache is listed.
// It is bounded by the time given: one that waits on a resolver that never
// answers must not outlive its caller's deadline.
inline std::vector<std::string> AvahiResolvedLines(const std::string& type, long long milliseconds)
{
    std::vector<std::string> lines;
    if (milliseconds <= 0)
        return lines;
    const std::string command = "timeout -k 1 " + std::to_string(static_cast<double>(milliseconds) / 1000.0) +
                                " avahi-browse -rpt " + type + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return lines;
    std::string line;
    char buffer[2048];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        line += buffer;
        if (line.empty() || line.back() != '\n')
            continue;
        if (line.rfind("=;", 0) == 0)
            lines.push_back(line);
        line.clear();
    }
    ::pclose(pipe);
    return lines;
}

// The first resolved record of TYPE that `wanted` accepts, browsed again
// until one appears or the time given has passed; empty then.
template <class Wanted>
std::string AvahiWaitForLine(const std::string& type, long long milliseconds, Wanted wanted)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (auto now = Clock::now(); now < deadline; now = Clock::now()) {
        const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        for (const std::string& line : AvahiResolvedLines(type, left)) {
            if (wanted(line))
                return line;
        }
    }
    return {};
}

// An instance name as avahi-browse -p prints it: a space as \032.
inline std::string AvahiEscaped(const std::string& instance)
{
    std::string escaped;
    for (char c : instance)
        escaped += c == ' ' ? std::string("\\032") : std::string(1, c);
    return escaped;
}

// The instance name of a resolved record, its \DDD escapes undone; empty
// when the record has no name field.
inline std::string AvahiInstanceName(const std::string& line)
{
    size_t at = 0;
    for (int field = 0; field < 3 && at != std::string::npos; ++field)
        at = line.find(';', at + 1);
    const size_t end = at == std::string::npos ? at : line.find(';', at + 1);
    if (end == std::string::npos)
        return {};
    const std::string name = line.substr(at + 1, end - at - 1);
    const auto digit = [&name](size_t i) { return name[i] >= '0' && name[i] <= '9'; };
    std::string text;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && digit(i + 1) && digit(i + 2) && digit(i + 3)) {
            text += static_cast<char>((name[i + 1] - '0') * 100 + (name[i + 2] - '0') * 10 + (name[i + 3] - '0'));
            i += 3;
        } else {
            text += name[i];
        }
    }
    return text;
}

// The resolved record of a transport instance (_KyDOF._tcp), polled until
// one appears or the deadline passes; empty then.
inline std::string AvahiBrowseLine(const std::string& instance, int milliseconds)
{
    const std::string field = ";" + AvahiEscaped(instance) + ";";
    return AvahiWaitForLine("_KyDOF._tcp", milliseconds,
                            [&field](const std::string& line) { return line.find(field) != std::string::npos; });
}
