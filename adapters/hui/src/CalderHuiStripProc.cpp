#include "CalderHuiStripProc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CalderHuiTop.h"
#include "HuiAttributeKeys.h"
#include "HuiPanSteps.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveGraph.h"
#include "client/KyPrimitiveKinds.h"
#include "client/KyTableManager.h"

namespace {

constexpr uint32_t kChannelOrder = 47;
constexpr uint32_t kChannelFormat = 43;
constexpr uint32_t kChannelType = 44;
constexpr uint32_t kChannelColor = 45;
constexpr uint32_t kAttribute54 = 54;
constexpr uint32_t kAttribute58 = 58;
constexpr int32_t kStripLayoutRule = 2;
constexpr int32_t kColorNotification = 2;
constexpr int32_t kPressSwitchMode = 3;
constexpr int32_t kStepSwitchMode = 2;

enum ControlId : uint32_t {
    kFaderId = 0,
    kSelectId = 1,
    kSoloId = 2,
    kAutoStepId = 3,
    kTrimId = 4,
    kRecordReadyId = 5,
    kMeterId = 6,
    kNameId = 8,
    kGraphId = 9,
    kJoystickId = 11,
    kFocusId = 12,
};

constexpr uint32_t kFaderTouch = 1;
constexpr uint32_t kFaderMute = 7;
constexpr uint32_t kMuteLed = 8;
constexpr uint32_t kSwitchLed = 1;
constexpr uint32_t kMeterOver = 25;

constexpr uint8_t kTouchPort = 0;
constexpr uint8_t kSelectPort = 1;
constexpr uint8_t kMutePort = 2;
constexpr uint8_t kSoloPort = 3;
constexpr uint8_t kAutoPort = 4;
constexpr uint8_t kRecordReadyPort = 7;
constexpr uint8_t kAutoZone = 24;
constexpr uint8_t kTrimPort = 0;
constexpr uint8_t kDspZone = 28;

constexpr int64_t kSelectDebounceMs = 350;
constexpr int64_t kKeyPauseMs = 30;
// Zone-24 ports of the automation modes read, touch, latch, write and off,
// by the step counter.
constexpr uint8_t kAutoStepPorts[5] = {3, 2, 5, 1, 4};
constexpr float kMeterLevelDb[13] = {-120.0f, -40.1f, -30.1f, -20.1f, -14.1f, -10.1f, -8.0f,
                                     -6.0f,   -4.1f,  -2.1f,  0.0f,   0.0f,   0.0f};
constexpr float kMeterFloorDb = -70.0f;

constexpr uint32_t kJoystickPosition = 0;
constexpr uint32_t kJoystickSwitch = 2;
constexpr int32_t kJoystickSide = 51;
constexpr uint8_t kModifierZone = 8;
constexpr uint8_t kAltPort = 4;
constexpr uint8_t kAssignZone = 11;
constexpr uint8_t kPanKey = 2;
constexpr int32_t kPanAssignMode = 5;
// The zone-11 keys that give the HUI back its assignment, by assign mode 0
// to 6 (send A to E, nothing for pan, the pan key for pan right).
constexpr int32_t kNoKey = -1;
constexpr int32_t kAssignKeys[7] = {7, 6, 5, 4, 3, kNoKey, kPanKey};

KyPrimitiveTable* SharedTable(const char16_t* name)
{
    KyPrimitiveTable* table = nullptr;
    if (KyTableManager* tables = KyTableManager::GetInstance())
        tables->GetTableByName(name, table);
    return table;
}

KyPrimitiveControl* PrimitiveOf(KyControl& control, uint32_t id)
{
    KyPrimitiveControl* primitive = nullptr;
    control.GetPrimitive(id, primitive);
    return primitive;
}

void SetSwitchMode(KyPrimitiveControl* primitive, int32_t mode)
{
    if (auto* kind = dynamic_cast<KyPrimitiveSwitch*>(primitive))
        kind->SetSwitchMode(mode);
}

// Two entries from the shared switch table, pressed and released.
void MakePressSwitch(KyPrimitiveControl* primitive, KyPrimitiveTable* table)
{
    if (primitive == nullptr)
        return;
    primitive->Initialize(0, 2);
    if (table != nullptr)
        primitive->SetAlternateTable(*table);
    SetSwitchMode(primitive, kPressSwitchMode);
}

}  // namespace

