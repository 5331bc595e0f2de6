// CLoggingSettings: the event-logging settings of the "Event Logging
// Options" dialog: this program's ("Surface") and the client applications'
// ("Client") switch, level and categories and the log file's location and
// base name, read from and written to the registry key "Logging", their
// status texts, and this program's own logging set up from them at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class CLoggingSettings {
public:
    // The level choices: "verbose", "normal", "only major events".
    static constexpr std::array<const char*, 3> kLevels{"verbose", "normal", "only major events"};
    // The first level tag each level choice enables.
    static constexpr std::array<int, 3> kFirstLevelTag{1, 3, 4};
    // The level choice of a stored or chosen value: a decimal number from
    // 0 to 2, anything else "normal" (1).
    static int32_t LevelIndex(const std::string& text);
    static int32_t LevelIndex(int32_t index);

    struct Program {
        bool enabled = false;
        int32_t level = 1;
        std::string categories;
    };
    Program surface;
    Program client;
    std::string file;

    // The seven values of the registry; the file, when none is stored, the
    // home folder's "RazevLog".
    void Load();
    void Store() const;
    // This program's logging: the log file opened from the registry, then
    // the level tags from the level's first to 5 and the categories from 7
    // to 255 listed (decimal, comma-separated; others skipped).
    void Apply() const;

    std::string SurfaceStatus() const;
    std::string ClientStatus() const;
};
