#include "CalderHuiAssignableKnob.h"

#include "CalderHuiTop.h"
#include "HuiAttributeKeys.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveKinds.h"
#include "client/KyPrimitiveTable.h"
#include "client/KyTableManager.h"

namespace {

constexpr int32_t kKnobProcessorType = 4;
constexpr int32_t kKnobLayoutRule = 1;
constexpr uint32_t kAttribute63 = 63;
constexpr uint32_t kKnob = 0;
constexpr uint32_t kName = 3;
constexpr uint32_t kFirstSwitch = 6;
constexpr uint32_t kSecondSwitch = 13;
constexpr int32_t kSteppedSwitch = 3;

struct Target {
    uint8_t controller;
    const char16_t* text;
};

constexpr Target kTargetRows[CalderHuiAssignableKnob::kTargets] = {
    {16, u"front"}, {17, u"f/r"}, {18, u"LFE"}, {19, u"rear"}, {20, u"Volume"},
};

KyPrimitiveTable* SharedTable(const char16_t* name)
{
    KyPrimitiveTable* table = nullptr;
    if (KyTableManager* tables = KyTableManager::GetInstance())
        tables->GetTableByName(name, table);
    return table;
}

}  // namespace

CalderHuiAssignableKnob::CalderHuiAssignableKnob(CalderHuiTop& top) : m_top(top)
{
    SetAttributeInt32Int32(kHuiProcessorType, kKnobProcessorType, 0);
    SetAttributeInt32String(kHuiUserVisibleName, u"Assignable Knob", 0);
    SetPersistenceID(u"pidAssignableKnob");
    SetAttributeInt32Int32(kHuiLayoutRule0, kKnobLayoutRule, 0);
    m_cell.SetId(0);
    AddControl(&m_cell);
    KyPrimitiveControl* knob = nullptr;
    if (m_cell.GetPrimitive(kKnob, knob) == 0 && knob != nullptr) {
        knob->MakeConfirmationCallback(true);
        knob->SetAttributeInt32Int32(kAttribute63, 1, 0);
        knob->Initialize(0, kKnobEntries);
        if (KyPrimitiveTable* table = SharedTable(u"CalderHuiDefaultKnob"))
            knob->SetAlternateTable(*table);
        knob->SetCurrentIndex(kCentre, 0);
        knob->ChangeText(u"-", kCentre);
        if (auto* kind = dynamic_cast<KyPrimitiveKnob*>(knob)) {
            kind->SetPositionRingOverride(1);
            kind->SetPositionRingMode(0);
        }
    }
    KyPrimitiveTable* switches = SharedTable(u"CalderHuiDefaultSwitch");
    for (uint32_t id : {kFirstSwitch, kSecondSwitch}) {
        KyPrimitiveControl* primitive = nullptr;
        if (m_cell.GetPrimitive(id, primitive) != 0 || primitive == nullptr)
            continue;
        primitive->Initialize(0, 2);
        if (switches != nullptr)
            primitive->SetAlternateTable(*switches);
        if (auto* kind = dynamic_cast<KyPrimitiveSwitch*>(primitive))
            kind->SetSwitchMode(kSteppedSwitch);
    }
    KyPrimitiveControl* name = nullptr;
    if (m_cell.GetPrimitive(kName, name) == 0 && name != nullptr) {
        const char16_t* text = kTargetRows[m_target].text;
        name->Initialize(2, 1);
        name->LoadValueAtStrings48Long(0, text, text, text);
    }
}

CalderHuiAssignableKnob::~CalderHuiAssignableKnob()
{
    // No handler may run while the knob cell goes.
    DestroyLibraryObject();
}

void CalderHuiAssignableKnob::OnConfirmValueCallback(uint32_t, uint32_t controlId, uint32_t, uint32_t primitiveId,
                                                     KyPrimitiveControl*, uint16_t& index)
{
    KyScopedLock hold(CalderHuiTop::GetLock());
    if (controlId != 0 || primitiveId != kKnob)
        return;
    // An index outside the knob's entries is no turn: nothing is sent.
    if (index < kKnobEntries && m_top.GetPortRole() == CalderHuiTop::kPortRolePanner)
        m_top.GetPanner().SendSteps(kTargetRows[m_target].controller, int32_t(index) - kCentre);
    index = kCentre;
}

void CalderHuiAssignableKnob::OnPrimitiveCallback(tEVT event, uint32_t, uint32_t controlId, uint32_t,
                                                  uint32_t primitiveId, KyPrimitiveControl*, uint16_t index, void*)
{
    KyScopedLock hold(CalderHuiTop::GetLock());
    if (event != kEVT_PRIM_StateChange || controlId != 0 || index != 1 ||
        (primitiveId != kFirstSwitch && primitiveId != kSecondSwitch))
        return;
    m_target = (m_target + 1) % kTargets;
    KyPrimitiveControl* name = nullptr;
    if (m_cell.GetPrimitive(kName, name) == 0 && name != nullptr)
        name->ChangeText(kTargetRows[m_target].text, 0);
}
