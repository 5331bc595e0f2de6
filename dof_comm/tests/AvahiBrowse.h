// Test support: what the system's DNS-SD daemon shows of the transport's
// services, read with "avahi-browse -rpt _KyDOF._tcp".
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

// The resolved line ("=;...") of an instance, polled until one appears or the
// deadline passes; empty then. Each avahi-browse is bounded by the time left:
// one that waits on a resolver that never answers must not outlive the
// deadline.
inline std::string AvahiBrowseLine(const std::string& instance, int milliseconds)
{
    std::string escaped;
    for (char c : instance)
        escaped += c == ' ' ? std::string("\\032") : std::string(1, c);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now()) {
        const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count();
        const std::string command =
            "timeout -k 1 " + std::to_string(left / 1000.0) + " avahi-browse -rpt _KyDOF._tcp 2>/dev/null";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr)
            return {};
        char buffer[2048];
        std::string found;
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            const std::string line = buffer;
            if (line.rfind("=;", 0) == 0 && line.find(";" + escaped + ";") != std::string::npos)
                found = line;
        }
        ::pclose(pipe);
        if (!found.empty())
            return found;
    }
    return {};
}
