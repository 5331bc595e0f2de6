// HuiKyControlKnobCell: one protocol knob cell of a knob set and the
// bridge knob cell it shows at the moment: turns, re-centred at 32, and
// presses go to that cell.
#pragma once

#include <cstdint>

#include "HuiKyControl.h"
#include "client/KyControlKinds.h"

class HuiKnobCell;

class HuiKyControlKnobCell : public HuiKyControl {
public:
    static constexpr uint16_t kCentre = 32;

    ~HuiKyControlKnobCell() override;

    // Shows cell (none unlinks) and configures the protocol cell anew; the
    // cell shown before loses its link.
    void Link(HuiKnobCell* cell);
    // Shows cell (none unlinks) without configuring the protocol cell.
    void Show(HuiKnobCell* cell);
    HuiKnobCell* GetLinked() const { return m_linked; }

    // A proposed turn: to the linked cell, then re-centred.
    void OnConfirm(uint32_t event, uint32_t controlId, uint32_t memberIndex, uint32_t flag,
                   KyPrimitiveControl* primitive, uint16_t& index) override;
    // A switch change: to the linked cell's handler of that primitive.
    void Invoke(tEVT event, uint32_t extra, uint32_t controlId, uint32_t memberIndex, uint32_t primitiveIndex,
                KyPrimitiveControl* primitive, uint16_t value, void* payload) override;

    KyControlKnobCell& Control() { return m_cell; }
    void SetMemberIndex(uint32_t index) { m_memberIndex = index; }
    uint32_t GetMemberIndex() const { return m_memberIndex; }

private:
    KyControlKnobCell m_cell;
    HuiKnobCell* m_linked = nullptr;
    uint32_t m_memberIndex = 0;
};
