// A file's bytes, and the raw replacement of a file that benchmarks of file
// writers compare against.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace Bench {

inline std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Writes text to temp, syncs it and renames it over target.
inline bool RawReplace(const std::string& temp, const std::string& target, const std::string& text)
{
    const int file = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        return false;
    const bool written =
        ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(file) == 0;
    ::close(file);
    return written && std::rename(temp.c_str(), target.c_str()) == 0;
}

}  // namespace Bench
