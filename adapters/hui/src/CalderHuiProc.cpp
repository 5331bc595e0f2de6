#include "CalderHuiProc.h"

#include "CalderHuiTop.h"
#include "HuiAttributeKeys.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveKinds.h"
#include "client/KyTableManager.h"

namespace {

constexpr int32_t kGlobalsProcessorType = 3;
constexpr int32_t kSteppedSwitch = 3;
// "Mix" carries a layout of its own.
constexpr int32_t kMixLayoutRule = 7;
constexpr int32_t kMixLayoutName = 20;
constexpr uint8_t kWindowZone = 9;
constexpr uint8_t kMixPort = 0;
constexpr uint8_t kEditWindowPort = 1;
constexpr uint8_t kBankZone = 10;
constexpr uint32_t kSwitchPrimitive = 0;
constexpr uint32_t kLedPrimitive = 1;

}  // namespace

CalderHuiProc::CalderHuiProc(CalderHuiTop& top) : m_top(top)
{
    SetAttributeInt32Int32(kHuiProcessorType, kGlobalsProcessorType, 0);
    SetAttributeInt32Int32(kHuiContainsSoftKeys, 1, 0);
    SetAttributeInt32String(kHuiUserVisibleName, u"Global HUI Controls", 0);
    SetPersistenceID(u"pidGlobals");
    if (KyTableManager* tables = KyTableManager::GetInstance())
        tables->GetTableByName(u"CalderHuiDefaultSwitch", m_switchTable);
    for (const HuiGlobalArray& row : kHuiGlobalArrayRows) {
        KyControlSwitchArray& array = m_arrays[row.id];
        array.SetId(row.id);
        array.SetAttributeInt32String(kHuiUserVisibleName, row.name, 0);
        array.SetPersistenceID(row.persistenceId);
        AddControl(&array);
        for (int32_t s = row.first; s < row.first + row.count; ++s) {
            KyControlSwitch& control = m_switches[size_t(s)];
            control.SetAttributeInt32String(kHuiUserVisibleName, kHuiGlobalSwitchRows[s].name, 0);
            control.SetPersistenceID(kHuiGlobalSwitchRows[s].persistenceId);
            if (kHuiGlobalSwitchRows[s].send == HuiGlobalSend::kMix) {
                control.SetAttributeInt32Int32(kHuiLayoutRule0, kMixLayoutRule, 0);
                control.SetAttributeInt32Int32(kHuiLayoutName0, kMixLayoutName, 0);
            }
            SetUpSwitch(s);
            array.PushBack(control, &m_memberIndexes[size_t(s)]);
            m_presses[size_t(s)].Bind([this, s](tEVT, uint32_t, uint32_t, uint32_t, uint32_t,
                                                KyPrimitiveControl* primitive, uint16_t index,
                                                void*) { Send(s, primitive, index); });
            RegisterControl(row.id, m_memberIndexes[size_t(s)], &m_presses[size_t(s)]);
        }
    }
}

CalderHuiProc::~CalderHuiProc()
{
    // No handler may run while the switches go.
    DestroyLibraryObject();
}

void CalderHuiProc::SetUpSwitch(int32_t row)
{
    KyControlSwitch& control = m_switches[size_t(row)];
    control.SetLedOverride(true);
    KyPrimitiveControl* state = nullptr;
    if (control.GetPrimitive(kSwitchPrimitive, state) == 0 && state != nullptr) {
        if (m_switchTable != nullptr)
            state->SetAlternateTable(*m_switchTable);
        if (auto* kind = dynamic_cast<KyPrimitiveSwitch*>(state))
            kind->SetSwitchMode(kSteppedSwitch);
    }
    KyPrimitiveControl* led = nullptr;
    if (control.GetPrimitive(kLedPrimitive, led) == 0 && led != nullptr)
        led->SetAttributeInt32Int32(kHuiLedColor, kHuiGlobalSwitchRows[row].ledColor, 0);
}

KyControlSwitch* CalderHuiProc::GetSwitch(int32_t row)
{
    return row >= 0 && row < kHuiGlobalSwitches ? &m_switches[size_t(row)] : nullptr;
}

uint32_t CalderHuiProc::GetMemberIndex(int32_t row) const
{
    return row >= 0 && row < kHuiGlobalSwitches ? m_memberIndexes[size_t(row)] : 0;
}

KyControlSwitchArray* CalderHuiProc::GetArray(uint32_t id)
{
    return id < m_arrays.size() ? &m_arrays[id] : nullptr;
}

void CalderHuiProc::Send(int32_t row, KyPrimitiveControl* primitive, uint16_t index)
{
    const HuiGlobalSwitch& s = kHuiGlobalSwitchRows[row];
    HUIReruraz* first = m_top.GetHuiPort(0);
    int32_t value = 0;
    if (primitive != nullptr)
        primitive->GetValueAtInt32(index, value);
    const bool pressed = value != 0;
    switch (s.send) {
        case HuiGlobalSend::kFirstPort:
            if (first != nullptr)
                first->SendSwitch(s.zone, s.port, pressed);
            return;
        case HuiGlobalSend::kAllPorts:
            for (int32_t p = 0; p < CalderHuiTop::kPorts; ++p) {
                HUIReruraz* port = m_top.GetHuiPort(p);
                if (port != nullptr && (p < 3 || m_top.GetPortRole() != CalderHuiTop::kPortRolePanner))
                    port->SendSwitch(s.zone, s.port, pressed);
            }
            return;
        case HuiGlobalSend::kMix:
            // The raw index: with the mix window shown a press shows the edit window.
            if (first == nullptr)
                return;
            if (index == 1 && first->GetLed(kWindowZone, kMixPort) != 0)
                first->SendSwitchClick(kWindowZone, kEditWindowPort);
            else
                first->SendSwitch(kWindowZone, kMixPort, index == 1);
            return;
        case HuiGlobalSend::kPanner:
            if (m_top.GetPortRole() == CalderHuiTop::kPortRolePanner)
                m_top.GetPanner().SendSwitch(s.zone, index != 0);
            return;
    }
}

void CalderHuiProc::SetLed(int32_t row, bool on)
{
    KyPrimitiveControl* led = nullptr;
    if (m_switches[size_t(row)].GetPrimitive(kLedPrimitive, led) == 0 && led != nullptr)
        led->SetCurrentIndex(on ? 1 : 0, 0);
}

void CalderHuiProc::OnHuiLed(uint8_t zone, uint8_t port, bool on)
{
    const int32_t row = FindHuiGlobalSwitch(zone, port);
    if (row < 0)
        return;
    SetLed(row, on);
    if (zone == kBankZone)
        m_top.ResetFollowedText();
}

void CalderHuiProc::OnPannerLed(int32_t key, bool on)
{
    if (key >= 0 && key < kPannerKeys)
        SetLed(kHuiGlobalArrayRows[kHuiPannerArray].first + key, on);
}
