/*
 * Thins out the report folder by file name. ReportTime recognises names of the form ReportStem
 * builds, and PruneCrashReports groups the files by their shared stem, orders the groups by the
 * time in the name and removes those past the first keep. It uses the heap and std::filesystem, so
 * it must stay out of the signal path. Errors of the file system calls land in an error_code
 * instead of being thrown.
 */
#include "platform/CrashReportRetention.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string_view>
#include <system_error>
#include <vector>

namespace KyCrash {
namespace {

namespace fs = std::filesystem;

// The time part ("YYYYMMDD-HHMMSS") of a report name of the program, or
// empty when the name is not one: base, '_', the time, '_', the process id,
// then ".log" or ".dmp".
std::string_view ReportTime(std::string_view name, std::string_view base)
{
    constexpr std::string_view kTimePattern = "dddddddd-dddddd";
    if (!name.ends_with(".log") && !name.ends_with(".dmp"))
        return {};
    // A name needs at least 22 characters after the base: '_', 15 for the time, '_', one digit and
    // a 4-character extension. This also makes rest[0] and rest[1] below valid.
    if (name.size() < base.size() + 1 + kTimePattern.size() + 2 + 4 || !name.starts_with(base) ||
        name[base.size()] != '_')
        return {};
    const std::string_view time = name.substr(base.size() + 1, kTimePattern.size());
    // For base "Host", "Host_Tool_20240131-235959_7.log" fails here at the 'T', so programs with a
    // common prefix do not remove each other's reports.
    for (size_t i = 0; i < kTimePattern.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(time[i])) != 0;
        if (kTimePattern[i] == 'd' ? !digit : time[i] != '-')
            return {};
    }
    const std::string_view rest = name.substr(base.size() + 1 + kTimePattern.size());
    if (rest[0] != '_' || !std::isdigit(static_cast<unsigned char>(rest[1])))
        return {};
    return time;
}

}  // namespace

void PruneCrashReports(const std::string& folder, const std::string& baseName, size_t keep)
{
    struct Report {
        std::string time;
        fs::file_time_type written;
        std::vector<fs::path> files;  // the report and its minidump
    };
    std::map<std::string, Report> reports;  // by name without extension
    std::error_code error;
    // If the folder cannot be opened, error is set, the loop body does not run and nothing is
    // removed.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::string_view time = ReportTime(name, baseName);
        if (time.empty() || !it->is_regular_file(error))
            continue;
        // Both extensions are 4 characters long, so a .log and its .dmp share one entry and keep
        // counts reports, not files.
        Report& report = reports[name.substr(0, name.size() - 4)];
        report.time = time;
        report.written = std::max(report.written, it->last_write_time(error));
        report.files.push_back(it->path());
    }
    if (reports.size() <= keep)
        return;
    // The pointers stay valid because the map is not changed from here on.
    std::vector<const Report*> newestFirst;
    for (const auto& [stem, report] : reports)
        newestFirst.push_back(&report);
    std::sort(newestFirst.begin(), newestFirst.end(), [](const Report* a, const Report* b) {
        return a->time != b->time ? a->time > b->time : a->written > b->written;
    });
    for (size_t i = keep; i < newestFirst.size(); ++i) {
        for (const fs::path& file : newestFirst[i]->files)
            fs::remove(file, error);
    }
}

}  // namespace KyCrash
