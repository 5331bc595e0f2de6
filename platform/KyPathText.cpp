#include "platform/KyPathText.h"

#include <locale>
#include <sstream>

std::vector<std::string> KySplitText(std::string_view text, std::string_view separator)
{
    std::vector<std::string> pieces;
    if (separator.empty()) {
        if (!text.empty())
            pieces.emplace_back(text);
        return pieces;
    }
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(separator, start)) != std::string_view::npos;
         start = found + separator.size()) {
        pieces.emplace_back(text.substr(start, found - start));
    }
    if (start < text.size())
        pieces.emplace_back(text.substr(start));
    return pieces;
}

void KyJoinRegistryPath(const std::vector<std::string>& parts, std::string& text)
{
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += '\\';
        text += parts[i];
    }
}

void KyFormatInteger(int32_t value, std::string& text, int base, int precision)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream.precision(precision);
    if (base == 8) {
        stream << std::oct;
    } else if (base == 16) {
        stream << std::hex;
    }
    stream << value;
    text = stream.str();
}
