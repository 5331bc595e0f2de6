// ImplKyControlKinds: the eighteen control kinds. A kind fixes a control's
// type number (tCTL) and wide type name; most kinds add nothing else and are
// one template, ImplKyControlKind<type>. MakeImplKyControl builds the kind of
// a type for the client control that will own it.
#pragma once

#include <memory>

#include "platform/TString.h"
#include "protocol/core/KyProtocolNumbers.h"
#include "protocol/model/ImplKyControl.h"

class KyControlLegacy;

// The wide type name of a kind ("FaderControl"); null for a type without a
// kind (none, or a number outside 0 to 17).
const char16_t* ImplKyControlKindName(tCTL type);

// A control of the kind Type: the construction marks the attribute store
// with the kind (specific id, instance 4, friendly name, attributes 14 and
// 16) and records the type.
// Every kind class closes the control to calls first thing in its
// destructor: a remote call under way still calls it through its virtual
// table, which changes as each layer goes.
template <tCTL Type>
class ImplKyControlKind : public ImplKyControl {
public:
    static constexpr tCTL kType = Type;

    explicit ImplKyControlKind(KyControlLegacy* clientControl, KyControlClient* client = nullptr)
        : ImplKyControl(clientControl, client)
    {
        InitializeKind(Type, tString(ImplKyControlKindName(Type)));
    }
    ~ImplKyControlKind() override { CloseToCalls(); }
};

using ImplKyControlAutomationStatus = ImplKyControlKind<kCTL_AutomationStatus>;
// The bitmap display has no state of its own: a plain control of its kind.
using ImplKyControlBitmapDisplay = ImplKyControlKind<kCTL_BitmapDisplay>;
using ImplKyControlFader = ImplKyControlKind<kCTL_Fader>;
using ImplKyControlGraph = ImplKyControlKind<kCTL_Graph>;
using ImplKyControlJoystick = ImplKyControlKind<kCTL_Joystick>;
using ImplKyControlKnob = ImplKyControlKind<kCTL_Knob>;
using ImplKyControlKnobCell = ImplKyControlKind<kCTL_KnobCell>;
using ImplKyControlLed = ImplKyControlKind<kCTL_Led>;
using ImplKyControlMeter = ImplKyControlKind<kCTL_Meter>;
using ImplKyControlSlider = ImplKyControlKind<kCTL_Slider>;
using ImplKyControlTextDisplay = ImplKyControlKind<kCTL_TextDisplay>;
using ImplKyControlTrackball = ImplKyControlKind<kCTL_Trackball>;
using ImplKyControlWheel = ImplKyControlKind<kCTL_Wheel>;

// The switch array: integer attribute 56 starts at 0.
class ImplKyControlSwitchArray : public ImplKyControlKind<kCTL_SwitchArray> {
public:
    static constexpr int32_t kAttrSwitchArraySetting = 56;

    explicit ImplKyControlSwitchArray(KyControlLegacy* clientControl, KyControlClient* client = nullptr);
    ~ImplKyControlSwitchArray() override { CloseToCalls(); }
};

// The implementation of a control of type for clientControl: the kind's
// object, or a plain control for a type without a kind.
std::unique_ptr<ImplKyControl> MakeImplKyControl(tCTL type, KyControlLegacy* clientControl,
                                                 KyControlClient* client = nullptr);