CalderHuiStripProc::CalderHuiStripProc(CalderHuiTop& top, int32_t stripIndex)
    : m_top(top), m_stripIndex(stripIndex), m_knobSet(top), m_selectTimer(top.GetClock())
{
    m_switchTable = SharedTable(u"CalderHuiDefaultSwitch");
    m_faderTable = SharedTable(u"CalderHuiDefaultFader");
    m_joystickTable = SharedTable(u"CalderHuiDefaultJoystick");
    m_huiPort = top.GetHuiPort(stripIndex / 8);
    SetAttributeInt32Int32(kHuiLayoutRule0, kStripLayoutRule, 0);
    SetAttributeInt32Int32(kHuiProcessorType, 0, 0);
    SetAttributeInt32Int32(kChannelOrder, stripIndex, 0);
    SetAttributeInt32String(kChannelFormat, u"Stereo", 0);
    SetAttributeInt32String(kChannelType, u"Audio", 0);
    SetAttributeInt32Int32(kAttribute58, 1, 0);

    m_fader.SetId(kFaderId);
    m_fader.SetAttributeInt32Int32(kHuiLayoutName0, 6, 0);
    AddControl(&m_fader);
    if (KyPrimitiveControl* position = PrimitiveOf(m_fader, 0); position != nullptr && m_faderTable != nullptr)
        position->SetAlternateTable(*m_faderTable);
    MakePressSwitch(PrimitiveOf(m_fader, kFaderTouch), m_switchTable);
    MakePressSwitch(PrimitiveOf(m_fader, kFaderMute), m_switchTable);

    SetUpSwitch(m_select, kSelectId, 10, true);
    SetUpSwitch(m_solo, kSoloId, 9, true);
    SetUpSwitch(m_autoStepSwitch, kAutoStepId, 14, false);
    if (KyPrimitiveControl* step = PrimitiveOf(m_autoStepSwitch, 0)) {
        step->Initialize(0, 4);
        for (uint16_t i = 0; i < 4; ++i)
            step->LoadValueAtInt32(i, i);
        SetSwitchMode(step, kStepSwitchMode);
    }
    m_automation.SetAttributeInt32Int32(kHuiLayoutName0, 15, 0);
    AddControl(&m_automation);
    if (auto* mode = dynamic_cast<KyPrimitiveAutomationStatus*>(PrimitiveOf(m_automation, 0)))
        mode->SetAutomationMode(0);
    SetUpSwitch(m_recordReady, kRecordReadyId, 12, true);
    SetUpSwitch(m_trim, kTrimId, 7, true);
    SetUpSwitch(m_focus, kFocusId, 60, false);
    if (KyPrimitiveControl* focus = PrimitiveOf(m_focus, 0)) {
        focus->Initialize(0, 3);
        focus->LoadValueTableInterpolatedInt32(0, 2);
        SetSwitchMode(focus, kStepSwitchMode);
    }

    m_meter.SetId(kMeterId);
    m_meter.SetAttributeInt32Int32(kHuiLayoutName0, 63, 0);
    m_meter.SetAttributeInt32Int32(kAttribute54, 2, 0);
    AddControl(&m_meter);
    m_meter.SetMasterMeterType(2);
    for (uint32_t id : {0u, 1u, 8u, 9u}) {
        if (KyPrimitiveControl* level = PrimitiveOf(m_meter, id)) {
            level->Initialize(1, 512);
            level->LoadValueTableInterpolatedFloat(-120.0f, 0.0f, 2);
        }
    }

    m_knobSet.Setup(13, 10, 14, 15, {16, 17, 18, 19, 20, 21, 22, 23}, this, stripIndex);

    m_name.SetId(kNameId);
    m_name.SetAttributeInt32Int32(kHuiLayoutName0, 1, 0);
    AddControl(&m_name);
    if (KyPrimitiveControl* text = PrimitiveOf(m_name, 0)) {
        text->Initialize(2, 1);
        text->LoadValueAtString(0, m_storedName);
    }
    m_graph.SetId(kGraphId);
    m_graph.SetAttributeInt32Int32(kHuiLayoutName0, 59, 0);
    AddControl(&m_graph);
    m_joystick.SetId(kJoystickId);
    m_joystick.SetAttributeInt32Int32(kHuiLayoutName0, 56, 0);
    if (auto* position = dynamic_cast<KyPrimitiveJoystick*>(PrimitiveOf(m_joystick, kJoystickPosition))) {
        position->InitializePosition(1, kJoystickSide, kJoystickSide);
        if (m_joystickTable != nullptr)
            position->SetAlternateTable(*m_joystickTable);
    }
    if (KyPrimitiveControl* joystickSwitch = PrimitiveOf(m_joystick, kJoystickSwitch)) {
        joystickSwitch->Initialize(0, 2);
        joystickSwitch->LoadValueTableInterpolatedInt32(0, 1);
        SetSwitchMode(joystickSwitch, kStepSwitchMode);
    }
    AddControl(&m_joystick);
    SetAttributeInt32Int32(kChannelColor, kStripUnitColour[size_t(stripIndex / 8) % 4], kColorNotification);
}

