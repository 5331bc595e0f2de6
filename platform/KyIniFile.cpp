#include "platform/KyIniFile.h"

#include "platform/KyProgramFolder.h"
#include "platform/KyReadFile.h"
#include "platform/KySettingsData.h"
#include "platform/KyText.h"

namespace {

// INI files are a few lines of hand-written text.
constexpr std::size_t kMaxIniSize = 1024 * 1024;

std::string_view Trim(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\r\f\v";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool SameName(std::string_view a, std::string_view b)
{
    const KySettingsNameLess less;
    return !less(a, b) && !less(b, a);
}

// Cuts text to at most max bytes without splitting a UTF-8 sequence.
void Limit(std::string& text, std::size_t max)
{
    text = KyCutUtf8(text, max);
}

}  // namespace

bool KyFindIniValue(std::string_view text, std::string_view section, std::string_view key, std::string& value)
{
    section = Trim(section);
    key = Trim(key);
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    bool inSection = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            inSection = close != std::string_view::npos && SameName(Trim(line.substr(1, close - 1)), section);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos || !SameName(Trim(line.substr(0, equals)), key))
            continue;
        std::string_view found = Trim(line.substr(equals + 1));
        if (found.size() >= 2 && (found.front() == '"' || found.front() == '\'') && found.back() == found.front())
            found = found.substr(1, found.size() - 2);
        value = found;
        return true;
    }
    return false;
}

void KyReadIniString(const std::string& fileName, const std::string& section, const std::string& key,
                     std::string& value)
{
    const std::string folder = KyGetProgramFolderPath();
    std::string text;
    if (!folder.empty() && KyReadWholeFile(folder + fileName, text, kMaxIniSize) == KyReadFileResult::Ok)
        KyFindIniValue(text, section, key, value);
    Limit(value, kKyIniValueMax);
}
