/*
 * Loads, stores and applies the logging settings of two programs, surface and client, which share
 * one file setting. Load fills the fields from the registry and Store writes them back. Apply acts
 * on the surface settings only, turning their level and category list into enabled log tags. It
 * takes the file from the registry, so Store has to run before Apply for a new file to count.
 */
#include "surfaceapp/settings/presenters/CLoggingSettings.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/CKyRegistry.h"
#include "platform/KyLogSetup.h"
#include "platform/QLSLogManager.h"
#include "platform/QLSTags.h"

namespace {

const std::vector<std::string> kLoggingKey{"Logging"};
constexpr int kLastLevelTag = 5;

std::string Value(const std::string& name)
{
    return CKyRegistry::FindStringEntry(kLoggingKey, name);
}

// A whole decimal number of the text (blanks around it allowed); false for
// anything else.
bool ReadDecimal(const std::string& text, long& out)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol reports overflow only through errno, so an older error has to be cleared first. With
    // the end checks below, " 12 " gives 12, while "", "12x" and an overflowing number are
    // refused.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin || errno != 0)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0')
        return false;
    out = value;
    return true;
}

void LoadProgram(const std::string& prefix, CLoggingSettings::Program& program)
{
    const std::string enabled = Value(prefix + "Enabled");
    // A missing entry and "0" mean off; any other text, even "no", means on.
    program.enabled = !enabled.empty() && enabled != "0";
    program.level = CLoggingSettings::LevelIndex(Value(prefix + "Level"));
    program.categories = Value(prefix + "Cats");
}

void StoreProgram(const std::string& prefix, const CLoggingSettings::Program& program)
{
    CKyRegistry::AddStringEntry(kLoggingKey, prefix + "Enabled", program.enabled ? "1" : "0");
    // The level goes through LevelIndex again, so an index outside kLevels is written as 1.
    CKyRegistry::AddStringEntry(kLoggingKey, prefix + "Level",
                                std::to_string(CLoggingSettings::LevelIndex(program.level)));
    CKyRegistry::AddStringEntry(kLoggingKey, prefix + "Cats", program.categories);
}

std::string Status(const CLoggingSettings::Program& program, const std::string& file, const char* logged,
                   const char* suffix, const char* none)
{
    return program.enabled ? std::string(logged) + file + suffix : std::string(none);
}

}  // namespace

int32_t CLoggingSettings::LevelIndex(const std::string& text)
{
    long value = 0;
    // Text that is no number, or a number outside kLevels, falls back to 1; "abc" and "-1" both
    // do.
    return ReadDecimal(text, value) && value >= 0 && value < long(kLevels.size()) ? int32_t(value) : 1;
}

int32_t CLoggingSettings::LevelIndex(int32_t index)
{
    return index >= 0 && index < int32_t(kLevels.size()) ? index : 1;
}

void CLoggingSettings::Load()
{
    LoadProgram("Surface", surface);
    LoadProgram("Client", client);
    file = Value("File");
    if (file.empty()) {
        const char* home = std::getenv("HOME");
        file = std::string(home != nullptr ? home : "") + "/RazevLog";
    }
}

void CLoggingSettings::Store() const
{
    StoreProgram("Surface", surface);
    StoreProgram("Client", client);
    CKyRegistry::AddStringEntry(kLoggingKey, "File", file);
}

void CLoggingSettings::Apply() const
{
    // The file and the switch as the registry now says; then the page's own
    // reading of the level and the categories.
    KyLogConfigure("Surface");
    QLS::SetEnabled(surface.enabled);
    // The level tags are switched off first, so that none from an earlier, wider level stays on.
    for (int tag = 0; tag <= kLastLevelTag; ++tag)
        QLS::CLogManager::SetTagEnabled(tag, false);
    // The chosen level names its first tag, and the tags from there to the last level go on: a
    // first tag of 3 enables 3, 4 and 5.
    for (int tag = kFirstLevelTag[size_t(LevelIndex(surface.level))]; tag <= kLastLevelTag; ++tag)
        QLS::CLogManager::SetTagEnabled(tag, true);
    for (int tag = QLS::kLevelCount; tag < QLS::kTagCount; ++tag)
        QLS::CLogManager::SetTagEnabled(tag, false);
    size_t start = 0;
    // The bound includes size() so that the piece after the last comma is read too; start then
    // becomes size() + 1 and ends the loop.
    while (start <= surface.categories.size()) {
        size_t end = surface.categories.find(',', start);
        if (end == std::string::npos)
            end = surface.categories.size();
        long tag = 0;
        // Pieces that are no number are skipped, and a level tag in the list is ignored, so
        // categories cannot change the level set above.
        if (ReadDecimal(surface.categories.substr(start, end - start), tag) && tag >= QLS::kLevelCount &&
            tag < QLS::kTagCount)
            QLS::CLogManager::SetTagEnabled(int(tag), true);
        start = end + 1;
    }
}

std::string CLoggingSettings::SurfaceStatus() const
{
    // The file setting is a prefix: "/tmp/RazevLog" is shown as "/tmp/RazevLogSurface.txt".
    return Status(surface, file, "Surface events will be logged to: ", "Surface.txt",
                  "No Razev surface events will be logged");
}

std::string CLoggingSettings::ClientStatus() const
{
    return Status(client, file, "Client events will be logged to: ", "Client.txt",
                  "No Razev client events will be logged");
}
