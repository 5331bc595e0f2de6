/*
 * Joins a protocol knob cell to the bridge cell it shows and passes turns and switch changes on to
 * it. Both sides hold a pointer to the other, so Show and the destructor update the two together.
 * Link builds on Show and also configures the primitives; after that OnConfirm takes the turns and
 * Invoke the touches and presses. Without a linked cell, switch changes are dropped.
 */
#include "HuiKyControlKnobCell.h"

#include "HuiKnobCell.h"
#include "HuiKyControlKinds.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveKinds.h"

namespace {

constexpr uint32_t kKnob = 0;
constexpr uint32_t kTouch = 1;
constexpr uint32_t kName = 3;
constexpr int32_t kTouchMode = 2;
constexpr int32_t kPressMode = 3;

// Two entries 0 and 1 in the given switch mode.
void MakeSwitch(KyControlKnobCell& cell, uint32_t id, int32_t mode)
{
    KyPrimitiveControl* primitive = nullptr;
    if (cell.GetPrimitive(id, primitive) != 0 || primitive == nullptr)
        return;
    primitive->Initialize(0, 2);
    primitive->LoadValueTableInterpolatedInt32(0, 1);
    if (auto* kind = dynamic_cast<KyPrimitiveSwitch*>(primitive))
        kind->SetSwitchMode(mode);
}

}  // namespace

HuiKyControlKnobCell::~HuiKyControlKnobCell()
{
    // Otherwise the bridge cell would keep a pointer to a destroyed object.
    if (m_linked != nullptr)
        m_linked->SetLink(nullptr);
}

void HuiKyControlKnobCell::Show(HuiKnobCell* cell)
{
    if (m_linked != nullptr)
        m_linked->SetLink(nullptr);
    m_linked = cell;
    if (cell == nullptr)
        return;
    // A cell shown by another control is taken over; if that control kept its pointer, both would
    // send turns to the same cell.
    if (HuiKyControlKnobCell* before = cell->GetLink(); before != nullptr && before != this)
        before->m_linked = nullptr;
    cell->SetLink(this);
}

void HuiKyControlKnobCell::Link(HuiKnobCell* cell)
{
    Show(cell);
    if (cell == nullptr)
        return;

    KyPrimitiveControl* name = nullptr;
    if (m_cell.GetPrimitive(kName, name) == 0 && name != nullptr) {
        name->Initialize(2, 1);
        name->LoadValueAtStrings48Long(0, u"", u"", u"");
    }
    KyPrimitiveControl* knob = nullptr;
    m_cell.GetPrimitive(kKnob, knob);
    if (knob != nullptr) {
        knob->MakeConfirmationCallback(true);
        LoadKnobStepCodesIntoPrimitive(*knob);
        // Starting at 32 in a range of 0 to 64 leaves 32 steps in either direction.
        knob->SetCurrentIndex(kCentre, 0);
        knob->ChangeText(u"", kCentre);
    }
    MakeSwitch(m_cell, kTouch, kTouchMode);
    MakeSwitch(m_cell, 2, kPressMode);
    // The cast of a null knob gives null, so a missing primitive is skipped here too.
    if (auto* kind = dynamic_cast<KyPrimitiveKnob*>(knob)) {
        kind->SetPositionRingOverride(1);
        kind->SetPositionRingMode(0);
    }
    for (uint32_t id : {8u, 6u, 13u})
        MakeSwitch(m_cell, id, kPressMode);
}

void HuiKyControlKnobCell::OnConfirm(uint32_t, uint32_t, uint32_t memberIndex, uint32_t flag,
                                     KyPrimitiveControl* primitive, uint16_t& index)
{
    // The flag carries the primitive's id, and only the knob, id 0, is re-centred.
    if (flag != 0)
        return;
    if (m_linked != nullptr)
        m_linked->OnTurn(memberIndex, primitive, index);
    // Done after OnTurn has seen the proposed index, and also without a linked cell. A turn to 35
    // is thus passed on as 35, three above centre, and the next one starts from 32 again.
    index = kCentre;
}

void HuiKyControlKnobCell::Invoke(tEVT, uint32_t, uint32_t, uint32_t memberIndex, uint32_t primitiveIndex,
                                  KyPrimitiveControl* primitive, uint16_t value, void*)
{
    if (m_linked == nullptr)
        return;
    switch (primitiveIndex) {
        case 1:
            m_linked->OnTouch(memberIndex, primitive, value);
            return;
        case 2:
            m_linked->OnPrimitive2(memberIndex, primitive, value);
            return;
        case 6:
            m_linked->OnPrimitive6(memberIndex, primitive, value);
            return;
        case 8:
            m_linked->OnPrimitive8(memberIndex, primitive, value);
            return;
        case 13:
            m_linked->OnPrimitive13(memberIndex, primitive, value);
            return;
        default:
            return;
    }
}
