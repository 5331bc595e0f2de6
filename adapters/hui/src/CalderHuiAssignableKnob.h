// CalderHuiAssignableKnob: the processor "Assignable Knob": one knob cell
// whose turns step one surround-panner parameter at a time and whose
// switches pick the next parameter.
#pragma once

#include <cstdint>

#include "client/KyControlKinds.h"
#include "client/KyProcessor.h"

class CalderHuiTop;

class CalderHuiAssignableKnob : public KyProcessor {
public:
    static constexpr int32_t kTargets = 5;
    static constexpr uint16_t kCentre = 32;
    static constexpr uint16_t kKnobEntries = 64;

    explicit CalderHuiAssignableKnob(CalderHuiTop& top);
    ~CalderHuiAssignableKnob() override;
    CalderHuiAssignableKnob(const CalderHuiAssignableKnob&) = delete;
    CalderHuiAssignableKnob& operator=(const CalderHuiAssignableKnob&) = delete;

    // A turn: with the panner on the fourth port, index - 32 steps of the
    // current target; the knob is answered with 32 in every case.
    void OnConfirmValueCallback(uint32_t a, uint32_t controlId, uint32_t memberIndex, uint32_t primitiveId,
                                KyPrimitiveControl* primitive, uint16_t& index) override;
    // A press of primitive 6 or 13 picks the next target.
    void OnPrimitiveCallback(tEVT event, uint32_t a, uint32_t controlId, uint32_t memberIndex, uint32_t primitiveId,
                             KyPrimitiveControl* primitive, uint16_t index, void* value) override;

    KyControlKnobCell& GetCell() { return m_cell; }
    int32_t GetTarget() const { return m_target; }

private:
    CalderHuiTop& m_top;
    KyControlKnobCell m_cell;
    int32_t m_target = 2;
};
