// The shared pieces of the test peers' commands: bursts of positions, lists
// of numbers, the answer commands and the blocks handed out for data
// requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/peerlines/PeerAnswerCommands.h"
#include "platform/peerlines/PeerBlocks.h"
#include "platform/peerlines/PeerBurst.h"
#include "platform/peerlines/PeerCommands.h"

namespace RazevPeer {
namespace {

// Looks for a fragment in the line's JSON text. A fragment such as "status":0, quotes included,
// ties a key to its value; the whole text cannot be compared because its "t" is the time of the
// Text() call.
bool Has(const JsonLine& line, const std::string& text)
{
    return line.Text().find(text) != std::string::npos;
}

TEST(PeerBurstTest, ParsesOnlyBurstsWithinTheirLimits)
{
    // The positions a burst covers must all lie in 0 to 65535, so first plus count may reach 65536
    // and no more: 0 with 65536 passes, while 65535 with 2 makes 65537 and is refused as a bad
    // count. The gap may be 0 to 1000000.
    const struct {
        const char* words;
        const char* error;  // null: accepted
    } cases[] = {
        {"burst 0 set 0 3 1000", nullptr},        {"burst 0 set 65535 1 0", nullptr},
        {"burst 0 set 0 65536 1000000", nullptr}, {"burst 0 set 0 65537 0", "bad count"},
        {"burst 0 set -1 1 0", "bad first"},      {"burst 0 set 65536 1 0", "bad first"},
        {"burst 0 set 65535 2 0", "bad count"},   {"burst 0 set 0 0 0", "bad count"},
        {"burst 0 set 0 100001 0", "bad count"},  {"burst 0 set 0 1 1000001", "bad gap"},
        {"burst 0 set 0 1 x", "not a number"},    {"burst 0 set 0 1", "usage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        JsonLine result("result");
        PeerBurst burst;
        // Parsing starts at word 3, after "burst", "0" and "set", so a command may put its own
        // words before the three numbers.
        EXPECT_EQ(ParseBurst(SplitWords(c.words), 3, burst, result), c.error == nullptr);
        if (c.error != nullptr) {
            EXPECT_TRUE(Has(result, c.error)) << result.Text();
        }
    }
}

TEST(PeerBurstTest, MovesThroughEveryPositionAndReportsTheFirstFailure)
{
    PeerBurst burst;
    burst.first = 10;
    burst.count = 4;
    std::vector<uint16_t> moved;
    JsonLine result("result");
    // The callback's non-zero return is the failure status. Positions 12 and 13 both fail here:
    // the burst still goes on to 13, and the status stays 12, the first failure.
    RunBurst(
        burst,
        [&](uint16_t position) {
            moved.push_back(position);
            return position >= 12 ? static_cast<int32_t>(position) : 0;
        },
        result);
    EXPECT_EQ(moved, (std::vector<uint16_t>{10, 11, 12, 13}));
    EXPECT_TRUE(Has(result, "\"status\":12")) << result.Text();
    const std::string text = result.Text();
    const size_t sent = text.find("\"sent\":[");
    ASSERT_NE(sent, std::string::npos) << text;
    // The 8 skips the characters of "sent":[ itself. The entries differ from run to run, so only
    // their number is checked: three commas for four positions, the failed ones included.
    const std::string times = text.substr(sent + 8, text.find(']', sent) - sent - 8);
    EXPECT_EQ(std::count(times.begin(), times.end(), ','), 3) << text;
}

// Gives the command table a session type to point into. Listing the usage runs no handler, so the
// body is empty.
struct UsageSession {
    void Handle(const PeerWords&, JsonLine&) {}
};

TEST(PeerCommandsTest, UsageListsEveryCommandWithItsArgumentsThenHelpAndQuit)
{
    const std::vector<PeerCommand<UsageSession>> commands = {
        {"init", "", 0, &UsageSession::Handle},
        {"setindex", "INDEX", 1, &UsageSession::Handle},
    };
    // An empty argument text leaves no space after the name, and help and quit are listed although
    // the table does not hold them.
    EXPECT_EQ(PeerCommandsUsage(commands), "  init\n  setindex INDEX\n  help\n  quit\n");
}

TEST(PeerCommandsTest, NumbersInARangeStopAtTheFirstBadWord)
{
    std::vector<int32_t> values;
    JsonLine good("result");
    // The 1 skips the command word; -5 and 5 are the bounds given for each number.
    EXPECT_TRUE(ParseNumbersIn(SplitWords("cmd 1 -2 3"), 1, -5, 5, "value", values, good));
    EXPECT_EQ(values, (std::vector<int32_t>{1, -2, 3}));
    values.clear();
    JsonLine bad("result");
    EXPECT_FALSE(ParseNumbersIn(SplitWords("cmd 1 9 3"), 1, -5, 5, "value", values, bad));
    EXPECT_TRUE(Has(bad, "bad value: 9")) << bad.Text();
}

TEST(PeerAnswerCommandsTest, AnswersAndConfirmIndicesComeInTurnTheLastRepeating)
{
    AnswerCommands commands;
    JsonLine set("result");
    // The first number, 77, is what the answers are looked up by; the rest are handed out in turn.
    // With 5 and 6 the third request gets 6 again.
    commands.Answer(SplitWords("answer 77 5 6"), set);
    EXPECT_TRUE(Has(set, "\"status\":0")) << set.Text();
    EXPECT_EQ(Answers().node.NextAnswer(77), 5);
    EXPECT_EQ(Answers().node.NextAnswer(77), 6);
    EXPECT_EQ(Answers().node.NextAnswer(77), 6);

    JsonLine refused("result");
    // 65536 does not fit the uint16_t index, so the command is refused although its first number
    // is good.
    commands.ConfirmAnswer(SplitWords("confirmanswer 3 65536"), refused);
    EXPECT_TRUE(Has(refused, "bad index")) << refused.Text();
    JsonLine confirmed("result");
    commands.ConfirmAnswer(SplitWords("confirmanswer 3"), confirmed);
    // Starts at a value other than the answer, so that a 3 can only come from the call.
    uint16_t index = 40;
    AnswerConfirmIndex(index);
    EXPECT_EQ(index, 3);

    JsonLine readiness("event");
    commands.ObjectAnswer(SplitWords("objanswer 4 0"), set);
    // Starts at 1 so that the answer 0 shows as a change; the event line reports the word as it
    // was, "preset":1, beside the answer.
    int32_t word = 1;
    AnswerReadinessWord(4, word, readiness);
    EXPECT_EQ(word, 0);
    EXPECT_TRUE(Has(readiness, "\"preset\":1,\"answer\":0")) << readiness.Text();
}

TEST(PeerBlocksTest, AProvidedBlockIsThePatternOfItsIdAndOnlyWithinTheLimit)
{
    AnswerCommands commands;
    const uint8_t* bytes = nullptr;
    int32_t size = -1;
    // Answers() is reached without the commands object and so is shared by the tests of one
    // process. This check needs an id that no earlier test has provided.
    EXPECT_FALSE(ProvidedBlock(Answers().node, 901, bytes, size)) << "nothing provided";

    JsonLine tooLarge("result");
    // The ull makes the sum 64 bits wide, so one above the limit cannot wrap to a small size that
    // would be accepted.
    commands.Provide(SplitWords("provide 901 " + std::to_string(kLargestBlock + 1ull)), tooLarge);
    EXPECT_TRUE(Has(tooLarge, "bad size")) << tooLarge.Text();
    JsonLine provided("result");
    commands.Provide(SplitWords("provide 901 300"), provided);
    ASSERT_TRUE(ProvidedBlock(Answers().node, 901, bytes, size));
    ASSERT_EQ(size, 300);
    EXPECT_TRUE(IsPatternBlock(901, bytes, 300));

    JsonLine report("result");
    AddBlock(report, 901, 300, bytes);
    EXPECT_TRUE(Has(report, "\"size\":300,\"data\":true,\"digest\":\"" + Digest(bytes, 300) + "\",\"intact\":true"))
        << report.Text();
    JsonLine none("result");
    // Without data the size is still reported, but the digest is left out rather than given for no
    // bytes.
    AddBlock(none, 901, 0, nullptr);
    EXPECT_TRUE(Has(none, "\"size\":0,\"data\":false")) << none.Text();
    EXPECT_FALSE(Has(none, "digest")) << none.Text();
}

}  // namespace
}  // namespace RazevPeer
