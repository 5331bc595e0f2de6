#include "protocol/model/ImplKyControlKinds.h"

#include <array>
#include <type_traits>

#include "protocol/model/ImplKyControlDualJoystick.h"
#include "protocol/model/ImplKyControlKnobCellArray.h"
#include "protocol/model/ImplKyControlMultiMeter.h"
#include "protocol/model/ImplKyControlSwitch.h"

namespace {

using Maker = std::unique_ptr<ImplKyControl> (*)(KyControlLegacy*, KyControlClient*);

template <class Kind>
std::unique_ptr<ImplKyControl> Make(KyControlLegacy* clientControl, KyControlClient* client)
{
    return std::make_unique<Kind>(clientControl, client);
}

// A kind class that does not derive from ImplKyControlKind is marked with
// its kind here, once constructed.
template <class Kind, tCTL Type>
std::unique_ptr<ImplKyControl> MakeMarked(KyControlLegacy* clientControl, KyControlClient* client)
{
    std::unique_ptr<ImplKyControl> control = std::make_unique<Kind>(clientControl, client);
    if constexpr (!std::is_base_of_v<ImplKyControlKind<Type>, Kind>)
        control->InitializeKind(Type, tString(ImplKyControlKindName(Type)));
    return control;
}

struct KindRow {
    const char16_t* typeName;
    Maker make;
};

// One row per tCTL number, in order.
const std::array<KindRow, kCTL_None> kKinds{{
    {u"AutomationStatusControl", Make<ImplKyControlAutomationStatus>},
    {u"BitmapDisplayControl", Make<ImplKyControlBitmapDisplay>},
    {u"FaderControl", Make<ImplKyControlFader>},
    {u"GraphControl", Make<ImplKyControlGraph>},
    {u"JoystickControl", Make<ImplKyControlJoystick>},
    {u"DualJoystickControl", Make<ImplKyControlDualJoystick>},
    {u"KnobControl", Make<ImplKyControlKnob>},
    {u"KnobCellControl", Make<ImplKyControlKnobCell>},
    {u"KnobCellArrayControl", MakeMarked<ImplKyControlKnobCellArray, kCTL_KnobCellArray>},
    {u"LedControl", Make<ImplKyControlLed>},
    {u"MeterControl", Make<ImplKyControlMeter>},
    {u"MultiMeterControl", MakeMarked<ImplKyControlMultiMeter, kCTL_MultiMeter>},
    {u"SliderControl", Make<ImplKyControlSlider>},
    {u"SwitchControl", Make<ImplKyControlSwitch>},
    {u"SwitchArrayControl", Make<ImplKyControlSwitchArray>},
    {u"TextDisplayControl", Make<ImplKyControlTextDisplay>},
    {u"TrackballControl", Make<ImplKyControlTrackball>},
    {u"WheelControl", Make<ImplKyControlWheel>},
}};

const KindRow* FindKind(tCTL type)
{
    if (type < 0 || type >= kCTL_None)
        return nullptr;
    return &kKinds[static_cast<size_t>(type)];
}

}  // namespace

const char16_t* ImplKyControlKindName(tCTL type)
{
    const KindRow* row = FindKind(type);
    return row != nullptr ? row->typeName : nullptr;
}

ImplKyControlSwitchArray::ImplKyControlSwitchArray(KyControlLegacy* clientControl, KyControlClient* client)
    : ImplKyControlKind<kCTL_SwitchArray>(clientControl, client)
{
    Attributes().SetAttribute(kAttrSwitchArraySetting, 0, 0u);
}

std::unique_ptr<ImplKyControl> MakeImplKyControl(tCTL type, KyControlLegacy* clientControl, KyControlClient* client)
{
    const KindRow* row = FindKind(type);
    if (row == nullptr)
        return std::make_unique<ImplKyControl>(clientControl, client);
    return row->make(clientControl, client);
}
