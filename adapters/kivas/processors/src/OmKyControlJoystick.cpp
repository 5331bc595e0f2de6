/*
 * Translates between joystick positions and the two pan knobs. A position numbers the cells of a
 * square grid row by row, x within a row and y by row; an event's position is split into two knob
 * indexes, which move the current panner's cells.
 */
#include <algorithm>
#include <cmath>

#include "adapters/kivas/processors/OmPan.h"

namespace {

constexpr uint16_t kLastPosition = OmKyControlJoystick::kGridSide * OmKyControlJoystick::kGridSide - 1;

uint16_t GridStep(float coordinate)
{
    // NaN and both infinities become 0; other values are held to 0 to 1 and truncated to a step.
    const float held = std::isfinite(coordinate) ? std::clamp(coordinate, 0.0F, 1.0F) : 0.0F;
    return static_cast<uint16_t>(held * OmKyControlJoystick::kGridSteps);
}

}  // namespace

OmKyControlJoystick::KnobIndexes OmKyControlJoystick::IndexesOf(uint16_t position)
{
    // A position past the grid counts as its last cell, which keeps both indexes within the knobs'
    // ranges.
    const uint16_t held = std::min(position, kLastPosition);
    const uint32_t xStep = held % kGridSide;
    const uint32_t yStep = held / kGridSide;
    return {static_cast<uint16_t>(kLastXIndex * xStep / kGridSteps),
            static_cast<uint16_t>(kLastYIndex * yStep / kGridSteps)};
}

uint16_t OmKyControlJoystick::PositionOf(float x, float y)
{
    return static_cast<uint16_t>(GridStep(y) * kGridSide + GridStep(x));
}

void OmKyControlJoystick::OnPrimitiveEvent(tEVT, uint32_t, uint32_t, uint32_t, uint32_t primitiveIndex,
                                           KyPrimitiveControl*, uint16_t value, void*)
{
    PannerEntry* panner = pan_ != nullptr ? pan_->CurrentPanner() : nullptr;
    if (panner == nullptr || primitiveIndex > 3)
        return;
    // Primitives 0 and 1 are the positions of pairs 0 and 1, 2 and 3 their touches: index 3
    // touches both cells of pair 1.
    const auto pair = static_cast<size_t>(primitiveIndex % 2);
    OmKyControlKnobCellPan* xCell = panner->xCells[pair];
    OmKyControlKnobCellPan* yCell = panner->yCells[pair];
    if (primitiveIndex >= 2) {
        for (OmKyControlKnobCellPan* cell : {xCell, yCell}) {
            if (cell != nullptr)
                cell->OnTouchSwitch(nullptr, value);
        }
        return;
    }
    const KnobIndexes indexes = IndexesOf(value);
    float moved = 0.0F;
    // Echo is off because the move came from the joystick, which must not be set again; the knob
    // is set here instead.
    if (xCell != nullptr && xCell->MovePan(xCell->Knob(), indexes.x, false, moved)) {
        if (KyPrimitiveControl* knob = xCell->Knob())
            knob->SetCurrentValueFloat(panner->subkind == kPanStereoOnStereo ? moved * 0.5F : moved);
    }
    if (yCell != nullptr && yCell->MovePan(yCell->Knob(), indexes.y, false, moved)) {
        if (KyPrimitiveControl* knob = yCell->Knob())
            knob->SetCurrentValueFloat(moved);
    }
}
