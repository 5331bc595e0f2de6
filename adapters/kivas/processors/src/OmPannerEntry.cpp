/*
 * Keeps x and y per pair and shows them as a graph point or a joystick position: each setter
 * stores its coordinate first, then redraws from both stored values, so the other axis keeps its
 * last one.
 */
#include "adapters/kivas/processors/OmPan.h"
#include "client/KyPrimitiveGraph.h"

void PannerEntry::DrawPair(int32_t pair)
{
    // Null pan, null point and another kind of primitive all give null; the new position stays
    // stored.
    auto* point = dynamic_cast<KyPrimitiveGraph*>(pan != nullptr ? pan->GraphPoint(pair) : nullptr);
    if (point == nullptr)
        return;
    const auto& [x, y] = positions[static_cast<size_t>(pair)];
    point->DrawPoint({x, y});
}

void PannerEntry::MoveJoystick(int32_t pair)
{
    KyPrimitiveControl* stick = pan != nullptr ? pan->JoystickMember(pair) : nullptr;
    if (stick == nullptr)
        return;
    const auto& [x, y] = positions[static_cast<size_t>(pair)];
    stick->SetCurrentIndex(OmKyControlJoystick::PositionOf(x, y), 0);
}

void PannerEntry::SetX(float x, int32_t pair)
{
    positions[static_cast<size_t>(pair)][0] = x;
    DrawPair(pair);
}

void PannerEntry::SetY(float y, int32_t pair)
{
    positions[static_cast<size_t>(pair)][1] = y;
    DrawPair(pair);
}

void PannerEntry::SetXJoystick(float x, int32_t pair)
{
    positions[static_cast<size_t>(pair)][0] = x;
    MoveJoystick(pair);
}

void PannerEntry::SetYJoystick(float y, int32_t pair)
{
    positions[static_cast<size_t>(pair)][1] = y;
    MoveJoystick(pair);
}
