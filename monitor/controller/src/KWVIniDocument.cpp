#include "KWVIniDocument.h"

#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/KyIniFile.h"
#include "platform/KyReplaceFile.h"

namespace {

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The name of a header line "[name]", or nothing.
std::optional<std::string> HeaderName(const std::string& line)
{
    const std::string text = Trimmed(line);
    if (text.size() < 2 || text.front() != '[' || text.back() != ']')
        return std::nullopt;
    return Trimmed(text.substr(1, text.size() - 2));
}

// The key of a "key=value" line, or nothing.
std::optional<std::string> KeyOf(const std::string& line)
{
    const size_t equals = line.find('=');
    if (equals == std::string::npos || HeaderName(line))
        return std::nullopt;
    return Trimmed(line.substr(0, equals));
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

std::string Formatted(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// At most capacity values of a comma list into destination.
template <typename Value, typename Convert>
bool ReadList(const KWVIniDocument& file, const std::string& section, const std::string& key, Value* destination,
              int capacity, Convert convert)
{
    const std::optional<std::string> text = file.Get(section, key);
    if (!text)
        return false;
    int index = 0;
    for (const std::string& part : Split(*text, ',')) {
        if (index >= capacity)
            break;
        destination[index++] = convert(part);
    }
    return true;
}

}  // namespace

KWVIniDocument KWVIniDocument::Read(const std::string& path)
{
    KWVIniDocument document;
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return document;
    std::ifstream in(path, std::ios::binary);
    if (!S_ISREG(status.st_mode) || static_cast<size_t>(status.st_size) > kLargestFile || !in) {
        document.writable_ = false;
        return document;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        document.lines_.push_back(line);
    }
    return document;
}

bool KWVIniDocument::Write(const std::string& path) const
{
    return writable_ && KyReplaceFile(path + ".new", path, Text());
}

std::string KWVIniDocument::Text() const
{
    std::string text;
    for (const std::string& line : lines_)
        text += line + "\n";
    return text;
}

int KWVIniDocument::FindSection(const std::string& section) const
{
    for (size_t k = 0; k < lines_.size(); ++k) {
        const std::optional<std::string> name = HeaderName(lines_[k]);
        if (name && SameName(*name, section))
            return static_cast<int>(k);
    }
    return -1;
}

std::optional<std::string> KWVIniDocument::Get(const std::string& section, const std::string& key) const
{
    std::string value;
    if (!KyFindIniValue(Text(), section, key, value))
        return std::nullopt;
    return value;
}

void KWVIniDocument::Set(const std::string& section, const std::string& key, const std::string& value)
{
    const std::string line = key + "=" + value;
    const int header = FindSection(section);
    if (header < 0) {
        lines_.push_back("[" + section + "]");
        lines_.push_back(line);
        return;
    }
    size_t end = static_cast<size_t>(header) + 1;
    size_t lastKey = static_cast<size_t>(header);
    for (; end < lines_.size() && !HeaderName(lines_[end]); ++end) {
        const std::optional<std::string> name = KeyOf(lines_[end]);
        if (name && SameName(*name, key)) {
            lines_[end] = line;
            return;
        }
        if (name)
            lastKey = end;
    }
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastKey + 1), line);
}

std::vector<std::string> KWVIniDocument::SectionNames() const
{
    std::vector<std::string> names;
    for (const std::string& line : lines_) {
        if (const std::optional<std::string> name = HeaderName(line))
            names.push_back(*name);
    }
    return names;
}

std::string KWVIni::ReadString(const KWVIniDocument& file, const std::string& section, const std::string& key,
                               const std::string& fallback)
{
    return file.Get(section, key).value_or(fallback);
}

int KWVIni::ReadInt(const KWVIniDocument& file, const std::string& section, const std::string& key, int fallback)
{
    const std::optional<std::string> text = file.Get(section, key);
    if (!text)
        return fallback;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text->c_str(), &end, 10);
    if (end == text->c_str() || errno != 0 || value < INT32_MIN || value > INT32_MAX)
        return fallback;
    return static_cast<int>(value);
}

float KWVIni::ReadFloat(const KWVIniDocument& file, const std::string& section, const std::string& key, float fallback)
{
    const std::optional<std::string> text = file.Get(section, key);
    if (!text)
        return fallback;
    char* end = nullptr;
    const float value = std::strtof(text->c_str(), &end);
    return end == text->c_str() || *end != '\0' ? fallback : value;
}

bool KWVIni::ReadIntList(const KWVIniDocument& file, const std::string& section, const std::string& key,
                         int* destination, int capacity)
{
    return ReadList(file, section, key, destination, capacity,
                    [](const std::string& part) { return std::atoi(part.c_str()); });
}

bool KWVIni::ReadFloatList(const KWVIniDocument& file, const std::string& section, const std::string& key,
                           float* destination, int capacity)
{
    return ReadList(file, section, key, destination, capacity,
                    [](const std::string& part) { return std::strtof(part.c_str(), nullptr); });
}

bool KWVIni::ReadStruct(const KWVIniDocument& file, const std::string& section, const std::string& key,
                        void* destination, int size)
{
    const std::optional<std::string> text = file.Get(section, key);
    if (!text || size < 0 || text->size() != static_cast<size_t>(size) * 2 + 2)
        return false;
    std::vector<unsigned char> bytes(static_cast<size_t>(size) + 1);
    for (size_t k = 0; k < bytes.size(); ++k) {
        const std::string pair = text->substr(2 * k, 2);
        char* end = nullptr;
        const unsigned long value = std::strtoul(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2)
            return false;
        bytes[k] = static_cast<unsigned char>(value);
    }
    unsigned sum = 0;
    for (int k = 0; k < size; ++k)
        sum += bytes[static_cast<size_t>(k)];
    if ((sum & 0xFF) != bytes.back())
        return false;
    std::memcpy(destination, bytes.data(), static_cast<size_t>(size));
    return true;
}

void KWVIni::WriteString(KWVIniDocument& file, const std::string& section, const std::string& key,
                         const std::string& value)
{
    file.Set(section, key, value);
}

void KWVIni::WriteInt(KWVIniDocument& file, const std::string& section, const std::string& key, int value)
{
    file.Set(section, key, std::to_string(value));
}

void KWVIni::WriteFloat(KWVIniDocument& file, const std::string& section, const std::string& key, float value)
{
    file.Set(section, key, Formatted("%f", static_cast<double>(value)));
}

bool KWVIni::WriteIntList(KWVIniDocument& file, const std::string& section, const std::string& key, const int* values,
                          int count)
{
    if (count <= 0)
        return false;
    std::string text;
    for (int k = 0; k < count; ++k)
        text += (k == 0 ? "" : ",") + std::to_string(values[k]);
    file.Set(section, key, text);
    return true;
}

void KWVIni::WriteFloatList(KWVIniDocument& file, const std::string& section, const std::string& key,
                            const float* values, int count)
{
    std::string text;
    for (int k = 0; k < count; ++k)
        text += (k == 0 ? "" : ",") + Formatted("%f", static_cast<double>(values[k]));
    file.Set(section, key, text);
}

void KWVIni::WriteStruct(KWVIniDocument& file, const std::string& section, const std::string& key, const void* bytes,
                         int size)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    unsigned sum = 0;
    const auto* in = static_cast<const unsigned char*>(bytes);
    for (int k = 0; k < size; ++k) {
        text += kDigits[in[k] >> 4];
        text += kDigits[in[k] & 0xF];
        sum += in[k];
    }
    text += kDigits[(sum >> 4) & 0xF];
    text += kDigits[sum & 0xF];
    file.Set(section, key, text);
}
