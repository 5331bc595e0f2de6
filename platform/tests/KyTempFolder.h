// Test helper: a folder of its own under the temporary folder, removed with
// everything in it when the object goes. Path() is empty when it could not
// be made.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

class KyTempFolder {
public:
    // prefix names the folder ("<prefix>XXXXXX"), so that a leftover shows
    // whose it was.
    explicit KyTempFolder(const char* prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~KyTempFolder()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    KyTempFolder(const KyTempFolder&) = delete;
    KyTempFolder& operator=(const KyTempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};
