#include "surfaceapp/settings/presenters/CCommandEditorTexts.h"

#include "surfaceapp/commandsets/CCommandInternal.h"
#include "surfaceapp/settings/presenters/CDecimalField.h"

namespace CCommandEditorTexts {

namespace {

struct KindRow {
    int32_t kind;
    const char16_t* type;
    int32_t page;
};

// In the order of the Add list.
constexpr KindRow kKinds[] = {
    {kKeystrokeKind, u"Key", kKeystrokePage},    {kInternalKind, u"Internal", kInternalPage},
    {kPageSwitchKind, u"Page", kPageSwitchPage}, {kWheelKind, u"Wheel", kWheelPage},
    {kProtocolKind, u"RAZEV", kProtocolPage},
};
constexpr const char16_t* kAddTexts[] = {u"Key", u"QV", u"Page", u"Wheel", u"RAZEV"};

const KindRow* FindKind(int32_t kind)
{
    for (const KindRow& row : kKinds)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

std::u16string Decimal(int64_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string Zone(int32_t zone)
{
    return Decimal(zone);
}

WheelEvent Transition(int32_t from, int32_t to, int32_t id)
{
    return {u"Transition " + Zone(from) + u" to " + Zone(to), id};
}

}  // namespace

std::u16string TypeText(int32_t kind)
{
    const KindRow* row = FindKind(kind);
    return row != nullptr ? row->type : u"";
}

int32_t PageOfKind(int32_t kind)
{
    const KindRow* row = FindKind(kind);
    return row != nullptr ? row->page : kNoPage;
}

std::vector<std::u16string> AddEntries(int32_t protocolCommands)
{
    std::vector<std::u16string> entries(std::begin(kAddTexts), std::end(kAddTexts));
    if (protocolCommands != 0)
        entries.pop_back();
    return entries;
}

int32_t KindOfAddPosition(int32_t position)
{
    if (position < 1 || position > 4)
        return kKeystrokeKind;
    return kKinds[position].kind;
}

std::u16string KeystrokeSummary(const std::u16string& text, bool ctl, bool shift, bool alt, bool cmd)
{
    std::u16string summary;
    if (ctl)
        summary += u"CTL + ";
    if (alt)
        summary += u"OPT + ";
    if (shift)
        summary += u"SHIFT + ";
    if (cmd)
        summary += u"CMD + ";
    return summary + text;
}

std::u16string PageSwitchSummary(int32_t action)
{
    switch (action) {
        case 0:
            return u"Next Page";
        case 1:
            return u"Prev Page";
        case 2:
            return u"Jump To Page";
        default:
            return u"";
    }
}

std::u16string InternalSummary(uint32_t actionId)
{
    const CCommandInternal::Action* action = CCommandInternal::FindAction(actionId);
    return action != nullptr ? action->name : u"Bad Action";
}

std::u16string RepeatSummary(bool enabled, int32_t delay, int32_t period)
{
    if (!enabled)
        return u"Auto-repeat disabled.";
    std::u16string line = delay > 0 ? Decimal(delay) + u" ms initial delay, " : u"No initial delay, ";
    if (period <= 16)
        return line + u"As fast as possible.";
    if (period <= 999)
        return line + Decimal(1000 / period) + u" times a second.";
    const int32_t seconds = period / 1000;
    if (seconds == 1)
        return line + u"Once a second.";
    return line + u"Once every " + Decimal(seconds) + u" seconds.";
}

std::u16string Title(const std::u16string& nodeName, const std::u16string& workstation)
{
    std::u16string title = u"Soft Key Command Editor";
    if (!nodeName.empty())
        title += u" " + nodeName + u" on  " + workstation;
    return title;
}

const std::vector<SpecialKey>& SpecialKeys()
{
    struct Row {
        const char16_t* name;
        size_t blanks;
        const char16_t* escape;
        const char16_t* inserted;
    };
    static const Row kRows[] = {
        {u"\\", 29, u"\\\\", u"\\\\"},
        {u"Backspace", 22, u"\\b", u"\\b"},
        {u"Clear", 26, u"\\y", u"\\y"},
        {u"Delete", 25, u"\\x", u"\\x"},
        {u"Down Arrow", 21, u"\\d", u"\\d"},
        {u"End", 28, u"\\z", u"\\z"},
        {u"Esc", 28, u"\\e", u"\\e"},
        {u"Function Key", 10, u"\\fn or \\fnn", u"\\f0"},
        {u"Home", 27, u"\\h", u"\\h"},
        {u"Keypad Enter", 11, u"\\pe or \\k", u"\\pe"},
        {u"Keypad = (Mac)", 17, u"\\p=", u"\\p="},
        {u"Keypad /", 23, u"\\p/", u"\\p/"},
        {u"Keypad *", 23, u"\\p*", u"\\p*"},
        {u"Keypad -", 23, u"\\p-", u"\\p-"},
        {u"Keypad +", 23, u"\\p+", u"\\p+"},
        {u"Keypad .", 23, u"\\p.", u"\\p."},
        {u"Keypad Number", 18, u"\\pn", u"\\p0"},
        {u"Left Arrow", 21, u"\\l", u"\\l"},
        {u"Page Up", 24, u"\\v", u"\\v"},
        {u"Page Down", 22, u"\\w", u"\\w"},
        {u"Return", 25, u"\\n", u"\\n"},
        {u"Right Arrow", 20, u"\\r", u"\\r"},
        {u"Spacebar", 23, u"\\s", u"\\s"},
        {u"Tab", 28, u"\\t", u"\\t"},
        {u"Up Arrow", 23, u"\\u", u"\\u"},
        {u"Pause", 26, u"\\a", u"\\a"},
    };
    static const std::vector<SpecialKey> keys = [] {
        std::vector<SpecialKey> made;
        for (const Row& row : kRows)
            made.push_back({row.name + std::u16string(row.blanks, u' ') + row.escape, row.inserted});
        return made;
    }();
    return keys;
}

std::u16string ArgumentItemText(uint32_t index, const std::u16string& name, bool numbered)
{
    if (!numbered)
        return name;
    const std::u16string number = Decimal(int64_t{index} + 1);
    return name.empty() ? number : number + u": " + name;
}

int32_t PageToStore(int32_t action, int32_t page)
{
    return action == 2 ? page : 0;
}

PageField ReadPageField(const std::u16string& text)
{
    constexpr CDecimalField kShownPage{1, INT32_MAX};
    const int32_t shown = kShownPage.Read(text, 1);
    return {shown - 1, Decimal(shown)};
}

std::vector<WheelEvent> WheelEvents(int32_t customWheelKind)
{
    std::vector<WheelEvent> events;
    if (customWheelKind == kCustomJog)
        return {{u"Turn Jog Right", 7}, {u"Turn Jog Left", 8}};
    if (customWheelKind != kCustomShuttle)
        return events;
    for (int32_t zone = 0; zone <= 7; ++zone)
        events.push_back({u"Shuttle Zone " + Zone(zone), 16 + zone});
    for (int32_t zone = -1; zone >= -7; --zone)
        events.push_back({u"Shuttle Zone " + Zone(zone), 16 + zone});
    for (int32_t a = 0; a <= 6; ++a)
        events.push_back(Transition(a, a + 1, 45 + a));
    for (int32_t a = 7; a >= 1; --a)
        events.push_back(Transition(a, a - 1, 45 - a));
    for (int32_t a = 0; a >= -6; --a)
        events.push_back(Transition(a, a - 1, 31 - a));
    for (int32_t a = -7; a <= -1; ++a)
        events.push_back(Transition(a, a + 1, 31 + a));
    return events;
}

}  // namespace CCommandEditorTexts
