#include "surfaceapp/commandsets/CQVKeyCommand.h"

#include <string>
#include <utility>

#include "surfaceapp/commandsets/CCommandHost.h"
#include "surfaceapp/commandsets/CommandSetNumbers.h"
#include "surfaceapp/config/CFileFormat.h"
#include "surfaceapp/runtime/KyPublished.h"

namespace {

struct Modifier {
    const char16_t* attribute;
    uint32_t bit;
};
constexpr Modifier kModifiers[] = {
    {u"LALT", CQVKeyCommand::kLeftAlt},     {u"RALT", CQVKeyCommand::kRightAlt},
    {u"LCTL", CQVKeyCommand::kLeftControl}, {u"RCTL", CQVKeyCommand::kRightControl},
    {u"LSHFT", CQVKeyCommand::kLeftShift},  {u"RSHFT", CQVKeyCommand::kRightShift},
    {u"LWIN", CQVKeyCommand::kLeftWindows}, {u"RWIN", CQVKeyCommand::kRightWindows},
};

struct EscapeKey {
    uint16_t virtualKey;
    bool extended;
};

// The key of a one-letter escape; virtual key 0 for a letter without one.
EscapeKey KeyOfEscape(char16_t c)
{
    switch (c) {
        case u' ':
        case u's':
            return {32, false};
        case u'\\':
            return {220, false};
        case u'b':
            return {8, false};
        case u'd':
            return {40, true};
        case u'e':
            return {27, false};
        case u'h':
            return {36, true};
        case u'i':
            return {45, true};
        case u'k':
            return {13, true};
        case u'l':
            return {37, true};
        case u'n':
            return {13, false};
        case u'r':
            return {39, true};
        case u't':
            return {9, false};
        case u'u':
            return {38, true};
        case u'v':
            return {33, true};
        case u'w':
            return {34, true};
        case u'x':
            return {46, true};
        case u'y':
            return {12, false};
        case u'z':
            return {35, true};
        default:
            return {0, false};
    }
}

// The numeric-pad key of the character after "\p"; virtual key 0 for none.
EscapeKey KeyOfPad(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return {uint16_t(96 + (c - u'0')), false};
    switch (c) {
        case u'*':
            return {106, false};
        case u'+':
            return {107, false};
        case u'-':
            return {109, false};
        case u'.':
            return {110, true};
        case u'/':
            return {111, true};
        case u'=':
            return {12, false};
        case u'e':
            return {13, true};
        default:
            return {0, false};
    }
}

// The numeric-pad text of a key-down event, or null when it is no pad key.
const char16_t* PadText(uint16_t v, bool extended)
{
    static const char16_t* const digits[] = {u"\\p0 ", u"\\p1 ", u"\\p2 ", u"\\p3 ", u"\\p4 ",
                                             u"\\p5 ", u"\\p6 ", u"\\p7 ", u"\\p8 ", u"\\p9 "};
    if (v >= 96 && v <= 105)
        return digits[v - 96];
    switch (v) {
        case 12:
            return u"\\p= ";
        case 106:
            return u"\\p* ";
        case 107:
            return u"\\p+ ";
        case 109:
            return u"\\p- ";
        case 13:
            return extended ? u"\\pe " : nullptr;
        case 110:
            return extended ? u"\\p. " : nullptr;
        case 111:
            return extended ? u"\\p/ " : nullptr;
        default:
            return nullptr;
    }
}

// The escape text of a virtual key, or null for a key written as its character.
const char16_t* EscapeText(uint16_t v)
{
    switch (v) {
        case 8:
            return u"\\b ";
        case 9:
            return u"\\t ";
        case 13:
            return u"\\n ";
        case 27:
            return u"\\e ";
        case 32:
            return u"\\s ";
        case 33:
            return u"\\v ";
        case 34:
            return u"\\w ";
        case 35:
            return u"\\z ";
        case 36:
            return u"\\h ";
        case 37:
            return u"\\l ";
        case 38:
            return u"\\u ";
        case 39:
            return u"\\r ";
        case 40:
            return u"\\d ";
        case 45:
            return u"\\i ";
        case 46:
            return u"\\x ";
        case 220:
            return u"\\\\";
        default:
            return nullptr;
    }
}

}  // namespace

