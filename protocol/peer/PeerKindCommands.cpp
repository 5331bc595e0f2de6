// The razevpeer commands of the control kinds: what kind a control is, the
// dual joystick's joystick-1-used flag, and a switch's mode, LED override
// and the LED that follows it.
#include <string>

#include "platform/KyText.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyControlSwitchLegacy.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/model/ImplKyControlDualJoystick.h"
#include "protocol/model/ImplKyControlKinds.h"
#include "protocol/model/ImplKyControlSwitch.h"
#include "protocol/model/ImplKyPrimitiveSwitch.h"
#include "protocol/peer/PeerSession.h"

namespace RazevPeer {
namespace {

constexpr int32_t kAttrInternalName = 7;
constexpr int64_t kHighestSwitchMode = 3;

// The control's kind object of class Kind, or null with an error.
template <class Kind>
Kind* KindOf(KyControlLegacy* control, const char* what, JsonLine& result)
{
    if (control == nullptr)
        return nullptr;
    auto* kind = dynamic_cast<Kind*>(&control->Implementation());
    if (kind == nullptr)
        result.Add("error", std::string("not a ") + what);
    return kind;
}

}  // namespace

// kind CTL: the control's type, its kind's type name and the internal name
// of its attribute store.
void PeerSession::ControlKind(const Words& words, JsonLine& result)
{
    KyControlLegacy* control = ControlAt(words[1], result);
    if (control == nullptr)
        return;
    KyAttributes& attributes = control->Implementation().Attributes();
    int32_t type = -1;
    tString internal;
    attributes.GetAttribute(ImplKyControl::kAttrSpecificType, type);
    attributes.GetAttribute(kAttrInternalName, internal);
    const char16_t* typeName = ImplKyControlKindName(static_cast<tCTL>(type));
    result.Add("status", 0)
        .Add("type", type)
        .Add("typeName", typeName != nullptr ? KyNarrowString(typeName) : std::string())
        .Add("internalName", KyNarrowString(internal));
}

// joystick CTL [0|1]: sets the dual joystick's joystick-1-used flag (sent
// to its peers) when given; prints the flag.
void PeerSession::Joystick(const Words& words, JsonLine& result)
{
    auto* joystick = KindOf<ImplKyControlDualJoystick>(ControlAt(words[1], result), "dual joystick", result);
    if (joystick == nullptr)
        return;
    int32_t status = 0;
    if (words.size() > 2) {
        int64_t used = 0;
        if (!NumberIn(words[2], 0, 1, "flag", used, result))
            return;
        status = joystick->SetJoystick1Used(used != 0);
    }
    int32_t answer = 0;
    joystick->GetJoystick1Used(answer);
    result.Add("status", status).Add("used", answer != 0);
}

// switch CTL [mode N | override 0|1]: sets the switch's mode or LED
// override when given; prints the mode (with the mode answer's status), the
// override and the index of its LED.
void PeerSession::Switch(const Words& words, JsonLine& result)
{
    KyControlLegacy* control = ControlAt(words[1], result);
    auto* kind = KindOf<ImplKyControlSwitch>(control, "switch", result);
    if (kind == nullptr)
        return;
    int32_t status = 0;
    if (words.size() > 2) {
        int64_t value = 0;
        if (words.size() != 4 || (words[2] != "mode" && words[2] != "override")) {
            result.Add("error", "usage: switch CTL [mode N | override 0|1]");
            return;
        }
        const bool mode = words[2] == "mode";
        if (!NumberIn(words[3], 0, mode ? kHighestSwitchMode : 1, mode ? "mode" : "flag", value, result))
            return;
        if (!mode) {
            status = kind->SetLedOverride(value != 0);
        } else {
            KyPrimitiveControlLegacy* primitive = nullptr;
            control->GetPrimitive(KyControlSwitchLegacy::kSwitchPrimitiveId, primitive);
            auto* switchPrimitive =
                primitive != nullptr ? dynamic_cast<ImplKyPrimitiveSwitch*>(&primitive->Implementation()) : nullptr;
            if (switchPrimitive == nullptr) {
                result.Add("error", "no switch primitive in control " + words[1]);
                return;
            }
            status = switchPrimitive->SetSwitchMode(static_cast<int32_t>(value));
        }
    }
    int32_t mode = 0;
    const int32_t modeStatus = kind->GetSwitchMode(mode);
    bool override = false;
    kind->GetLedOverride(override);
    uint16_t led = 0;
    KyPrimitiveControlLegacy* ledPrimitive = nullptr;
    if (control->GetPrimitive(KyControlSwitchLegacy::kLedPrimitiveId, ledPrimitive) == 0 && ledPrimitive != nullptr)
        ledPrimitive->Implementation().GetCurrentIndex(led);
    result.Add("status", status)
        .Add("mode", mode)
        .Add("modeStatus", modeStatus)
        .Add("override", override)
        .Add("led", static_cast<uint32_t>(led));
}

}  // namespace RazevPeer
