// Test support: what the system's DNS-SD daemon shows of the transport's
// services, read with "avahi-browse -rpt _KyDOF._tcp".
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

// The resolved line ("=;...") of an instance, polled until one appears or the
// deadline passes; empty then.
inline std::string AvahiBrowseLine(const std::string& instance, int milliseconds)
{
    std::string escaped;
    for (char c : instance)
        escaped += c == ' ' ? std::string("\\032") : std::string(1, c);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
        FILE* pipe = ::popen("avahi-browse -rpt _KyDOF._tcp 2>/dev/null", "r");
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