CalderHuiStripProc::~CalderHuiStripProc()
{
    RemoveControl(&m_joystick);
    RemoveControl(&m_graph);
    RemoveControl(&m_name);
    RemoveControl(&m_meter);
    RemoveControl(&m_focus);
    RemoveControl(&m_recordReady);
    RemoveControl(&m_trim);
    RemoveControl(&m_automation);
    RemoveControl(&m_autoStepSwitch);
    RemoveControl(&m_solo);
    RemoveControl(&m_select);
    RemoveControl(&m_fader);
    m_storedName.clear();
    // No handler may run while the knob set and the controls go.
    DestroyLibraryObject();
}

void CalderHuiStripProc::SetUpSwitch(KyControlSwitch& control, uint32_t id, int32_t layoutName, bool pressSwitch)
{
    control.SetId(id);
    control.SetAttributeInt32Int32(kHuiLayoutName0, layoutName, 0);
    AddControl(&control);
    control.SetLedOverride(true);
    if (pressSwitch)
        MakePressSwitch(PrimitiveOf(control, 0), m_switchTable);
}

KyControlSwitch& CalderHuiStripProc::GetSwitch(uint32_t id)
{
    switch (id) {
        case kSoloId:
            return m_solo;
        case kAutoStepId:
            return m_autoStepSwitch;
        case kTrimId:
            return m_trim;
        case kRecordReadyId:
            return m_recordReady;
        case kFocusId:
            return m_focus;
        default:
            return m_select;
    }
}

void CalderHuiStripProc::SendSwitch(uint8_t port, bool pressed)
{
    if (m_huiPort != nullptr)
        m_huiPort->SendSwitch(uint8_t(m_stripIndex % 8), port, pressed);
}

