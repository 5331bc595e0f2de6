// File format, one record per line (UTF-8 text, LF line ends):
//   ; comment                     (also lines starting with '#', and blank lines)
//   [HKEY_CURRENT_USER\Software\Dodoreze\Logging]   a key, opening its section
//   "ClientEnabled"="1"           a string value of the section's key
//   "Flags"=dword:00000001        a value of another type, kept verbatim
// Inside names, values and key paths every byte below 0x20, 0x7F, '%' and
// (in quoted text) '"' is written as %XX, so that a value may hold line
// ends, quotes, '=' and backslashes. A line that does not parse is skipped;
// value lines under a skipped header are skipped with it.
#include "platform/KySettingsData.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace {

constexpr std::string_view kHeading =
    "; Dodoreze settings. Programs rewrite this file whole: edit it only while none of them runs.\n";

char Lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Which bytes are written as %XX: kInPath marks those of key paths, kInQuotes
// those inside quoted names and values (the same bytes and '"').
constexpr std::uint8_t kInPath = 1;
constexpr std::uint8_t kInQuotes = 2;
constexpr std::array<std::uint8_t, 256> kEscaped = [] {
    std::array<std::uint8_t, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[c] = kInPath | kInQuotes;
    table[0x7F] = table['%'] = kInPath | kInQuotes;
    table['"'] = kInQuotes;
    return table;
}();

std::uint8_t EscapeMask(bool quoted)
{
    return quoted ? kInQuotes : kInPath;
}

// The loops below walk raw pointers and test the table inline: the store is
// re-read and rewritten whole on every change, so these run over every byte
// of the file for each value written.
void AppendEscaped(std::string& out, std::string_view text, bool quoted)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::uint8_t mask = EscapeMask(quoted);
    const char* plain = text.data();  // start of the run of bytes not yet appended
    const char* const end = plain + text.size();
    for (const char* p = plain; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if ((kEscaped[c] & mask) == 0)
            continue;
        out.append(plain, p);
        const char escape[3] = {'%', kHex[c >> 4], kHex[c & 0xF]};
        out.append(escape, sizeof escape);
        plain = p + 1;
    }
    out.append(plain, end);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Undoes AppendEscaped into out; false when a '%' is not followed by two hex
// digits or a byte that must be escaped appears raw. Text without escapes is
// copied once; other text is decoded into a string of its final size.
bool Unescape(std::string_view text, bool quoted, std::string& out)
{
    const std::uint8_t mask = EscapeMask(quoted);
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    std::size_t escapes = 0;
    for (const char* p = begin; p != end; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if ((kEscaped[c] & mask) == 0)
            continue;
        if (c != '%' || end - p < 3 || HexDigit(p[1]) < 0 || HexDigit(p[2]) < 0)
            return false;
        ++escapes;
        p += 2;
    }
    if (escapes == 0) {
        out.assign(begin, end);
        return true;
    }
    out.resize(text.size() - 2 * escapes);
    char* o = out.data();
    for (const char* p = begin; p != end; ++p) {
        if (*p == '%') {
            *o++ = static_cast<char>(HexDigit(p[1]) * 16 + HexDigit(p[2]));
            p += 2;
        } else {
            *o++ = *p;
        }
    }
    return true;
}

// Reads a quoted token at the start of text into out and leaves text after
// the closing quote.
bool TakeQuoted(std::string_view& text, std::string& out)
{
    if (text.empty() || text.front() != '"')
        return false;
    const std::size_t close = text.find('"', 1);
    if (close == std::string_view::npos)
        return false;
    if (!Unescape(text.substr(1, close - 1), true, out))
        return false;
    text.remove_prefix(close + 1);
    return true;
}

struct Header {
    KySettingsRoot root;
    std::string path;
};

std::optional<Header> ParseHeader(std::string_view line)
{
    std::string full;
    if (!Unescape(line.substr(1, line.size() - 2), false, full))
        return std::nullopt;
    for (KySettingsRoot root : {KySettingsRoot::CurrentUser, KySettingsRoot::LocalMachine}) {
        const std::string_view name = KySettingsRootName(root);
        const std::string_view text = full;
        if (text.size() > name.size() && text.substr(0, name.size()) == name && text[name.size()] == '\\') {
            std::string path(text.substr(name.size() + 1));
            if (!KySettingsData::IsValidKeyPath(path))
                return std::nullopt;
            return Header{root, std::move(path)};
        }
    }
    return std::nullopt;
}

// A value of another type is written as it is: it must be non-empty and hold
// nothing that a quoted text would escape (so no '"' and no '%' either).
bool IsPlainValue(std::string_view data)
{
    if (data.empty())
        return false;
    for (const char c : data) {
        if (kEscaped[static_cast<unsigned char>(c)] & kInQuotes)
            return false;
    }
    return true;
}

// Parses a value line into name and value; false when it does not parse.
bool ParseValue(std::string_view line, std::string& name, KySettingsValue& value)
{
    if (!TakeQuoted(line, name) || line.empty() || line.front() != '=')
        return false;
    line.remove_prefix(1);
    if (!line.empty() && line.front() == '"') {
        value.isString = true;
        return TakeQuoted(line, value.data) && line.empty();
    }
    // Another type: kept as written, provided it is plain printable text.
    if (!IsPlainValue(line))
        return false;
    value.isString = false;
    value.data.assign(line);
    return true;
}

}  // namespace

