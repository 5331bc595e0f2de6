// The steps a mouse record becomes on a device: moves, buttons in flag
// order, X buttons from the data, and wheel notches as buttons 4 to 7.
#include <gtest/gtest.h>

#include "workstation/WSMouseDevice.h"

namespace {

using namespace WSMouseFlags;

WSMouseStep Move(int32_t x, int32_t y)
{
    return {WSMouseStep::kMoveBy, x, y, 0, false};
}
WSMouseStep MoveTo(int32_t x, int32_t y)
{
    return {WSMouseStep::kMoveTo, x, y, 0, false};
}
WSMouseStep Press(unsigned button)
{
    return {WSMouseStep::kButton, 0, 0, button, true};
}
WSMouseStep Release(unsigned button)
{
    return {WSMouseStep::kButton, 0, 0, button, false};
}

TEST(WSMouseSteps, EachRecordBecomesItsSteps)
{
    struct tCase {
        const char* what;
        WSMouseInput input;
        std::vector<WSMouseStep> steps;
    };
    const tCase cases[] = {
        {"relative move", {5, -3, kMove, 0}, {Move(5, -3)}},
        {"no movement", {0, 0, kMove, 0}, {}},
        {"absolute move", {32768, 100, kMove | kAbsolute, 0}, {MoveTo(32768, 100)}},
        {"coordinates without the move flag", {5, 5, kLeftDown, 0}, {Press(1)}},
        {"click with move", {1, 1, kMove | kLeftDown | kLeftUp, 0}, {Move(1, 1), Press(1), Release(1)}},
        {"right and middle", {0, 0, kRightDown | kMiddleUp, 0}, {Press(3), Release(2)}},
        {"X button 1", {0, 0, kXDown, 1}, {Press(8)}},
        {"X button 2 up", {0, 0, kXUp, 2}, {Release(9)}},
        {"wheel back", {0, 0, kWheel, -120}, {Press(5), Release(5)}},
        {"wheel forward two notches", {0, 0, kWheel, 240}, {Press(4), Release(4), Press(4), Release(4)}},
        {"less than a notch", {0, 0, kWheel, 30}, {Press(4), Release(4)}},
        {"wheel without data", {0, 0, kWheel, 0}, {}},
        {"wheel left", {0, 0, kHorizontalWheel, -120}, {Press(6), Release(6)}},
        {"wheel right", {0, 0, kHorizontalWheel, 120}, {Press(7), Release(7)}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WSMouseSteps(c.input), c.steps);
    }
}

}  // namespace
