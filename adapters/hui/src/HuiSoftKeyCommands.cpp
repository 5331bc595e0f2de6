/*
 * Builds, on first request, the fixed table of workstation commands: each row has a section, a
 * name, an order within the section and the switch steps that carry it out. MakeTable fills a
 * Table row by row, through Add for single commands and AddNumbered for runs that end in a digit
 * key. The soft key processor reads the finished rows and makes one switch per row.
 */
#include "HuiSoftKeyCommands.h"

#include <initializer_list>

namespace {

// H, W and T keep the rows below short. They differ only in the step kind, so a row reads as its
// switches in sequence, each given by zone and port.
constexpr HuiSwitchStep H(uint8_t zone, uint8_t port)
{
    return {kHuiStepHold, zone, port};
}
constexpr HuiSwitchStep W(uint8_t zone, uint8_t port)
{
    return {kHuiStepHoldWait, zone, port};
}
constexpr HuiSwitchStep T(uint8_t zone, uint8_t port)
{
    return {kHuiStepTap, zone, port};
}

// The numeric pad's key of each digit, tapped.
constexpr HuiSwitchStep kDigits[10] = {T(0x13, 0), T(0x13, 1), T(0x13, 3), T(0x13, 6), T(0x13, 2),
                                       T(0x13, 4), T(0x13, 7), T(0x15, 0), T(0x15, 1), T(0x15, 2)};

// The order places the section among the others. Numbers may have gaps or repeat, since they are
// only compared when the sections are sorted.
struct Section {
    const char16_t* name;
    int32_t order;
};

constexpr Section kPlugIns{u"Plug-Ins", 1};
constexpr Section kScrolling{u"Window Scrolling", 2};
constexpr Section kTransport{u"Transport", 3};
constexpr Section kLocate{u"Locate", 4};
constexpr Section kEditModes{u"Edit Modes", 5};
constexpr Section kTools{u"Tool Selection", 6};
constexpr Section kZoom{u"Zoom Presets", 9};
constexpr Section kBanking{u"Banking", 10};
constexpr Section kStrip{u"Channel Strip", 10};
constexpr Section kAutomation{u"Automation", 11};

class Table {
public:
    void Add(const Section& section, int32_t order, std::u16string name, std::initializer_list<HuiSwitchStep> steps)
    {
        // The empty braces value-initialise the steps, so slots that the row doesn't fill hold no
        // leftover values.
        HuiSoftKeyCommand command{section.name, section.order, std::move(name), order, {}};
        size_t i = 0;
        for (const HuiSwitchStep& step : steps)
            if (i < kHuiCommandSteps)
                command.steps[i++] = step;
        rows_.push_back(std::move(command));
    }
    // Rows of names numbered 1 to last from first order on: lead, then
    // the digit key of the number.
    void AddNumbered(const Section& section, int32_t firstOrder, const std::u16string& name,
                     const char16_t* const* names, int32_t count, HuiSwitchStep lead)
    {
        // count must not exceed 9, because n indexes the ten entries of kDigits directly. For the
        // tools, n = 3 gives "Trim" at order 3 with the steps W(0x08, 6) and the key of digit 3.
        // When names is given, name is not used.
        for (int32_t n = 1; n <= count; ++n)
            Add(section, firstOrder + n - 1, names != nullptr ? names[n - 1] : name + Number(n), {lead, kDigits[n]});
    }
    static std::u16string Number(int32_t n)
    {
        std::u16string text;
        // to_string yields only ASCII digits here, so each char widens to the same character.
        for (char c : std::to_string(n))
            text += char16_t(c);
        return text;
    }
    // Open to MakeTable, which appends the marker rows itself and moves the whole vector out at
    // the end.
    std::vector<HuiSoftKeyCommand> rows_;
};

std::vector<HuiSoftKeyCommand> MakeTable()
{
    Table t;
    // The sequence of sections in this function also sets their ids, since the processor numbers a
    // section when its first command arrives. A new section placed in the middle shifts the ids of
    // those after it.
    t.Add(kPlugIns, 1, u"Open Plug-in Window", {H(0x09, 5)});

    t.Add(kScrolling, 1, u"Window Page <", {W(0x08, 4), H(0x0D, 1)});
    t.Add(kScrolling, 2, u"Window Page >", {W(0x08, 4), H(0x0D, 3)});
    // The Home, End, Top and Bottom rows are the matching page rows with W(0x08, 5) added before
    // the last step.
    t.Add(kScrolling, 3, u"Window Home", {W(0x08, 4), W(0x08, 5), H(0x0D, 1)});
    t.Add(kScrolling, 4, u"Window End", {W(0x08, 4), W(0x08, 5), H(0x0D, 3)});
    t.Add(kScrolling, 5, u"Window Page Up", {W(0x08, 4), H(0x0D, 4)});
    t.Add(kScrolling, 6, u"Window Page Down", {W(0x08, 4), H(0x0D, 0)});
    t.Add(kScrolling, 7, u"Window Top", {W(0x08, 4), W(0x08, 5), H(0x0D, 4)});
    t.Add(kScrolling, 8, u"Window Bottom", {W(0x08, 4), W(0x08, 5), H(0x0D, 0)});
    t.Add(kScrolling, 9, u"Center In", {W(0x08, 5), H(0x0D, 1)});
    t.Add(kScrolling, 10, u"Center Out", {W(0x08, 5), H(0x0D, 3)});

    t.Add(kTransport, 1, u"Play Half Speed", {W(0x08, 1), H(0x0E, 4)});
    t.Add(kTransport, 2, u"Stop and Abort", {W(0x08, 1), H(0x0E, 3)});
    t.Add(kTransport, 3, u"Record Mode", {W(0x08, 0), H(0x0E, 5)});
    t.Add(kTransport, 4, u"Machine Master", {W(0x08, 0), H(0x0F, 2)});
    t.Add(kTransport, 5, u"Link Edit Timeline", {W(0x08, 1), H(0x15, 6)});
    t.Add(kTransport, 6, u"Loop Record", {W(0x08, 0), H(0x0F, 3)});

    t.Add(kLocate, 1, u"Set Pre Roll", {W(0x08, 4), H(0x10, 1)});
    t.Add(kLocate, 2, u"Set Post Roll", {W(0x08, 4), H(0x10, 4)});
    t.Add(kLocate, 3, u"Set In Time", {W(0x08, 4), H(0x10, 2)});
    t.Add(kLocate, 4, u"Set Out Time", {W(0x08, 4), H(0x10, 3)});
    t.Add(kLocate, 5, u"Play to In", {T(0x10, 0), H(0x10, 1), T(0x10, 0)});
    t.Add(kLocate, 6, u"Play from In", {T(0x10, 0), H(0x10, 2), T(0x10, 0)});
    t.Add(kLocate, 7, u"Play to Out", {T(0x10, 0), H(0x10, 3), T(0x10, 0)});
    // Has the same order as "Play to Out". The stable sort in PublishSections keeps rows of equal
    // order as they stand here, so "Play to Out" stays first.
    t.Add(kLocate, 7, u"Play from Out", {T(0x10, 0), H(0x10, 4), T(0x10, 0)});
    t.Add(kLocate, 8, u"Play thru In", {T(0x10, 0), W(0x08, 4), W(0x08, 5), H(0x10, 1), T(0x10, 0)});
    t.Add(kLocate, 9, u"Play thru Out", {T(0x10, 0), W(0x08, 4), W(0x08, 5), H(0x10, 4), T(0x10, 0)});
    t.Add(kLocate, 10, u"Insert Marker", {H(0x14, 0)});
    // "Goto Marker n": the marker key, the number's digits, the marker key.
    for (int32_t n = 1; n <= 24; ++n) {
        // Orders run from 21 to 44, which puts the markers after "Insert Marker" at 10.
        HuiSoftKeyCommand command{kLocate.name, kLocate.order, u"Goto Marker " + Table::Number(n), 20 + n, {}};
        size_t i = 0;
        command.steps[i++] = T(0x13, 5);
        // The digits go in from left to right: marker 12 becomes T(0x13, 5), T(0x13, 1), T(0x13,
        // 3), T(0x13, 5). These writes skip the limit check in Add, so the step array must hold at
        // least four; a three-digit marker would need five.
        for (char digit : std::to_string(n))
            command.steps[i++] = kDigits[digit - '0'];
        // i now stands just past the last digit, at 2 for markers 1 to 9 and at 3 from 10 on.
        command.steps[i] = T(0x13, 5);
        t.rows_.push_back(std::move(command));
    }

    const char16_t* const modes[] = {u"Shuffle", u"Slip", u"Spot", u"Grid"};
    // Digits 1 to 4 choose the modes, so the sequence of names in the array decides which key each
    // one sends.
    t.AddNumbered(kEditModes, 1, {}, modes, 4, W(0x08, 2));
    const char16_t* const tools[] = {u"Zoom", u"Scrub", u"Trim", u"Select", u"Grabber", u"Pencil", u"Smart Tool"};
    t.AddNumbered(kTools, 1, {}, tools, 7, W(0x08, 6));
    t.AddNumbered(kZoom, 1, u"Recall Zoom ", nullptr, 5, W(0x08, 5));
    // Starts at order 6 to follow the five recall rows: "Store Zoom 1" is 6 and "Store Zoom 5" is
    // 10. Only the lead switch differs from recall.
    t.AddNumbered(kZoom, 6, u"Store Zoom ", nullptr, 5, W(0x08, 1));

    t.Add(kBanking, 1, u"Home", {W(0x08, 5), H(0x0A, 1)});
    t.Add(kBanking, 2, u"End", {W(0x08, 5), H(0x0A, 3)});

    t.Add(kStrip, 1, u"Mute Toggle All", {W(0x08, 5), H(0x00, 2)});
    t.Add(kStrip, 2, u"Solo Toggle All", {W(0x08, 5), H(0x00, 3)});
    t.Add(kStrip, 3, u"Select Toggle All", {W(0x08, 5), H(0x00, 1)});
    t.Add(kStrip, 4, u"Rec Arm Toggle All", {W(0x08, 5), H(0x00, 7)});
    // The two safe rows differ from the solo and record rows above only by the extra W(0x08, 4).
    t.Add(kStrip, 5, u"Solo Safe Toggle All", {W(0x08, 5), W(0x08, 4), H(0x00, 3)});
    t.Add(kStrip, 6, u"Rec Safe Toggle All", {W(0x08, 5), W(0x08, 4), H(0x00, 7)});
    t.Add(kStrip, 7, u"Group Disengage", {W(0x08, 0)});
    t.Add(kStrip, 8, u"Clear Faders All", {W(0x08, 5), W(0x0C, 1), H(0x00, 1)});

    t.Add(kAutomation, 1, u"Auto Write All", {W(0x08, 5), H(0x18, 4)});
    t.Add(kAutomation, 2, u"Auto Touch All", {W(0x08, 5), H(0x18, 5)});
    t.Add(kAutomation, 3, u"Auto Latch All", {W(0x08, 5), H(0x18, 1)});
    t.Add(kAutomation, 4, u"Auto Trim All", {W(0x08, 5), H(0x18, 0)});
    t.Add(kAutomation, 5, u"Auto Read All", {W(0x08, 5), H(0x18, 2)});
    t.Add(kAutomation, 6, u"Auto Off All", {W(0x08, 5), H(0x18, 3)});
    t.Add(kAutomation, 7, u"Write to Start", {W(0x08, 0), H(0x0F, 0)});
    t.Add(kAutomation, 8, u"Write to End", {W(0x08, 0), H(0x0F, 1)});
    // Ends on the same switch as "Write to Start"; the added W(0x08, 1) tells them apart. The next
    // row stands in the same relation to "Write to End".
    t.Add(kAutomation, 9, u"Write All Confirm", {W(0x08, 0), W(0x08, 1), H(0x0F, 0)});
    t.Add(kAutomation, 10, u"Write to All", {W(0x08, 0), W(0x08, 1), H(0x0F, 1)});
    // A member of a local object is not moved on return by itself; without std::move all rows
    // would be copied.
    return std::move(t.rows_);
}

}  // namespace

const std::vector<HuiSoftKeyCommand>& HuiSoftKeyCommandTable()
{
    // Built once at the first call, so the reference stays valid for later callers until the
    // process ends.
    static const std::vector<HuiSoftKeyCommand> table = MakeTable();
    return table;
}