CQVKeyCommand::CQVKeyCommand(uint32_t id, CQVKeyCommandContextCallback* context)
    : CCommand(kKey), id_(id), context_(context)
{
    events_.reserve(8);
}

uint16_t CQVKeyCommand::VirtualKeyOf(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return uint16_t(0x41 + (c - u'a'));
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ')
        return uint16_t(c);
    switch (c) {
        case u')':
            return 0x30;
        case u'!':
            return 0x31;
        case u'@':
            return 0x32;
        case u'#':
            return 0x33;
        case u'$':
            return 0x34;
        case u'%':
            return 0x35;
        case u'^':
            return 0x36;
        case u'&':
            return 0x37;
        case u'*':
            return 0x38;
        case u'(':
            return 0x39;
        case u';':
        case u':':
            return 0xBA;
        case u'=':
        case u'+':
            return 0xBB;
        case u',':
        case u'<':
            return 0xBC;
        case u'-':
        case u'_':
            return 0xBD;
        case u'.':
        case u'>':
            return 0xBE;
        case u'/':
        case u'?':
            return 0xBF;
        case u'`':
        case u'~':
            return 0xC0;
        case u'[':
        case u'{':
            return 0xDB;
        case u'\\':
        case u'|':
            return 0xDC;
        case u']':
        case u'}':
            return 0xDD;
        case u'\'':
        case u'"':
            return 0xDE;
        default:
            return 0xFF;
    }
}

void CQVKeyCommand::SetKeys(const std::u16string& text)
{
    events_.clear();
    std::vector<KeyEvent> pressed;
    const auto press = [&](uint16_t key, uint32_t flags) {
        events_.push_back({flags, 0, 0, key});
        pressed.push_back(events_.back());
    };
    if (modifiers_ & (kLeftAlt | kRightAlt))
        press(0xA4, 0);
    if (modifiers_ & (kLeftControl | kRightControl))
        press(0xA2, 0);
    if (modifiers_ & (kLeftShift | kRightShift))
        press(0xA0, 0);
    if (modifiers_ & kLeftWindows)
        press(0x5B, kExtended);
    if (modifiers_ >= kRightWindows)
        press(0x5C, kExtended);

    const auto key = [this](char16_t character, uint16_t virtualKey, bool extended) {
        const uint32_t flags = extended ? kExtended : 0;
        events_.push_back({flags, 0, character, virtualKey});
        events_.push_back({flags | kKeyUp, 0, character, virtualKey});
    };
    for (size_t at = 0; at < text.size(); ++at) {
        const char16_t c = text[at];
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n')
            continue;
        if (c != u'\\') {
            key(c, VirtualKeyOf(c), false);
            continue;
        }
        if (++at >= text.size())
            break;
        const char16_t escape = text[at];
        if (escape == u'a') {
            if (!events_.empty()) {
                events_.back().pause += 5;
                if ((events_.back().flags & kKeyUp) != 0 && events_.size() >= 2)
                    events_[events_.size() - 2].pause += 5;
            }
        } else if (escape == u'f') {
            uint32_t n = 0;
            size_t digits = 0;
            while (at + 1 < text.size() && text[at + 1] >= u'0' && text[at + 1] <= u'9' && digits < 9) {
                n = n * 10 + uint32_t(text[++at] - u'0');
                ++digits;
            }
            ++at;  // the character after the digits goes with them
            if (n <= 22)
                key(escape, uint16_t(111 + n), false);
        } else if (escape == u'p') {
            if (++at >= text.size())
                break;
            const EscapeKey pad = KeyOfPad(text[at]);
            if (pad.virtualKey != 0)
                key(escape, pad.virtualKey, pad.extended);
        } else if (escape < 32 || escape > 122) {
            key(escape, 0, false);
        } else {
            const EscapeKey found = KeyOfEscape(escape);
            key(escape, found.virtualKey, found.extended);
        }
    }

    for (auto it = pressed.rbegin(); it != pressed.rend(); ++it) {
        const bool windows = it->virtualKey == 0x5B || it->virtualKey == 0x5C;
        events_.push_back({windows ? kExtended | kKeyUp : kKeyUp, 0, 0, it->virtualKey});
    }
}

