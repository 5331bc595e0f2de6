// The simulated application's fader echo: the move it reads from the
// bridge's two fader messages, sent back as the same two messages, which
// the bridge's decoder reads as the same move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HuiDawEncoders.h"
#include "HuiDawMeaning.h"
#include "adapters/hui/HUIReruraz.h"
#include "adapters/hui/tests/RecordingTop.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct EchoCase {
    uint8_t strip;
    int32_t position;
    std::vector<Bytes> messages;
};

class HuiDawEcho : public testing::TestWithParam<EchoCase> {};

TEST_P(HuiDawEcho, SendsBackTheMoveItRead)
{
    const EchoCase& c = GetParam();
    EXPECT_EQ(HuiDawFader(c.strip, c.position), c.messages);
    HuiDawMeaning meaning;
    int32_t strip = -1, position = -1;
    EXPECT_EQ(meaning.Of(c.messages[0]), "{}");
    EXPECT_FALSE(meaning.TakeFaderMove(strip, position));
    EXPECT_EQ(meaning.Of(c.messages[1]), "{\"kind\":\"fader\",\"strip\":" + std::to_string(c.strip) +
                                             ",\"position\":" + std::to_string(c.position) + "}");
    ASSERT_TRUE(meaning.TakeFaderMove(strip, position));
    EXPECT_EQ(strip, c.strip);
    EXPECT_EQ(position, c.position);
    EXPECT_FALSE(meaning.TakeFaderMove(strip, position));  // taken once

    RecordingTop top;
    HUIReruraz hui(2);
    hui.AttachTop(&top);
    for (const Bytes& m : HuiDawFader(uint8_t(strip), position))
        hui.Parse(m[0], m[1], m[2], nullptr);
    EXPECT_EQ(top.reports,
              std::vector<std::string>{"fader 2 " + std::to_string(c.strip) + " " + std::to_string(c.position)});
}

INSTANTIATE_TEST_SUITE_P(Moves, HuiDawEcho,
                         testing::Values(EchoCase{3, 259, {{0xB0, 0x03, 0x40}, {0xB0, 0x23, 0x60}}},
                                         EchoCase{0, 0, {{0xB0, 0x00, 0x00}, {0xB0, 0x20, 0x00}}},
                                         EchoCase{7, 511, {{0xB0, 0x07, 0x7F}, {0xB0, 0x27, 0x60}}}));

TEST(HuiDawEcho, OtherMessagesMoveNothing)
{
    HuiDawMeaning meaning;
    int32_t strip = -1, position = -1;
    // A fader move, then a switch: the switch's message completes no move.
    meaning.Of({0xB0, 0x01, 0x10});
    meaning.Of({0xB0, 0x21, 0x00});
    for (const Bytes& m : std::vector<Bytes>{{0xB0, 0x0F, 0x0E}, {0xB0, 0x2F, 0x44}, {0xB0, 0x21, 0x00}}) {
        meaning.Of(m);
        EXPECT_FALSE(meaning.TakeFaderMove(strip, position));
    }
    EXPECT_EQ(strip, -1);
}

}  // namespace
