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
#include <optional>

namespace {

constexpr std::string_view kHeading =
    "; Dodoreze settings. Programs rewrite this file whole: edit it only while none of them runs.\n";

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool NeedsEscape(unsigned char c, bool quoted) {
    return c < 0x20 || c == 0x7F || c == '%' || (quoted && c == '"');
}

void AppendEscaped(std::string& out, std::string_view text, bool quoted) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::size_t plain = 0;  // start of the run of bytes not yet appended
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!NeedsEscape(c, quoted)) continue;
        out.append(text, plain, i - plain);
        const char escape[3] = {'%', kHex[c >> 4], kHex[c & 0xF]};
        out.append(escape, sizeof escape);
        plain = i + 1;
    }
    out.append(text, plain, text.size() - plain);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Undoes AppendEscaped; nothing when a '%' is not followed by two hex digits
// or a byte that must be escaped appears raw.
std::optional<std::string> Unescape(std::string_view text, bool quoted) {
    std::string out;
    std::size_t plain = 0;  // start of the run of bytes not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c != '%') {
            if (NeedsEscape(c, quoted)) return std::nullopt;
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = HexDigit(text[i + 1]);
        const int lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.append(text, plain, i - plain);
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        plain = i + 1;
    }
    out.append(text, plain, text.size() - plain);
    return out;
}

// Reads a quoted token at the start of text; returns its unescaped content
// and leaves text after the closing quote.
std::optional<std::string> TakeQuoted(std::string_view& text) {
    if (text.empty() || text.front() != '"') return std::nullopt;
    const std::size_t close = text.find('"', 1);
    if (close == std::string_view::npos) return std::nullopt;
    auto content = Unescape(text.substr(1, close - 1), true);
    text.remove_prefix(close + 1);
    return content;
}

struct Header {
    KySettingsRoot root;
    std::string path;
};

std::optional<Header> ParseHeader(std::string_view line) {
    auto full = Unescape(line.substr(1, line.size() - 2), false);
    if (!full) return std::nullopt;
    for (KySettingsRoot root : {KySettingsRoot::CurrentUser, KySettingsRoot::LocalMachine}) {
        const std::string_view name = KySettingsRootName(root);
        const std::string_view text = *full;
        if (text.size() > name.size() && text.substr(0, name.size()) == name && text[name.size()] == '\\') {
            std::string path(text.substr(name.size() + 1));
            if (!KySettingsData::IsValidKeyPath(path)) return std::nullopt;
            return Header{root, std::move(path)};
        }
    }
    return std::nullopt;
}

std::optional<std::pair<std::string, KySettingsValue>> ParseValue(std::string_view line) {
    auto name = TakeQuoted(line);
    if (!name || line.empty() || line.front() != '=') return std::nullopt;
    line.remove_prefix(1);
    if (!line.empty() && line.front() == '"') {
        auto data = TakeQuoted(line);
        if (!data || !line.empty()) return std::nullopt;
        return std::pair{std::move(*name), KySettingsValue{true, std::move(*data)}};
    }
    // Another type: kept as written, provided it is plain printable text.
    if (line.empty() || line.find('"') != std::string_view::npos) return std::nullopt;
    auto raw = Unescape(line, true);
    if (!raw || *raw != line) return std::nullopt;
    return std::pair{std::move(*name), KySettingsValue{false, std::string(line)}};
}

}  // namespace

std::string_view KySettingsRootName(KySettingsRoot root) {
    return root == KySettingsRoot::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

bool KySettingsNameLess::operator()(std::string_view a, std::string_view b) const {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char x = Lower(a[i]);
        const char y = Lower(b[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    return a.size() < b.size();
}

bool KySettingsData::IsValidKeyPath(std::string_view keyPath) {
    if (keyPath.empty() || keyPath.front() == '\\' || keyPath.back() == '\\') return false;
    return keyPath.find("\\\\") == std::string_view::npos;
}

bool KySettingsData::KeyExists(KySettingsRoot root, std::string_view keyPath) const {
    const Keys& keys = KeysOf(root);
    if (keys.find(keyPath) != keys.end()) return true;
    // Keys below keyPath sort together right from keyPath + '\'.
    const std::string below = std::string(keyPath) + '\\';
    const auto it = keys.lower_bound(below);
    if (it == keys.end() || it->first.size() <= below.size()) return false;
    const std::string_view head = std::string_view(it->first).substr(0, below.size());
    const KySettingsNameLess less;
    return !less(head, below) && !less(below, head);
}

const KySettingsValues* KySettingsData::FindKey(KySettingsRoot root, std::string_view keyPath) const {
    const Keys& keys = KeysOf(root);
    const auto it = keys.find(keyPath);
    return it == keys.end() ? nullptr : &it->second;
}

KySettingsValues& KySettingsData::CreateKey(KySettingsRoot root, std::string_view keyPath) {
    Keys& keys = KeysOf(root);
    auto it = keys.find(keyPath);
    if (it == keys.end()) it = keys.emplace(std::string(keyPath), KySettingsValues{}).first;
    return it->second;
}

KySettingsData KySettingsData::Parse(std::string_view text, std::size_t* skippedLines) {
    KySettingsData data;
    std::size_t skipped = 0;
    KySettingsValues* section = nullptr;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;

        if (line.front() == '[') {
            section = nullptr;
            if (line.size() >= 2 && line.back() == ']') {
                if (auto header = ParseHeader(line)) section = &data.CreateKey(header->root, header->path);
            }
            if (!section) ++skipped;
            continue;
        }
        auto value = section ? ParseValue(line) : std::nullopt;
        if (!value) {
            ++skipped;
            continue;
        }
        // Files we write are sorted: appending at the end is then cheap.
        KySettingsValues& values = *section;
        if (values.empty() || KySettingsNameLess{}(values.rbegin()->first, value->first)) {
            values.emplace_hint(values.end(), std::move(value->first), std::move(value->second));
        } else {
            values[std::move(value->first)] = std::move(value->second);
        }
    }
    if (skippedLines) *skippedLines = skipped;
    return data;
}

std::string KySettingsData::Serialize() const {
    std::string out(kHeading);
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
    return out;
}
