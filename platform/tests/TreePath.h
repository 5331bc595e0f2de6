// The path of a program or file of the build or source tree, from its path
// relative to the folder of the running program.
#pragma once

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

// A test names the programs and files of the tree it uses by their paths
// from its own program's folder (razev_tree_paths, cmake/RazevTreePaths.cmake),
// so that its object is the same in every clone of the tree and the compiler
// cache serves it to any of them. The answer stays valid for the whole run.
inline const char* RazevTreePath(const char* fromProgram)
{
    static std::mutex lock;
    static std::map<std::string, std::string> resolved;
    const std::lock_guard<std::mutex> hold(lock);
    auto found = resolved.find(fromProgram);
    if (found == resolved.end()) {
        char self[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        const std::filesystem::path program =
            length > 0 ? std::filesystem::path(std::string(self, static_cast<size_t>(length)))
                       : std::filesystem::path();
        const std::filesystem::path path = (program.parent_path() / fromProgram).lexically_normal();
        found = resolved.emplace(fromProgram, path.string()).first;
    }
    return found->second.c_str();
}
