#include "surfaceapp/commandsets/CQV_LCDLabel.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <utility>

#include "surfaceapp/commandsets/CModifiable.h"
#include "surfaceapp/commandsets/CommandSetNumbers.h"
#include "surfaceapp/config/CFileFormat.h"

namespace {

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

const char16_t* const kLayoutNames[] = {u"Text", u"TextOverIcon", u"TextUnderIcon", u"Icon"};

// Every from in text replaced by to, the search going on after each
// replacement.
std::u16string ReplaceAll(const std::u16string& text, const std::u16string& from, const std::u16string& to)
{
    std::u16string out;
    size_t at = 0;
    for (size_t found = text.find(from); found != std::u16string::npos; found = text.find(from, at)) {
        out.append(text, at, found - at);
        out += to;
        at = found + from.size();
    }
    out.append(text, at, std::u16string::npos);
    return out;
}

// A decimal floating-point number of ASCII digits, nothing else; false,
// value unchanged, for any other text.
bool ParseFloat(const tString& text, float& value)
{
    std::string narrow;
    for (char16_t c : text) {
        if (c > 0x7F)
            return false;
        narrow.push_back(static_cast<char>(c));
    }
    float read = 0;
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), read);
    if (narrow.empty() || error != std::errc() || end != narrow.data() + narrow.size())
        return false;
    value = read;
    return true;
}

}  // namespace

CQV_LCDLabel::CQV_LCDLabel() = default;

CQV_LCDLabel::CQV_LCDLabel(std::u16string text, float fontSize)
    : fontSize_(fontSize), text_(std::move(text)), written_(true)
{}

CQV_LCDLabel::~CQV_LCDLabel() = default;

std::u16string CQV_LCDLabel::EscapeLineBreaks(const std::u16string& text)
{
    return ReplaceAll(text, u"\r\n", u"\\n");
}

std::u16string CQV_LCDLabel::UnescapeLineBreaks(const std::u16string& text)
{
    return ReplaceAll(text, u"\\n", u"\r\n");
}

int CQV_LCDLabel::Serialize(CFileFormat& writer)
{
    if (!written_)
        return 0;
    CXmlAttributeMap attributes;
    if (!icon_.empty())
        attributes[u"ICON"] = icon_;
    if (!text_.empty())
        attributes[u"NAME"] = EscapeLineBreaks(text_);
    if (!font_.empty())
        attributes[u"FONT"] = font_;
    if (!ownText_)
        attributes[u"NOTEXT"] = tString(1, u'1');
    char size[64];
    std::snprintf(size, sizeof size, "%.4f", static_cast<double>(fontSize_));
    attributes[u"FONTSIZE"] = tString(size, size + std::char_traits<char>::length(size));
    if (layout_ >= kText && layout_ <= kIcon)
        attributes[u"TYPE"] = kLayoutNames[layout_];
    if (customColour_)
        attributes[u"COLOR"] = Hex(GetColourWord());
    // Decimal, as it is read.
    if (dim_ != kDefaultDim)
        attributes[u"DIM"] = Decimal(dim_);
    writer.BeginElement(u"Label", &attributes);
    writer.EndElement();
    return 0;
}

int CQV_LCDLabel::Deserialize(CFileFormat& reader)
{
    CXmlAttributeMap attributes;
    reader.ReadAttributes(attributes);
    written_ = true;
    const auto find = [&attributes](const char16_t* name) -> const tString* {
        const auto found = attributes.find(name);
        return found != attributes.end() ? &found->second : nullptr;
    };
    if (const tString* name = find(u"NAME")) {
        text_ = UnescapeLineBreaks(*name);
        ownText_ = true;
    }
    if (const tString* icon = find(u"ICON"))
        icon_ = *icon;
    layout_ = kText;
    if (const tString* type = find(u"TYPE")) {
        for (int32_t layout = kTextOverIcon; layout <= kIcon; ++layout)
            if (*type == kLayoutNames[layout])
                layout_ = layout;
    }
    if (const tString* font = find(u"FONT"))
        font_ = *font;
    if (const tString* size = find(u"FONTSIZE"))
        ParseFloat(*size, fontSize_);
    if (const tString* colour = find(u"COLOR")) {
        uint32_t word = 0;
        if (ParseHex(*colour, word))
            colour_ = {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
        customColour_ = true;
    }
    if (find(u"NOTEXT") != nullptr)
        ownText_ = false;
    if (const tString* dim = find(u"DIM"))
        ParseDecimal(*dim, dim_);
    return 0;
}

void CQV_LCDLabel::SetText(const std::u16string& text, uint32_t flags)
{
    text_ = text;
    flags_ = flags;
    ownText_ = (flags & kOwnText) != 0;
    if ((flags & kUnmarked) == 0)
        MarkModified();
}

void CQV_LCDLabel::SetFont(std::u16string font)
{
    font_ = std::move(font);
    MarkModified();
}

void CQV_LCDLabel::SetFontSize(float size)
{
    fontSize_ = size;
    MarkModified();
}

void CQV_LCDLabel::SetIcon(std::u16string icon)
{
    icon_ = std::move(icon);
    MarkModified();
}

bool CQV_LCDLabel::SetLayout(int32_t layout)
{
    if (layout < kText || layout > kIcon)
        return false;
    layout_ = layout;
    MarkModified();
    return true;
}

void CQV_LCDLabel::SetDim(int32_t dim)
{
    dim_ = dim;
    MarkModified();
}

void CQV_LCDLabel::SetColour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    colour_ = {red, green, blue, alpha};
    customColour_ = true;
    MarkModified();
}

void CQV_LCDLabel::SetDefaultColour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    colour_ = {red, green, blue, alpha};
    customColour_ = false;
}

uint32_t CQV_LCDLabel::GetColourWord() const
{
    return uint32_t(colour_[3]) << 24 | uint32_t(colour_[2]) << 16 | uint32_t(colour_[1]) << 8 | colour_[0];
}

void CQV_LCDLabel::MarkModified()
{
    if (const auto owner = owner_.lock())
        owner->MarkModified();
}

void CQV_LCDLabel::ResetDefaults()
{
    const CQV_LCDLabel defaults;
    SetFont(defaults.font_);
    SetFontSize(defaults.fontSize_);
    SetDefaultColour(defaults.colour_[0], defaults.colour_[1], defaults.colour_[2], defaults.colour_[3]);
    MarkModified();
    SetDim(kDefaultDim);
    SetText(u"", 0);
    SetIcon(u"");
    SetLayout(kText);
}

std::u16string CQV_LCDLabel::SplitLines(const std::u16string& text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        size_t end = at;
        while (end < text.size() && IsBlank(text[end]))
            ++end;
        size_t breakEnd = end;
        if (end < text.size() && text[end] == u'\n')
            breakEnd = end + 1;
        else if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n')
            breakEnd = end + 2;
        if (breakEnd > end) {
            while (breakEnd < text.size() && IsBlank(text[breakEnd]))
                ++breakEnd;
            end = breakEnd;
        }
        if (end == at) {
            out.push_back(text[at++]);
            continue;
        }
        out += u"\r\n";
        at = end;
    }
    return out;
}
