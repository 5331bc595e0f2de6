#include <gtest/gtest.h>

#include "surfaceapp/inputfilter/InputMouseMap.h"
#include "surfaceapp/inputfilter/src/InputKeyMap.h"

using namespace InputFilter;

TEST(InputKeyMap, KeySymsGiveVirtualKeysAndTheExtendedBit)
{
    struct Case {
        uint32_t keysym;
        uint16_t code;
        bool extended;
    };
    const Case cases[] = {
        {'a', 0x41, false},    {'z', 0x5A, false},    {'0', 0x30, false},    {'9', 0x39, false},
        {0x5c, 0xDC, false},   {0x20, 0x20, false},   {0x60, 0xC0, false},   {0xffbe, 0x70, false},
        {0xffc9, 0x7B, false}, {0xffd5, 0x87, false}, {0xff0d, 0x0D, false}, {0xff8d, 0x0D, true},
        {0xff51, 0x25, true},  {0xff96, 0x25, false}, {0xffb0, 0x60, false}, {0xffb9, 0x69, false},
        {0xffe1, 0xA0, false}, {0xffe2, 0xA1, true},  {0xffe3, 0xA2, false}, {0xffe4, 0xA3, true},
        {0xffe9, 0xA4, false}, {0xffea, 0xA5, true},  {0xfe03, 0xA5, true},  {0xffeb, 0x5B, true},
        {0xffe5, 0x14, false}, {0xff7f, 0x90, true},  {0xff14, 0x91, false}, {0xffff, 0x2E, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keysym);
        const std::optional<tVirtualKey> vk = VirtualKeyOfKeySym(c.keysym);
        ASSERT_TRUE(vk.has_value());
        EXPECT_EQ(vk->code, c.code);
        EXPECT_EQ(vk->extended, c.extended);
    }
}

TEST(InputKeyMap, KeysNoWorkstationTakesHaveNoCode)
{
    // 'A' (shifted symbols are not key names), dead keys, XF86 media keys,
    // F25, the keysym 0.
    for (uint32_t keysym : {0x41u, 0xfe50u, 0x1008ff11u, 0xffd6u, 0u, 0xffeeu})
        EXPECT_FALSE(VirtualKeyOfKeySym(keysym).has_value()) << keysym;
}

TEST(InputMouseMap, ButtonsGiveFlagsAndData)
{
    struct Case {
        uint32_t button;
        bool press;
        std::optional<tMouseEvent> event;
    };
    const Case cases[] = {
        {1, true, tMouseEvent{0, 0, kMouseLeftDown, 0}},
        {1, false, tMouseEvent{0, 0, kMouseLeftUp, 0}},
        {2, true, tMouseEvent{0, 0, kMouseMiddleDown, 0}},
        {2, false, tMouseEvent{0, 0, kMouseMiddleUp, 0}},
        {3, true, tMouseEvent{0, 0, kMouseRightDown, 0}},
        {3, false, tMouseEvent{0, 0, kMouseRightUp, 0}},
        {4, true, tMouseEvent{0, 0, kMouseWheel, 120}},
        {5, true, tMouseEvent{0, 0, kMouseWheel, -120}},
        {4, false, std::nullopt},
        {5, false, std::nullopt},
        {8, true, tMouseEvent{0, 0, kMouseXDown, 1}},
        {8, false, tMouseEvent{0, 0, kMouseXUp, 1}},
        {9, true, tMouseEvent{0, 0, kMouseXDown, 2}},
        {9, false, tMouseEvent{0, 0, kMouseXUp, 2}},
        {6, true, std::nullopt},
        {7, true, std::nullopt},
        {10, true, std::nullopt},
        {0, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + (c.press ? " press" : " release"));
        EXPECT_EQ(MouseEventOfButton(c.button, c.press), c.event);
    }
}

TEST(InputMouseMap, WheelDataByRevision)
{
    struct Case {
        int32_t delta;
        uint32_t revision;
        uint32_t lines;
        int32_t data;
    };
    const Case cases[] = {
        {120, 1, 3, 3},
        {-120, 1, 3, -3},
        {240, 1, 3, 6},
        {119, 1, 3, 0},
        {-119, 1, 3, 0},
        {120, 1, 7, 7},
        {120, 1, kWheelOnePage, 10},
        {-360, 1, kWheelOnePage, -10},
        {120, 2, 3, 120},
        {-120, 2, 3, -120},
        {120, 0, 3, 120},
        {120, 5, 3, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.delta) + " rev " + std::to_string(c.revision));
        EXPECT_EQ(WheelData(c.delta, c.revision, c.lines), c.data);
    }
}

TEST(InputMouseMap, AccelerationFollowsTheCurveAndKeepsTheRest)
{
    CPointerAcceleration speed10(10);
    // One count: the curve gives 0.998 of a pixel: nothing yet, then the
    // rest and the next one make a pixel.
    EXPECT_EQ(speed10.Apply(1, 0), (std::array<int32_t, 2>{0, 0}));
    EXPECT_EQ(speed10.Apply(1, 0), (std::array<int32_t, 2>{1, 0}));
    // Beyond the table its last entry: 200 counts at 39.6875 on the curve.
    CPointerAcceleration fast(10);
    EXPECT_EQ(fast.Apply(200, 0), (std::array<int32_t, 2>{561, 0}));
    EXPECT_EQ(fast.Apply(0, -200), (std::array<int32_t, 2>{0, -561}));
    // Twice the speed, twice the way (20 counts: 6.25 on the curve).
    CPointerAcceleration speed20(20);
    CPointerAcceleration speed10b(10);
    const int32_t at10 = speed10b.Apply(20, 0)[0];
    EXPECT_EQ(at10, 60);
    EXPECT_EQ(speed20.Apply(20, 0)[0], 120);
    // No movement stays none; a speed below 1 moves nothing.
    EXPECT_EQ(speed20.Apply(0, 0), (std::array<int32_t, 2>{0, 0}));
    CPointerAcceleration stopped(0);
    EXPECT_EQ(stopped.Apply(50, 50), (std::array<int32_t, 2>{0, 0}));
    EXPECT_FALSE(stopped.SetSpeed(0));
    EXPECT_TRUE(stopped.SetSpeed(10));
    EXPECT_EQ(stopped.Apply(200, 0)[0], 561);
}
