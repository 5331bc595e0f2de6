/*
 * Holds one fixed table that describes the parts of each control kind and looks rows up by control
 * type. A row carries the type, its name and a list of parts, each with a name, a primitive type,
 * an id and, for some, a naming step. The table is built on the first lookup and shared by later
 * ones. Lookups index it directly by type, so the order of the rows is part of the contract.
 */
#include "protocol/api/KyControlKinds.h"

#include <array>

namespace {

// Short names keep the table rows readable; they stand for the same tPRM values and add no new
// ones.
constexpr tPRM kSwitch = kPRM_Switch;
constexpr tPRM kLed = kPRM_Led;
constexpr tPRM kStatus = kPRM_AutomationStatus;
constexpr tPRM kMeter = kPRM_Meter;
// In the fader row this step marks ids 0 to 6, while kNamedOnly marks the mute parts with ids 7 to
// 12. The two punch switches, 13 and 14, give no step and take the default.
constexpr KyKindStep kNamed = KyKindStep::kNameAttribute;
constexpr KyKindStep kNamedOnly = KyKindStep::kNameAttributeOnly;

// The size is kCTL_None + 1, which needs kCTL_None to be the highest type, so that it has a row of
// its own at the end.
std::array<KyControlKind, kCTL_None + 1> BuildKinds()
{
    // Rows must stand in the numeric order of tCTL, because lookups never compare the type stored
    // in a row: leaving out the graph row would make kCTL_Graph return the joystick row. Within a
    // row the id counts, not the position or the name. The knob's punch switch is the eighth part
    // but has id 14, and two knob cell parts share the name KnobLabelDisplay, with ids 3 and 4.
    // Multi-meter ids run in blocks of eight: PeakHold3 is 8 + 3 = 11 and MeterClipLed5 is 16 + 5
    // = 21.
    std::array<KyControlKind, kCTL_None + 1> kinds{{
        {kCTL_AutomationStatus, u"AutomationStatusControl", {{u"AutomationStatusDisplay", kStatus, 0}}},
        {kCTL_BitmapDisplay, u"BitmapDisplayControl", {{u"BitmapDisplay", kPRM_BitmapDisplay, 0}}},
        {kCTL_Fader,
         u"FaderControl",
         {{u"Slider", kPRM_Slider, 0, kNamed},
          {u"SliderTouchSense", kSwitch, 1, kNamed},
          {u"SliderBackStopSwitch", kSwitch, 2, kNamed},
          {u"SliderSelectSwitch", kSwitch, 3, kNamed},
          {u"SliderSelectSwitchLed", kLed, 4, kNamed},
          {u"SliderAutomationSelectSwitch", kSwitch, 5, kNamed},
          {u"SliderAutomationStatusDisplay", kStatus, 6, kNamed},
          {u"Mute", kSwitch, 7, kNamedOnly},
          {u"MuteLed", kLed, 8, kNamedOnly},
          {u"MuteSelectSwitch", kSwitch, 9, kNamedOnly},
          {u"MuteSelectSwitchLed", kLed, 10, kNamedOnly},
          {u"MuteAutomationSelectSwitch", kSwitch, 11, kNamedOnly},
          {u"MuteAutomationStatusDisplay", kStatus, 12, kNamedOnly},
          {u"MuteAutomationPunchSwitch", kSwitch, 13},
          {u"FaderAutomationPunchSwitch", kSwitch, 14}}},
        {kCTL_Graph, u"GraphControl", {{u"Graph0", kPRM_Graph, 0}, {u"Graph1", kPRM_Graph, 1}}},
        {kCTL_Joystick, u"JoystickControl", {{u"Joystick", kPRM_Joystick, 0}, {u"JoystickTouchSense", kSwitch, 1}}},
        {kCTL_DualJoystick,
         u"DualJoystickControl",
         {{u"Joystick0", kPRM_Joystick, 0},
          {u"Joystick1", kPRM_Joystick, 1},
          {u"JoystickTouchSense0", kSwitch, 2},
          {u"JoystickTouchSense1", kSwitch, 3}}},
        // The ids are not contiguous, and the switch 4 carries the text
        // display's name.
        {kCTL_Knob,
         u"KnobControl",
         {{u"Knob", kPRM_Knob, 0},
          {u"KnobLabelDisplay", kPRM_TextDisplay, 1},
          {u"KnobTouchSense", kSwitch, 2},
          {u"KnobTopSwitch", kSwitch, 3},
          {u"KnobLabelDisplay", kSwitch, 4},
          {u"KnobAutomationStatusDisplay", kStatus, 5},
          {u"KnobFunctionLed", kLed, 6},
          {u"KnobAutomationPunchSwitch", kSwitch, 14}}},
        {kCTL_KnobCell,
         u"KnobCellControl",
         {{u"Knob", kPRM_Knob, 0},
          {u"KnobTouchSense", kSwitch, 1},
          {u"KnobTopSwitch", kSwitch, 2},
          {u"KnobLabelDisplay", kPRM_TextDisplay, 3},
          {u"KnobLabelDisplay", kSwitch, 4},
          {u"KnobAutomationStatusDisplay", kStatus, 5},
          {u"UpperSwitch", kSwitch, 6},
          {u"UpperSwitchLed", kLed, 7},
          {u"LowerSwitch", kSwitch, 8},
          {u"LowerSwitchLed", kLed, 9},
          {u"LowerSwitchAutomationStatusDisplay", kStatus, 10},
          {u"FunctionLed", kLed, 11, KyKindStep::kCurrentIndexOne},
          {u"LockLed", kLed, 12},
          {u"SmartSwitch", kSwitch, 13},
          {u"KnobAutomationPunchSwitch", kSwitch, 14},
          {u"LowerSwitchAutomationPunchSwitch", kSwitch, 15}}},
        {kCTL_KnobCellArray, u"KnobCellArrayControl", {}},
        {kCTL_Led, u"LedControl", {{u"Led", kLed, 0}}},
        {kCTL_Meter, u"MeterControl", {{u"Meter", kMeter, 0}}},
        {kCTL_MultiMeter,
         u"MultiMeterControl",
         {{u"Meter0", kMeter, 0},           {u"Meter1", kMeter, 1},       {u"Meter2", kMeter, 2},
          {u"Meter3", kMeter, 3},           {u"Meter4", kMeter, 4},       {u"Meter5", kMeter, 5},
          {u"Meter6", kMeter, 6},           {u"Meter7", kMeter, 7},       {u"PeakHold0", kMeter, 8},
          {u"PeakHold1", kMeter, 9},        {u"PeakHold2", kMeter, 10},   {u"PeakHold3", kMeter, 11},
          {u"PeakHold4", kMeter, 12},       {u"PeakHold5", kMeter, 13},   {u"PeakHold6", kMeter, 14},
          {u"PeakHold7", kMeter, 15},       {u"MeterClipLed0", kLed, 16}, {u"MeterClipLed1", kLed, 17},
          {u"MeterClipLed2", kLed, 18},     {u"MeterClipLed3", kLed, 19}, {u"MeterClipLed4", kLed, 20},
          {u"MeterClipLed5", kLed, 21},     {u"MeterClipLed6", kLed, 22}, {u"MeterClipLed7", kLed, 23},
          {u"ClearAllSwitch", kSwitch, 24}, {u"MasterLed", kLed, 25}}},
        {kCTL_Slider, u"SliderControl", {{u"Slider", kPRM_Slider, 0}}},
        {kCTL_Switch, u"SwitchControl", {{u"Switch", kSwitch, 0}, {u"Led", kLed, 1}}},
        {kCTL_SwitchArray, u"SwitchArrayControl", {}},
        {kCTL_TextDisplay, u"TextDisplayControl", {{u"TextDisplay", kPRM_TextDisplay, 0}}},
        {kCTL_Trackball,
         u"TrackballControl",
         {{u"Trackball", kPRM_Trackball, 0},
          {u"UpperLeftMouseButton", kSwitch, 1},
          {u"UpperRightMouseButton", kSwitch, 2},
          {u"LowerLeftMouseButton", kSwitch, 3},
          {u"LowerRightMouseButton", kSwitch, 4},
          {u"Wheel", kPRM_Wheel, 5}}},
        {kCTL_Wheel, u"WheelControl", {{u"Wheel", kPRM_Wheel, 0}}},
        {kCTL_None, nullptr, {}},
    }};
    return kinds;
}

}  // namespace

// Returns a reference into the shared table, so callers neither own nor copy the row. An unknown
// type is not an error; it yields the kCTL_None row, which has no name and no parts.
const KyControlKind& KyFindControlKind(tCTL type)
{
    // The function-local static is filled once, even when several threads make the first lookup
    // together, and its rows stay in place until static objects are destroyed at exit.
    static const std::array<KyControlKind, kCTL_None + 1> kinds = BuildKinds();
    // The range test keeps the index inside the array: -1 and kCTL_None + 1 both end at the
    // kCTL_None row.
    if (type < 0 || type > kCTL_None)
        return kinds[kCTL_None];
    return kinds[static_cast<size_t>(type)];
}

// The result points to a string literal, so it must not be freed and does not expire.
const char16_t* KyControlKindName(tCTL type)
{
    // The kCTL_None row has a null name, which also covers types out of range. It is replaced here
    // so that callers can build a string from the result without a null test.
    const char16_t* name = KyFindControlKind(type).typeName;
    return name != nullptr ? name : u"";
}