void CalderHuiStripProc::OnPrimitiveCallback(tEVT event, uint32_t first, uint32_t controlId, uint32_t memberIndex,
                                             uint32_t primitiveIndex, KyPrimitiveControl* primitive, uint16_t index,
                                             void* payload)
{
    KyScopedLock hold(CalderHuiTop::GetLock());
    if (event != kEVT_PRIM_StateChange)
        return;
    int32_t value = 0;
    if (primitive != nullptr)
        primitive->GetValueAtInt32(index, value);
    const bool pressed = value != 0;
    const uint8_t strip = uint8_t(m_stripIndex % 8);
    switch (controlId) {
        case kFaderId:
            if (primitiveIndex == 0 && m_huiPort != nullptr)
                m_huiPort->SendFader(strip, index);
            else if (primitiveIndex == kFaderTouch)
                SendSwitch(kTouchPort, pressed);
            else if (primitiveIndex == kFaderMute)
                SendSwitch(kMutePort, pressed);
            return;
        case kSelectId:
            if (index == 1) {
                const int64_t elapsed = m_selectTimer.ElapsedMs();
                m_selectTimer.Start();
                if (elapsed > kSelectDebounceMs)
                    SendSwitch(kSelectPort, pressed);
            } else {
                SendSwitch(kSelectPort, false);
            }
            return;
        case kSoloId:
            SendSwitch(kSoloPort, pressed);
            return;
        case kAutoStepId:
            StepAutomation();
            return;
        case kTrimId:
            Trim(index == 1);
            return;
        case kRecordReadyId:
            SendSwitch(kRecordReadyPort, pressed);
            return;
        case kFocusId:
            ChangeFocus(index);
            return;
        case kJoystickId:
            if (primitiveIndex == kJoystickPosition)
                JoystickPosition(index);
            else if (primitiveIndex == kJoystickSwitch)
                JoystickSwitch(index);
            return;
        default:
            HuiKyProcessor::OnPrimitiveCallback(event, first, controlId, memberIndex, primitiveIndex, primitive, index,
                                                payload);
            return;
    }
}

void CalderHuiStripProc::StepAutomation()
{
    m_autoStep = m_autoStep >= 4 ? 0 : m_autoStep + 1;
    SendSwitch(kAutoPort, true);
    HuiPauseMs(m_top.GetClock(), kKeyPauseMs);
    if (m_huiPort != nullptr)
        m_huiPort->SendSwitchClick(kAutoZone, kAutoStepPorts[m_autoStep]);
    SendSwitch(kAutoPort, false);
}

void CalderHuiStripProc::Trim(bool pressed)
{
    if (m_huiPort == nullptr)
        return;
    if (pressed) {
        m_huiPort->SendSwitch(kAutoZone, kTrimPort, true);
        HuiPauseMs(m_top.GetClock(), kKeyPauseMs);
        SendSwitch(kAutoPort, true);
    } else {
        SendSwitch(kAutoPort, false);
        HuiPauseMs(m_top.GetClock(), kKeyPauseMs);
        m_huiPort->SendSwitch(kAutoZone, kTrimPort, false);
    }
}

void CalderHuiStripProc::ChangeFocus(uint16_t index)
{
    if (index != 0 && !m_focused)
        m_knobSet.SelectViewByNumber(m_top.GetSelectedStripView());
    m_focused = index != 0;
}

void CalderHuiStripProc::SetLed(KyControl& control, uint32_t primitiveId, bool on)
{
    if (KyPrimitiveControl* led = PrimitiveOf(control, primitiveId))
        led->SetCurrentIndex(on ? 1 : 0, 0);
}

void CalderHuiStripProc::OnHuiFader(int32_t position)
{
    int32_t touched = 0;
    if (KyPrimitiveControl* touch = PrimitiveOf(m_fader, kFaderTouch))
        touch->GetCurrentValueInt32(touched);
    if (touched != 0 || position < 0)
        return;
    if (KyPrimitiveControl* fader = PrimitiveOf(m_fader, 0))
        fader->SetCurrentIndex(uint16_t(position), 0);
}

void CalderHuiStripProc::OnHuiMeter(int32_t side, uint8_t altFlag, uint8_t overFlag, int32_t level)
{
    if (side != 0 && side != 1)
        return;
    if (altFlag != 0 && level > 0)
        --level;
    const float db = kMeterLevelDb[std::clamp(level, 0, 12)];
    if (altFlag != 0) {
        if (KyPrimitiveControl* alternative = PrimitiveOf(m_meter, side == 0 ? 8 : 9))
            alternative->SetCurrentValueFloat(db);
    } else {
        float& held = m_meterHold[size_t(side)];
        float shown = db;
        if (db < held) {
            shown = (held + db) / 2;
            if (shown < kMeterFloorDb)
                shown = -120.0f;
        }
        held = shown;
        if (KyPrimitiveControl* meter = PrimitiveOf(m_meter, uint32_t(side)))
            meter->SetCurrentValueFloat(shown);
    }
    if (KyPrimitiveControl* over = PrimitiveOf(m_meter, kMeterOver))
        over->SetCurrentIndex(overFlag != 0 ? 1 : 0, 0);
}

