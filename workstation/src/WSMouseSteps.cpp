#include <algorithm>
#include <cstdlib>
#include <utility>

#include "workstation/WSMouseDevice.h"

namespace {

constexpr int32_t kWheelDelta = 120;
constexpr int32_t kXButton1 = 1;
constexpr int32_t kXButton2 = 2;

void AddWheel(std::vector<WSMouseStep>& steps, int32_t data, unsigned positive, unsigned negative)
{
    if (data == 0)
        return;
    const unsigned button = data > 0 ? positive : negative;
    const int32_t notches = std::max<int32_t>(1, std::abs(data) / kWheelDelta);
    for (int32_t i = 0; i < notches; ++i) {
        steps.push_back({WSMouseStep::kButton, 0, 0, button, true});
        steps.push_back({WSMouseStep::kButton, 0, 0, button, false});
    }
}

}  // namespace

std::vector<WSMouseStep> WSMouseSteps(const WSMouseInput& input)
{
    using namespace WSMouseFlags;
    std::vector<WSMouseStep> steps;
    if ((input.flags & kMove) != 0) {
        if ((input.flags & kAbsolute) != 0)
            steps.push_back({WSMouseStep::kMoveTo, input.dx, input.dy, 0, false});
        else if (input.dx != 0 || input.dy != 0)
            steps.push_back({WSMouseStep::kMoveBy, input.dx, input.dy, 0, false});
    }
    struct tButtonFlag {
        uint32_t flag;
        unsigned button;
        bool press;
    };
    static constexpr tButtonFlag kButtons[] = {{kLeftDown, 1, true}, {kLeftUp, 1, false},    {kRightDown, 3, true},
                                               {kRightUp, 3, false}, {kMiddleDown, 2, true}, {kMiddleUp, 2, false}};
    for (const tButtonFlag& entry : kButtons) {
        if ((input.flags & entry.flag) != 0)
            steps.push_back({WSMouseStep::kButton, 0, 0, entry.button, entry.press});
    }
    for (const uint32_t flag : {kXDown, kXUp}) {
        if ((input.flags & flag) == 0)
            continue;
        for (const auto& [bit, button] : {std::pair{kXButton1, 8u}, std::pair{kXButton2, 9u}}) {
            if ((input.data & bit) != 0)
                steps.push_back({WSMouseStep::kButton, 0, 0, button, flag == kXDown});
        }
    }
    if ((input.flags & kWheel) != 0)
        AddWheel(steps, input.data, 4, 5);
    if ((input.flags & kHorizontalWheel) != 0)
        AddWheel(steps, input.data, 7, 6);
    return steps;
}
