// What the command-set manager's sources share: the "Default" set's
// record, the join of a folder and a file name, and the test that a
// command-set file can be read.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/QLSLog.h"
#include "surfaceapp/service/include/CAppInfo.h"

namespace QV2UserSupport {

inline const uint8_t* const kTags = QLS::kTags<QLS::kInfo, 128>;
inline const uint8_t* const kErrorTags = QLS::kTags<QLS::kError, 128>;

inline constexpr const char16_t* kDefaultName = u"Default";

inline CAppInfo DefaultRecord()
{
    CAppInfo app;
    app.application = kDefaultName;
    return app;
}

inline std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// A regular file that opens for reading: a folder of the name is none.
inline bool Readable(const std::string& path)
{
    std::error_code ignored;
    return !path.empty() && std::filesystem::is_regular_file(path, ignored) && std::ifstream(path).good();
}

// A command-set file's path without its ".xml".
inline std::string WithoutExtension(const std::string& path)
{
    const size_t dot =
        path.size() >= 4 && path.compare(path.size() - 4, 4, ".xml") == 0 ? path.size() - 4 : path.size();
    return path.substr(0, dot);
}

}  // namespace QV2UserSupport
