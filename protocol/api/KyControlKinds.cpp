#include "protocol/api/KyControlKinds.h"

#include <array>
#include <string>

#include "protocol/model/ImplKyControlKinds.h"

namespace {

// One primitive of a kind; ids run from 0 in the order given.
struct NamedPrimitive {
    const char16_t* name;
    tPRM kind;
};

struct KindDescription {
    tCTL type;
    std::vector<NamedPrimitive> primitives;
};

constexpr tPRM kSwitch = kPRM_Switch;
constexpr tPRM kLed = kPRM_Led;
constexpr tPRM kStatus = kPRM_AutomationStatus;

const std::vector<KindDescription>& Descriptions()
{
    static const std::vector<KindDescription> descriptions = {
        {kCTL_AutomationStatus, {{u"AutomationStatusDisplay", kStatus}}},
        {kCTL_Fader,
         {{u"Slider", kPRM_Slider},
          {u"SliderTouchSense", kSwitch},
          {u"SliderBackStopSwitch", kSwitch},
          {u"SliderSelectSwitch", kSwitch},
          {u"SliderSelectSwitchLed", kLed},
          {u"SliderAutomationSelectSwitch", kSwitch},
          {u"SliderAutomationStatusDisplay", kStatus},
          {u"Mute", kSwitch},
          {u"MuteLed", kLed},
          {u"MuteSelectSwitch", kSwitch},
          {u"MuteSelectSwitchLed", kLed},
          {u"MuteAutomationSelectSwitch", kSwitch},
          {u"MuteAutomationStatusDisplay", kStatus},
          {u"MuteAutomationPunchSwitch", kSwitch},
          {u"FaderAutomationPunchSwitch", kSwitch}}},
        {kCTL_Graph, {{u"Graph0", kPRM_Graph}, {u"Graph1", kPRM_Graph}}},
        {kCTL_Joystick, {{u"Joystick", kPRM_Joystick}, {u"JoystickTouchSense", kSwitch}}},
        {kCTL_DualJoystick,
         {{u"Joystick0", kPRM_Joystick},
          {u"Joystick1", kPRM_Joystick},
          {u"JoystickTouchSense0", kSwitch},
          {u"JoystickTouchSense1", kSwitch}}},
        {kCTL_Knob,
         {{u"Knob", kPRM_Knob},
          {u"KnobLabelDisplay", kPRM_TextDisplay},
          {u"KnobTouchSense", kSwitch},
          {u"KnobTopSwitch", kSwitch},
          {u"KnobAutomationStatusDisplay", kStatus},
          {u"KnobFunctionLed", kLed},
          {u"KnobAutomationPunchSwitch", kSwitch}}},
        {kCTL_KnobCell,
         {{u"Knob", kPRM_Knob},
          {u"KnobTouchSense", kSwitch},
          {u"KnobTopSwitch", kSwitch},
          {u"KnobLabelDisplay", kPRM_TextDisplay},
          {u"KnobAutomationStatusDisplay", kStatus},
          {u"UpperSwitch", kSwitch},
          {u"UpperSwitchLed", kLed},
          {u"LowerSwitch", kSwitch},
          {u"LowerSwitchLed", kLed},
          {u"LowerSwitchAutomationStatusDisplay", kStatus},
          {u"FunctionLed", kLed},
          {u"LockLed", kLed},
          {u"SmartSwitch", kSwitch},
          {u"KnobAutomationPunchSwitch", kSwitch},
          {u"LowerSwitchAutomationPunchSwitch", kSwitch}}},
        {kCTL_KnobCellArray, {}},
        {kCTL_Led, {{u"Led", kLed}}},
        {kCTL_Meter, {{u"Meter", kPRM_Meter}}},
        {kCTL_MultiMeter, {{u"Meter0", kPRM_Meter},      {u"Meter1", kPRM_Meter},    {u"Meter2", kPRM_Meter},
                           {u"Meter3", kPRM_Meter},      {u"Meter4", kPRM_Meter},    {u"Meter5", kPRM_Meter},
                           {u"Meter6", kPRM_Meter},      {u"Meter7", kPRM_Meter},    {u"PeakHold0", kPRM_Meter},
                           {u"PeakHold1", kPRM_Meter},   {u"PeakHold2", kPRM_Meter}, {u"PeakHold3", kPRM_Meter},
                           {u"PeakHold4", kPRM_Meter},   {u"PeakHold5", kPRM_Meter}, {u"PeakHold6", kPRM_Meter},
                           {u"PeakHold7", kPRM_Meter},   {u"MeterClipLed0", kLed},   {u"MeterClipLed1", kLed},
                           {u"MeterClipLed2", kLed},     {u"MeterClipLed3", kLed},   {u"MeterClipLed4", kLed},
                           {u"MeterClipLed5", kLed},     {u"MeterClipLed6", kLed},   {u"MeterClipLed7", kLed},
                           {u"ClearAllSwitch", kSwitch}, {u"MasterLed", kLed}}},
        {kCTL_Slider, {{u"Slider", kPRM_Slider}}},
        {kCTL_Switch, {{u"Switch", kSwitch}, {u"Led", kLed}}},
        {kCTL_SwitchArray, {}},
        {kCTL_TextDisplay, {}},
        {kCTL_Trackball, {}},
        {kCTL_Wheel, {}},
    };
    return descriptions;
}

std::array<KyControlKind, kCTL_None + 1> BuildKinds()
{
    std::array<KyControlKind, kCTL_None + 1> kinds;
    for (int32_t type = 0; type <= kCTL_None; ++type)
        kinds[static_cast<size_t>(type)] = KyControlKind{static_cast<tCTL>(type), nullptr, {}};
    for (const KindDescription& description : Descriptions()) {
        KyControlKind& kind = kinds[static_cast<size_t>(description.type)];
        kind.typeName = ImplKyControlKindName(description.type);
        uint32_t id = 0;
        for (const NamedPrimitive& primitive : description.primitives)
            kind.primitives.push_back({primitive.name, primitive.kind, id++});
    }
    return kinds;
}

}  // namespace

const KyControlKind& KyFindControlKind(tCTL type)
{
    static const std::array<KyControlKind, kCTL_None + 1> kinds = BuildKinds();
    if (type < 0 || type > kCTL_None)
        return kinds[kCTL_None];
    return kinds[static_cast<size_t>(type)];
}