void CalderHuiStripProc::OnHuiLed(uint8_t zone, uint8_t port, bool on)
{
    if (zone == kDspZone) {
        m_knobSet.OnHuiLed(zone, port, on);
        return;
    }
    if (zone > 7)
        return;
    switch (port) {
        case kSelectPort:
            SetLed(m_select, kSwitchLed, on);
            return;
        case kMutePort:
            SetLed(m_fader, kMuteLed, on);
            return;
        case kSoloPort:
            SetLed(m_solo, kSwitchLed, on);
            return;
        case kRecordReadyPort:
            SetLed(m_recordReady, kSwitchLed, on);
            return;
        case 5:
        case 6:
            m_knobSet.OnHuiLed(zone, port, on);
            return;
        default:
            return;
    }
}

void CalderHuiStripProc::OnHuiAutoLed(uint8_t flag, int32_t on)
{
    const int32_t mode = (on != 0 && flag == 0) ? 2 : (on == 0 && flag != 0) ? 1 : 0;
    if (auto* status = dynamic_cast<KyPrimitiveAutomationStatus*>(PrimitiveOf(m_automation, 0)))
        status->SetAutomationMode(mode);
}

void CalderHuiStripProc::OnHuiRing(uint8_t index, uint8_t centre, int32_t mode, int32_t position)
{
    m_knobSet.OnHuiRing(index, centre, mode, position);
    ShowPanRing(index, position);
}

void CalderHuiStripProc::OnHuiStripName(uint8_t index, const std::u16string& text)
{
    m_knobSet.OnStripName(index, text);
    if (index > 7)
        return;
    if (m_panTracking && m_top.GetPortRole() != CalderHuiTop::kPortRolePanner) {
        ReadPanValue(text);
        return;
    }
    HUIReruraz* first = m_top.GetHuiPort(0);
    const bool assigning = first != nullptr && (first->assignMode & 0x10) != 0;
    if (!assigning)
        m_storedName = text;
    if (KyPrimitiveControl* name = PrimitiveOf(m_name, 0))
        name->ChangeText(text, 0);
}

void CalderHuiStripProc::Select()
{
    if (g_selectedStrip == m_stripIndex)
        return;
    g_selectedStrip = m_stripIndex;
    m_knobSet.OnStripSelected();
    MarkFocused();
}

void CalderHuiStripProc::MarkFocused()
{
    KyPrimitiveControl* focus = PrimitiveOf(m_focus, 0);
    uint16_t index = 1;
    if (focus == nullptr || focus->GetCurrentIndex(index) != 0 || index != 0)
        return;
    focus->SetCurrentIndex(2, 0);
    focus->SetCurrentIndex(1, 0);
    m_focused = true;
}

void CalderHuiStripProc::Deselect()
{
    if (g_selectedStrip != m_stripIndex)
        return;
    m_knobSet.OnStripDeselected();
    KyPrimitiveControl* focus = PrimitiveOf(m_focus, 0);
    uint16_t index = 0;
    if (focus != nullptr && focus->GetCurrentIndex(index) == 0 && index != 0) {
        focus->SetCurrentIndex(0, 0);
        m_focused = false;
    }
}

void CalderHuiStripProc::FocusFromDisplay()
{
    MarkFocused();
    m_knobSet.Reset();
}

void CalderHuiStripProc::ClearSelection()
{
    g_selectedStrip = -1;
    m_knobSet.SelectView(5, 1, 0);
}

float CalderHuiStripProc::NameMatchScore(const std::u16string& text) const
{
    if (m_storedName == u"ALLP")
        return 1.1f;
    if (m_storedName == text)
        return 1.0f;
    if (m_storedName == u"PLUG")
        return 0.9f;
    return 0.0f;
}

