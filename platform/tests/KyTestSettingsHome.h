// Test fixture helper: a fresh temporary settings folder, made the
// configuration folder (DODOREZE_HOME) for as long as the object lives.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <optional>
#include <string>

class KyTestSettingsHome {
public:
    KyTestSettingsHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "kysettings-XXXXXX").string();
        // Without a folder of its own a test would write the user's real settings.
        if (!::mkdtemp(pattern.data())) {
            std::fprintf(stderr, "cannot create a temporary settings folder\n");
            std::abort();
        }
        folder_ = pattern;
        if (const char* old = ::getenv("DODOREZE_HOME"))
            previous_ = old;
        ::setenv("DODOREZE_HOME", folder_.c_str(), 1);
    }
    KyTestSettingsHome(const KyTestSettingsHome&) = delete;
    KyTestSettingsHome& operator=(const KyTestSettingsHome&) = delete;
    ~KyTestSettingsHome()
    {
        if (previous_) {
            ::setenv("DODOREZE_HOME", previous_->c_str(), 1);
        } else {
            ::unsetenv("DODOREZE_HOME");
        }
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }
    const std::string& Folder() const { return folder_; }
    std::string SettingsFile() const { return folder_ + "/Settings.txt"; }

private:
    std::string folder_;
    std::optional<std::string> previous_;
};