std::string_view KySettingsRootName(KySettingsRoot root)
{
    return root == KySettingsRoot::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

bool KySettingsNameLess::operator()(std::string_view a, std::string_view b) const
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char x = Lower(a[i]);
        const char y = Lower(b[i]);
        if (x != y)
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    return a.size() < b.size();
}

bool KySettingsData::IsValidKeyPath(std::string_view keyPath)
{
    if (keyPath.empty() || keyPath.front() == '\\' || keyPath.back() == '\\')
        return false;
    return keyPath.find("\\\\") == std::string_view::npos;
}

bool KySettingsData::KeyExists(KySettingsRoot root, std::string_view keyPath) const
{
    const Keys& keys = KeysOf(root);
    if (keys.find(keyPath) != keys.end())
        return true;
    // Keys below keyPath sort together right from keyPath + '\'.
    const std::string below = std::string(keyPath) + '\\';
    const auto it = keys.lower_bound(below);
    if (it == keys.end() || it->first.size() <= below.size())
        return false;
    const std::string_view head = std::string_view(it->first).substr(0, below.size());
    const KySettingsNameLess less;
    return !less(head, below) && !less(below, head);
}

const KySettingsValues* KySettingsData::FindKey(KySettingsRoot root, std::string_view keyPath) const
{
    const Keys& keys = KeysOf(root);
    const auto it = keys.find(keyPath);
    return it == keys.end() ? nullptr : &it->second;
}

KySettingsValues& KySettingsData::CreateKey(KySettingsRoot root, std::string_view keyPath)
{
    Keys& keys = KeysOf(root);
    auto it = keys.find(keyPath);
    if (it == keys.end())
        it = keys.emplace(std::string(keyPath), KySettingsValues{}).first;
    return it->second;
}

void KySettingsData::RemoveKey(KySettingsRoot root, std::string_view keyPath)
{
    Keys& keys = KeysOf(root);
    const auto it = keys.find(keyPath);
    if (it != keys.end())
        keys.erase(it);
}

std::vector<std::string> KySettingsData::ChildKeyNames(KySettingsRoot root, std::string_view keyPath) const
{
    std::vector<std::string> names;
    for (const auto& key : KeysOf(root)) {
        const std::string_view text = key.first;
        if (text.size() <= keyPath.size() + 1 || text[keyPath.size()] != '\\')
            continue;
        if (KySettingsNameLess{}(text.substr(0, keyPath.size()), keyPath) ||
            KySettingsNameLess{}(keyPath, text.substr(0, keyPath.size())))
            continue;
        const std::string_view rest = text.substr(keyPath.size() + 1);
        if (rest.find('\\') == std::string_view::npos)
            names.emplace_back(rest);
    }
    return names;
}

KySettingsData KySettingsData::Parse(std::string_view text, std::size_t* skippedLines)
{
    KySettingsData data;
    std::size_t skipped = 0;
    KySettingsValues* section = nullptr;
    std::string name;  // of the value line being read
    KySettingsValue value;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;

        if (line.front() == '[') {
            section = nullptr;
            if (line.size() >= 2 && line.back() == ']') {
                if (auto header = ParseHeader(line))
                    section = &data.CreateKey(header->root, header->path);
            }
            if (!section)
                ++skipped;
            continue;
        }
        if (!section || !ParseValue(line, name, value)) {
            ++skipped;
            continue;
        }
        // Files we write are sorted: appending at the end is then cheap.
        KySettingsValues& values = *section;
        if (values.empty() || KySettingsNameLess{}(values.rbegin()->first, name)) {
            values.emplace_hint(values.end(), std::move(name), std::move(value));
        } else {
            values[std::move(name)] = std::move(value);
        }
    }
    if (skippedLines)
        *skippedLines = skipped;
    return data;
}

bool KySettingsData::ReadsBackUnchanged() const
{
    for (KySettingsRoot root : {KySettingsRoot::CurrentUser, KySettingsRoot::LocalMachine}) {
        for (const auto& [path, values] : KeysOf(root)) {
            if (!IsValidKeyPath(path))
                return false;
            for (const auto& [name, value] : values) {
                if (!value.isString && !IsPlainValue(value.data))
                    return false;
            }
        }
    }
    return true;
}

std::string KySettingsData::Serialize() const
{
    std::string out;
    Serialize(out);
    return out;
}

void KySettingsData::Serialize(std::string& out) const
{
    // At most one allocation for the usual file: every byte once, escapes aside.
    std::size_t size = kHeading.size();
    for (KySettingsRoot root : {KySettingsRoot::CurrentUser, KySettingsRoot::LocalMachine}) {
        for (const auto& [path, values] : KeysOf(root)) {
            size += KySettingsRootName(root).size() + path.size() + 4;
            for (const auto& [name, value] : values)
                size += name.size() + value.data.size() + 6;
        }
    }
    out.clear();
    out.reserve(size + size / 8);
    out += kHeading;
    for (KySettingsRoot root : {KySettingsRoot::CurrentUser, KySettingsRoot::LocalMachine}) {
        for (const auto& [path, values] : KeysOf(root)) {
            out += '[';
            out += KySettingsRootName(root);
            out += '\\';
            AppendEscaped(out, path, false);
            out += "]\n";
            for (const auto& [name, value] : values) {
                out += '"';
                AppendEscaped(out, name, true);
                out += "\"=";
                if (value.isString) {
                    out += '"';
                    AppendEscaped(out, value.data, true);
                    out += '"';
                } else {
                    out += value.data;
                }
                out += '\n';
            }
        }
    }
}