std::u16string CQVKeyCommand::ToText() const
{
    std::u16string text;
    for (const KeyEvent& event : events_) {
        if ((event.flags & kKeyUp) != 0)
            continue;
        const auto v = uint16_t(event.virtualKey & 0xFF);
        const char16_t* pad = v >= 12 && v <= 111 ? PadText(v, (event.flags & kExtended) != 0) : nullptr;
        if (pad != nullptr) {
            text += pad;
        } else if (v >= 112 && v <= 135) {
            text += u"\\f" + Decimal(int32_t(v) - 111) + u" ";
        } else if (const char16_t* escape = v < 8 || v > 220 ? nullptr : EscapeText(v)) {
            text += escape;
        } else if (event.character != 0) {
            text += event.character;
        }
        for (uint32_t i = 0; event.pause > 0 && i < (event.pause - 1) / 5 + 1; ++i)
            text += u"\\a ";
    }
    return text;
}

int CQVKeyCommand::Serialize(CFileFormat& writer)
{
    CXmlAttributeMap attributes{{u"ID", Decimal(int32_t(id_))}, {u"TYPE", u"Key"}};
    for (const Modifier& modifier : kModifiers)
        if ((modifiers_ & modifier.bit) != 0)
            attributes[modifier.attribute] = u"ON";
    writer.BeginElement(u"Command", &attributes);
    writer.WriteText(XmlText(ToText()));
    writer.EndElement();
    return 0;
}

int CQVKeyCommand::Deserialize(CFileFormat& reader)
{
    const tString& name = reader.GetCurrentName();
    if (name == u"Command") {
        CXmlAttributeMap attributes;
        reader.ReadAttributes(attributes);
        for (const Modifier& modifier : kModifiers) {
            const auto found = attributes.find(modifier.attribute);
            if (found != attributes.end() && found->second == u"ON")
                modifiers_ |= modifier.bit;
        }
        // A reader of elements only brings no text node: the element's text.
        if (tString text; reader.ReadElementText(text))
            SetKeys(text);
    } else if (name == u"#text") {
        XmlText text;
        if (reader.ReadNodeValue(text))
            SetKeys(XmlTextToWString(text));
    }
    return 0;
}

std::shared_ptr<CCommand> CQVKeyCommand::Clone() const
{
    auto clone = std::make_shared<CQVKeyCommand>(id_, context_);
    CopySettings(*clone);
    clone->modifiers_ = modifiers_;
    clone->SetKeys(ToText());
    clone->MarkModified();
    return clone;
}

int CQVKeyCommand::Perform()
{
    const std::shared_ptr<CQVKeyCommandContextCallback> published =
        context_ == nullptr ? CQVKeyCommandContextCallback::Published() : nullptr;
    CQVKeyCommandContextCallback* context = context_ != nullptr ? context_ : published.get();
    CQVKeyCommandContextCallback::CKeySink* sink = context != nullptr ? context->GetKeyInjector() : nullptr;
    if (sink == nullptr)
        return 0;
    std::vector<CQVKeyCommandContextCallback::Key> keys;
    keys.reserve(events_.size());
    for (const KeyEvent& event : events_)
        keys.push_back({uint32_t(event.virtualKey & 0xFF), event.flags, event.pause});
    sink->InjectKeySequence(keys);
    return 0;
}

int CQVKeyCommand::Attach(CQVSurfaceControl* control)
{
    const auto host = CCommandHost::Published();
    if (host != nullptr && host->IsSmartSwitch(control))
        host->ShowSwitchFeedback(control, 0, true, GetLayer() == host->CurrentCommandLayer());
    return 0;
}

namespace {

KyPublished<CQVKeyCommandContextCallback>& PublishedContext()
{
    static KyPublished<CQVKeyCommandContextCallback> context;
    return context;
}

}  // namespace

std::shared_ptr<CQVKeyCommandContextCallback> CQVKeyCommandContextCallback::Published()
{
    return PublishedContext().Get();
}

void CQVKeyCommandContextCallback::Publish(std::shared_ptr<CQVKeyCommandContextCallback> context)
{
    PublishedContext().Set(std::move(context));
}
