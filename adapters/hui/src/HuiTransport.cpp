#include "HuiTransport.h"

#include "CalderHuiTop.h"
#include "HuiAttributeKeys.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveKinds.h"

namespace {

constexpr int32_t kTransportProcessorType = 5;
constexpr uint32_t kAttribute56 = 56;
constexpr uint32_t kTimeDisplayId = 9;
constexpr int32_t kTimeDisplayLayoutName = 10;
constexpr int32_t kSteppedSwitch = 3;

struct TransportSwitch {
    uint32_t slot;
    int32_t layoutName;
    const char16_t* name;
    int32_t ledColor;
    uint8_t zone;
    uint8_t port;
};

// In the order of their set-up; slots 5 and 6 stay empty.
constexpr TransportSwitch kTransportSwitches[] = {
    {0, 3, u"Record", 1, 0x0E, 5}, {1, 1, u"Stop", 2, 0x0E, 3},   {2, 2, u"Play", 2, 0x0E, 4},
    {3, 4, u"FF", 2, 0x0E, 2},     {4, 5, u"Rewind", 2, 0x0E, 1}, {7, 14, u"RTZ", 2, 0x0F, 0},
};

}  // namespace

void HuiKyControlTransportSwitch::Setup(CalderHuiTop& top, uint32_t id, int32_t layoutName, const std::u16string& name,
                                        int32_t ledColor, uint8_t zone, uint8_t port)
{
    m_top = &top;
    m_switch.SetId(id);
    m_switch.SetAttributeInt32Int32(kHuiLayoutName0, layoutName, 0);
    m_switch.SetAttributeInt32String(kHuiUserVisibleName, name, 0);
    m_switch.SetPersistenceID(name);
    m_switch.SetLedOverride(true);
    KyPrimitiveControl* led = nullptr;
    if (m_switch.GetPrimitive(1, led) == 0 && led != nullptr)
        led->SetAttributeInt32Int32(kHuiLedColor, ledColor, 0);
    KyPrimitiveControl* state = nullptr;
    if (m_switch.GetPrimitive(0, state) == 0 && state != nullptr) {
        state->Initialize(0, 2);
        state->LoadValueTableInterpolatedInt32(0, 1);
        if (auto* kind = dynamic_cast<KyPrimitiveSwitch*>(state))
            kind->SetSwitchMode(kSteppedSwitch);
    }
    m_zone = zone;
    m_port = port;
}

void HuiKyControlTransportSwitch::Invoke(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*,
                                         uint16_t value, void*)
{
    HUIReruraz* first = m_top != nullptr ? m_top->GetHuiPort(0) : nullptr;
    if (first != nullptr)
        first->SendSwitch(m_zone, m_port, value != 0);
}

HuiTransport::HuiTransport(CalderHuiTop& top)
{
    SetAttributeInt32Int32(kHuiProcessorType, kTransportProcessorType, 0);
    SetAttributeInt32Int32(kHuiContainsSoftKeys, 1, 0);
    SetAttributeInt32String(kHuiUserVisibleName, u"Transport", 0);
    SetAttributeInt32Int32(kAttribute56, 1, 0);
    SetPersistenceID(u"Transport");
    for (const TransportSwitch& row : kTransportSwitches) {
        HuiKyControlTransportSwitch& s = m_switches[row.slot];
        s.Setup(top, row.slot, row.layoutName, row.name, row.ledColor, row.zone, row.port);
        AddControl(&s.Control());
        RegisterControl(row.slot, &s);
    }
    m_timeDisplay.SetId(kTimeDisplayId);
    m_timeDisplay.SetAttributeInt32Int32(kHuiLayoutName0, kTimeDisplayLayoutName, 0);
    KyPrimitiveControl* text = nullptr;
    if (m_timeDisplay.GetPrimitive(0, text) == 0 && text != nullptr) {
        text->Initialize(2, 1);
        text->LoadValueAtString(0, u"00:00:00:00");
    }
    AddControl(&m_timeDisplay);
}

HuiTransport::~HuiTransport()
{
    RemoveControl(&m_timeDisplay);
    for (int32_t slot = kSlots - 1; slot >= 0; --slot) {
        if (m_switches[size_t(slot)].Zone() != HuiKyControlTransportSwitch::kNoZone)
            RemoveControl(&m_switches[size_t(slot)].Control());
    }
    // No handler may run while the switches go.
    DestroyLibraryObject();
}

void HuiTransport::OnHuiLed(uint8_t zone, uint8_t port, bool on)
{
    for (HuiKyControlTransportSwitch& s : m_switches) {
        if (s.Zone() != zone || s.Port() != port)
            continue;
        KyPrimitiveControl* led = nullptr;
        if (s.Control().GetPrimitive(1, led) == 0 && led != nullptr)
            led->SetCurrentIndex(on ? 1 : 0, 0);
        return;
    }
}

void HuiTransport::SetTimeCode(const std::u16string& text)
{
    KyPrimitiveControl* primitive = nullptr;
    if (m_timeDisplay.GetPrimitive(0, primitive) == 0 && primitive != nullptr)
        primitive->ChangeText(text, 0);
}