void CalderHuiStripProc::JoystickPosition(uint16_t index)
{
    const int32_t x = index % kJoystickSide;
    const int32_t y = index / kJoystickSide;
    if (m_top.GetPortRole() == CalderHuiTop::kPortRolePanner) {
        m_top.GetPanner().SetPosition(uint8_t(std::trunc(x * 127.0 / 50.0 + 0.5)),
                                      uint8_t(std::trunc(y * 127.0 / 50.0)));
        return;
    }
    m_panTargetPending = true;
    m_panTarget = (x - 25) * 4;
    StepPanTowardTarget();
}

void CalderHuiStripProc::JoystickSwitch(uint16_t index)
{
    if (m_top.GetPortRole() == CalderHuiTop::kPortRolePanner) {
        m_panTracking = index == 1;
        m_top.GetPanner().SendSwitch9(index != 0);
        return;
    }
    HUIReruraz* first = m_top.GetHuiPort(0);
    if (index == 1) {
        const int32_t mode = m_huiPort != nullptr ? m_huiPort->assignMode : -1;
        if (mode < 0 || mode > 6)
            return;
        m_savedAssignMode = mode;
        m_panTargetPending = false;
        m_panTracking = true;
        m_panValueFresh = false;
        if (mode != kPanAssignMode)
            m_top.SendSwitchClickToAllPorts(kAssignZone, kPanKey);
        if (first != nullptr)
            first->SendSwitch(kModifierZone, kAltPort, true);
        m_huiPort->SendVpot(uint8_t(m_stripIndex % 8), 0x40);
        return;
    }
    if (!m_panTracking)
        return;
    if (first != nullptr)
        first->SendSwitch(kModifierZone, kAltPort, false);
    m_panTracking = false;
    const int32_t key = kAssignKeys[m_savedAssignMode];
    if (key != kNoKey)
        m_top.SendSwitchClickToAllPorts(kAssignZone, uint8_t(key));
}

void CalderHuiStripProc::ReadPanValue(const std::u16string& text)
{
    std::string compact;
    for (char16_t c : text) {
        if (c != u' ')
            compact.push_back(c < 0x80 ? char(c) : '?');
    }
    int32_t value = 0;
    bool read = false;
    if (!compact.empty() && compact[0] == '<') {
        read = std::sscanf(compact.c_str(), "<%d", &value) == 1;
        value = -value;
    } else if (compact == ">0<") {
        read = true;
    } else {
        read = std::sscanf(compact.c_str(), "%d", &value) == 1;
    }
    if (read)
        m_panCurrent = value;
    m_panValueFresh = true;
    StepPanTowardTarget();
}

void CalderHuiStripProc::StepPanTowardTarget()
{
    if (!m_panTargetPending || !m_panValueFresh)
        return;
    if (m_panTarget == m_panCurrent) {
        m_panTargetPending = false;
        return;
    }
    m_panValueFresh = false;
    if (m_huiPort != nullptr)
        m_huiPort->SendVpot(uint8_t(m_stripIndex % 8), HuiPanStepCode(m_panTarget - m_panCurrent));
}

void CalderHuiStripProc::ShowPanRing(uint8_t index, int32_t position)
{
    if (index != m_stripIndex % 8 || m_huiPort == nullptr || m_huiPort->assignMode != kPanAssignMode)
        return;
    float x = float(position) / 11.0f;
    if (position == 0 || position == 6)
        x = 0.5f;
    else if (position == 1)
        x = 0.0f;
    else if (position > 11)
        x = 1.0f;
    ShowPanPosition(x, -1.0f);
}

void CalderHuiStripProc::ShowPanPosition(float x, float y)
{
    m_panX = x;
    if (y >= 0.0f)
        m_panY = y;
    if (auto* graph = dynamic_cast<KyPrimitiveGraph*>(PrimitiveOf(m_graph, 0)))
        graph->DrawPoint({m_panX, m_panY});
    if (m_panTracking)
        return;
    const int32_t index = int32_t(std::trunc(m_panY * 50)) * kJoystickSide + int32_t(std::trunc(m_panX * 50));
    if (KyPrimitiveControl* position = PrimitiveOf(m_joystick, kJoystickPosition))
        position->SetCurrentIndex(uint16_t(index), 0);
}
