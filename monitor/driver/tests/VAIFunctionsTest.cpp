// The setters and getters of the monitor state through the exported
// functions, each change seen in the shared block the engine reads.
#include <cmath>
#include <string>
#include <vector>

#include "VAIFixture.h"

namespace {

// Drives the exported setters and checks each result twice: through the matching getter and
// directly in the shared state. Every test starts with the interface open without callbacks, on a
// block of its own. Two events in the control part tell which kind of change was made, one for
// data and one for routing. Testing an event also clears it, so the place where a test asks
// decides which calls the answer covers.
class VAIFunctionsTest : public VAIFixture {
protected:
    void SetUp() override
    {
        // The base step comes first: it points the settings folder at the test's own, and VAIOpen
        // would otherwise use another block.
        VAIFixture::SetUp();
        ASSERT_EQ(VAIOpen(0), kVAIOk);
    }
    // Asking consumes the event. A test calls this once to discard older changes and again to see
    // what came after.
    bool DataSignalled() { return VAITestAndClearEvent(Block().Control().dataChanged); }
    bool RoutingSignalled() { return VAITestAndClearEvent(Block().Control().routingChanged); }
};

TEST_F(VAIFunctionsTest, FixedModeLocksTheControlRoomLevelToTheFixedLevel)
{
    ASSERT_EQ(VAISetLevel(0, 0.5F), kVAIOk);
    ASSERT_EQ(VAISetFixed(1), kVAIOk);
    float level = 0.0F;
    ASSERT_EQ(VAIGetLevel(0, &level), kVAIOk);
    // The 0.5 set before is hidden by the default fixed level of 0.1.
    EXPECT_FLOAT_EQ(level, 0.1F);
    // Only destination 0 is locked; the same call for destination 1 goes through.
    EXPECT_EQ(VAISetLevel(0, 0.7F), kVAILevelFixed);
    EXPECT_EQ(VAISetLevel(1, 0.7F), kVAIOk);
    ASSERT_EQ(VAISetFixedLevel(0.25F), kVAIOk);
    ASSERT_EQ(VAIGetLevel(0, &level), kVAIOk);
    EXPECT_FLOAT_EQ(level, 0.25F);
    // Off changes nothing and tells nobody.
    DataSignalled();
    ASSERT_EQ(VAISetFixed(0x100), kVAIOk);  // only the low byte counts: off
    // Starts at 1, so that the 0 expected below must have been written by the getter.
    uint8_t fixed = 1;
    ASSERT_EQ(VAIGetFixed(&fixed), kVAIOk);
    EXPECT_EQ(fixed, 0);
    EXPECT_FALSE(DataSignalled());
    // Leaving fixed mode does not bring back the earlier 0.5; the level stays at the last fixed
    // level.
    ASSERT_EQ(VAIGetLevel(0, &level), kVAIOk);
    EXPECT_FLOAT_EQ(level, 0.25F);
}

TEST_F(VAIFunctionsTest, ArgumentsOutOfRangeChangeNothing)
{
    float value = 0.0F;
    uint8_t flag = 0;
    int32_t number = 0;
    // Most calls step just outside one limit: destinations end at 2, mixer channels at 17, ports
    // at 55 and section identifiers at 31. For a bus, 32 is still accepted and -1 means none, so
    // 33 and -2 are the first refused values.
    const int32_t results[] = {
        VAISetLevel(3, 0.0F),
        VAISetLevel(-1, 0.0F),
        VAIGetDim(3, &flag),
        VAISetTrim(18, 0.0F),
        VAIGetICut(-1, &flag),
        VAISetFormat(1, 2),
        VAISetCrSpeaker(3),
        VAISetNewFolddown(2, 0, 0, 0, 0),
        VAISetNewFolddown(0, 0, 6, 0, 0),
        VAIGetFolddown(0, 0, 0, -1, &number),
        VAIRouteKyOut(56, 0, 0),
        VAIRouteKyOut(0, 33, 0),
        VAIRouteKyIn(0, -2, 0),
        VAIRouteMixerOut(18, 0),
        VAIGetHwChStatus(56, 0, &flag),
        VAIDeleteSection(32),
        VAIGetLevel(0, nullptr),
        VAIGetTrim(0, nullptr),
    };
    for (size_t k = 0; k < std::size(results); ++k)
        EXPECT_EQ(results[k], kVAIBadArgument) << "call " << k;
    // A format number that is not supported has its own code, apart from a bad destination.
    EXPECT_EQ(VAISetFormat(0, 4), kVAIUnsupportedFormat);
    // None of the refused calls above may have raised the event, or the engine would be woken for
    // nothing.
    EXPECT_FALSE(DataSignalled());
    ASSERT_EQ(VAIGetLevel(0, &value), kVAIOk);
    EXPECT_FLOAT_EQ(value, 1.0F);
}

TEST_F(VAIFunctionsTest, FormatAndSpeakerSetRewriteTheControlRoomsChannels)
{
    ASSERT_EQ(VAISetFormat(0, 6), kVAIOk);
    int32_t format = 0;
    ASSERT_EQ(VAIGetFormat(0, &format), kVAIOk);
    EXPECT_EQ(format, 6);
    // A reference into the shared block, so the checks below see each later call without fetching
    // it again.
    const VAISharedState& state = Block().State();
    EXPECT_EQ(state.speakerFormatSlot[5], 8);
    // Speaker 11 is the sixth of the second set of six, and gets the same slot as speaker 5, the
    // sixth of the first.
    EXPECT_EQ(state.speakerFormatSlot[11], 8);
    EXPECT_EQ(state.speakerFormatSlot[13], 5);
    EXPECT_EQ(state.speakerFormatSlot[14], 1);
    ASSERT_EQ(VAISetFormat(0, 2), kVAIOk);
    ASSERT_EQ(VAIGetFormat(0, &format), kVAIOk);
    EXPECT_EQ(format, 2);
    EXPECT_EQ(state.speakers[1].formatGain, 0.0F);
    // Two-channel format uses the first and third speaker of a set: 8 is 6 + 2 and stays on, while
    // speaker 1 is silenced.
    EXPECT_EQ(state.speakers[8].formatGain, 1.0F);
    EXPECT_EQ(state.speakerFormatSlot[8], 2);
    ASSERT_EQ(VAISetFormat(0, 1), kVAIOk);
    ASSERT_EQ(VAIGetFormat(0, &format), kVAIOk);
    EXPECT_EQ(format, 1);

    // Ends on set 0, which the gain checks after the loop rely on.
    for (const int32_t set : {2, 1, 0}) {
        ASSERT_EQ(VAISetCrSpeaker(set), kVAIOk);
        int32_t got = -1;
        ASSERT_EQ(VAIGetCrSpeaker(&got), kVAIOk);
        EXPECT_EQ(got, set);
    }
    EXPECT_EQ(state.speakers[5].speakerSetGain, 1.0F);
    EXPECT_EQ(state.speakers[6].speakerSetGain, 0.0F);
    // Speaker 14 lies outside the control room's 14 speakers, so choosing a speaker set leaves its
    // gain at 1.
    EXPECT_EQ(state.speakers[14].speakerSetGain, 1.0F);

    const float coefficient = 0.3F;
    int32_t bits = 0;
    // The coefficient crosses the interface as the bit pattern of a float in an int32_t; a numeric
    // conversion would turn 0.3 into 0.
    std::memcpy(&bits, &coefficient, sizeof bits);
    ASSERT_EQ(VAISetNewFolddown(1, 3, 1, 2, bits), kVAIOk);
    EXPECT_EQ(state.foldDown[2][5], 0.3F);
    int32_t read = 0;
    ASSERT_EQ(VAIGetFolddown(1, 3, 1, 2, &read), kVAIOk);
    EXPECT_EQ(read, bits);
    EXPECT_TRUE(DataSignalled());
}

TEST_F(VAIFunctionsTest, SectionsClaimTheirChannelsAndFeedOnlyTheDestinationsNamed)
{
    int32_t identifier = -1;
    // Channels 30 to 35 would run past the last input channel, 31. The identifier is overwritten
    // with 99 although the call fails.
    EXPECT_EQ(VAICreateSect(0, "wide", 30, 6, 6, &identifier), kVAIChannelsTaken);
    EXPECT_EQ(identifier, 99);
    ASSERT_EQ(VAICreateSect(7, "Stereo", 4, 2, 2, &identifier), kVAIOk);
    EXPECT_EQ(identifier, 4);
    // Channels 5 to 7 overlap channel 5 of the stereo section, which holds 4 and 5.
    EXPECT_EQ(VAICreateSect(0, "over", 5, 3, 1, &identifier), kVAIChannelsTaken);
    EXPECT_EQ(identifier, 4);
    ASSERT_EQ(VAICreateSect(0, "empty", 5, 0, 1, &identifier), kVAIOk);  // no channel, no clash
    ASSERT_EQ(VAICreateSect(0, "Surround", 10, 6, 6, &identifier), kVAIOk);
    const VAISharedState& state = Block().State();
    EXPECT_EQ(state.sourceFormatSlot[4], 1);
    EXPECT_EQ(state.sourceFormatSlot[5], 2);
    // Channel 15 is the sixth of the section that starts at 10, and has the same slot number as
    // the sixth speaker in format 6.
    EXPECT_EQ(state.sourceFormatSlot[15], 8);
    int32_t count = 0;
    ASSERT_EQ(VAIGetNumSections(&count), kVAIOk);
    // Stereo, the empty section and Surround; refused sections leave no record behind.
    EXPECT_EQ(count, 3);

    std::vector<VAISectionRecord> none;
    uint32_t reported = 0;
    EXPECT_EQ(VAIGetAllSections(none, &reported), kVAIVectorTooSmall);
    // The needed count is reported even on failure, so a caller can size the vector and ask again.
    EXPECT_EQ(reported, 3U);
    std::vector<VAISectionRecord> sections(4);
    // A marker to show that the getter fills in some members and leaves this one alone.
    sections[0].inUse = 7;
    ASSERT_EQ(VAIGetAllSections(sections, &reported), kVAIOk);
    // The vector keeps its four entries for three sections; only the reported count tells how many
    // are filled.
    EXPECT_EQ(sections.size(), 4U);
    EXPECT_EQ(std::string(sections[0].name), "Stereo");
    EXPECT_EQ(sections[0].tag, 7);
    EXPECT_EQ(sections[0].inUse, 7) << "the caller's own bytes are left";
    EXPECT_EQ(sections[2].identifier, 10);

    // No section has identifier 22. The call accepts it, but reading the sources back gives only 4
    // and 10.
    ASSERT_EQ(VAISetSources(1, {4, 10, 22}), kVAIOk);
    // The gate is indexed by channel, then destination: naming section 4 opens its channel 5, and
    // naming section 10 opens its channel 15.
    EXPECT_EQ(state.sourceGate[5][1], 1.0F);
    EXPECT_EQ(state.sourceGate[15][1], 1.0F);
    EXPECT_EQ(state.sourceGate[5][0], 0.0F);
    std::vector<int32_t> sources(2);
    ASSERT_EQ(VAIGetSources(1, sources, &reported), kVAIOk);
    EXPECT_EQ(sources, (std::vector<int32_t>{4, 10}));

    ASSERT_EQ(VAIDeleteSection(4), kVAIOk);
    EXPECT_EQ(VAIDeleteSection(4), kVAINoSuchSection);
    // Deleting a section also closes the gates of its channels, so they stop feeding the
    // destination.
    EXPECT_EQ(state.sourceGate[5][1], 0.0F);
    ASSERT_EQ(VAIGetSources(1, sources, &reported), kVAIOk);
    EXPECT_EQ(reported, 1U);
    EXPECT_EQ(sources[0], 10);
    // A destination without sources answers with a code of its own and a count of 0.
    EXPECT_EQ(VAIGetSources(0, sources, &reported), kVAINothingToReport);
    EXPECT_EQ(reported, 0U);
}

TEST_F(VAIFunctionsTest, ASectionBeyondTheLastFreeRecordIsRefusedAndLongNamesAreCutAtACharacter)
{
    int32_t identifier = -1;
    // Sections without channels cannot clash, so this fills all 32 records and nothing else.
    for (int k = 0; k < 32; ++k)
        ASSERT_EQ(VAICreateSect(0, "s", 0, 0, 1, &identifier), kVAIOk) << k;
    identifier = -1;
    EXPECT_EQ(VAICreateSect(0, "one too many", 0, 0, 1, &identifier), kVAIChannelsTaken);
    // Here the identifier is left untouched, unlike the 99 given when the channels run past the
    // end.
    EXPECT_EQ(identifier, -1);
    ASSERT_EQ(VAIDeleteSection(0), kVAIOk);

    // 129 two-byte characters: 258 bytes fit, the 259th would split one.
    std::string name;
    // Makes 280 bytes, more than a record's name can hold.
    for (int k = 0; k < 140; ++k)
        name += "\xC3\xA9";
    ASSERT_EQ(VAICreateSect(0, name, 0, 0, 1, &identifier), kVAIOk);
    // All 32 records are in use again, so a smaller vector would be refused.
    std::vector<VAISectionRecord> sections(32);
    uint32_t count = 0;
    ASSERT_EQ(VAIGetAllSections(sections, &count), kVAIOk);
    const std::string stored = sections[0].name;
    EXPECT_EQ(stored.size(), 258U);
    EXPECT_EQ(stored, name.substr(0, 258));
}

TEST_F(VAIFunctionsTest, TalkbackModesDimOrCutEachDestinationAndItsGainsFollowItsLevel)
{
    VAITalkbackRecord record{};
    record.level = 0.5F;
    std::strcpy(record.name, "Producer");
    record.sends[0] = 1;
    record.sends[2] = 1;
    record.modes[0] = 1;
    record.modes[1] = 2;
    // Mode 7 is neither 1 (dim) nor 2 (cut), and is expected to set neither flag.
    record.modes[2] = 7;
    // Discards events raised earlier, so that the next answer concerns VAICreateTalkback alone.
    DataSignalled();
    ASSERT_EQ(VAICreateTalkback(&record), kVAIOk);
    EXPECT_FALSE(DataSignalled()) << "talkback is off";
    const VAISharedState& state = Block().State();
    EXPECT_EQ(state.talkbackGain[0], 0.5F);
    // The gain is the level where a send is set and 0 elsewhere; sends[1] was left at 0 by the
    // initialiser.
    EXPECT_EQ(state.talkbackGain[1], 0.0F);
    EXPECT_EQ(state.talkbackGain[2], 0.5F);
    EXPECT_EQ(state.destinations[0].dimWhileTalkback, 1);
    EXPECT_EQ(state.destinations[0].cutWhileTalkback, 0);
    EXPECT_EQ(state.destinations[1].cutWhileTalkback, 1);
    EXPECT_EQ(state.destinations[2].dimWhileTalkback + state.destinations[2].cutWhileTalkback, 0);
    VAITalkbackRecord read{};
    ASSERT_EQ(VAIGetTalkbackInfo(&read), kVAIOk);
    EXPECT_EQ(std::string(read.name), "Producer");
    ASSERT_EQ(VAISetTalkback(1), kVAIOk);
    EXPECT_TRUE(DataSignalled());
    // The same record again: with talkback on, storing it signals even though no value differs.
    ASSERT_EQ(VAICreateTalkback(&record), kVAIOk);
    EXPECT_TRUE(DataSignalled()) << "talkback is on";
}

TEST_F(VAIFunctionsTest, PatchingSignalsTheRoutingAndReadsBack)
{
    // Uses the highest bus and port accepted, 32 and 55.
    ASSERT_EQ(VAIRouteKyOut(3, 32, 55), kVAIOk);
    ASSERT_EQ(VAIRouteKyIn(55, -1, 2), kVAIOk);
    ASSERT_EQ(VAIRouteMixerOut(17, 9), kVAIOk);
    EXPECT_TRUE(RoutingSignalled());
    // Patching raises the routing event only, so the gains need not be worked out again.
    EXPECT_FALSE(DataSignalled());
    int32_t bus = 0;
    int32_t other = 0;
    ASSERT_EQ(VAIGetKyOutRouting(3, &bus, &other), kVAIOk);
    EXPECT_EQ(bus, 32);
    EXPECT_EQ(other, 55);
    ASSERT_EQ(VAIGetKyInRouting(55, &bus, &other), kVAIOk);
    EXPECT_EQ(bus, -1);
    EXPECT_EQ(other, 2);
    ASSERT_EQ(VAIGetMixerOutRouting(17, &other), kVAIOk);
    EXPECT_EQ(other, 9);

    VAIDriver::SetHwPortInUse(12, true, 1);
    VAIDriver::SetHwPortInUse(56, true, 1);  // out of range: ignored
    uint8_t inUse = 0;
    ASSERT_EQ(VAIGetHwChStatus(12, 1, &inUse), kVAIOk);
    EXPECT_EQ(inUse, 1);
    // Inputs and outputs with the same port number are tracked apart: only input 12 was marked.
    ASSERT_EQ(VAIGetHwChStatus(12, 0, &inUse), kVAIOk);
    EXPECT_EQ(inUse, 0);

    VAIDriver::StoreGeneralInfo("card", std::string(300, 'x'), 1, 2, 48000.0, 80, 8);
    VAIDriver::StoreEngineLoad(12.5);
    VAIGeneralInfo info;
    ASSERT_EQ(VAIGetGeneralInfo(&info), kVAIOk);
    EXPECT_EQ(info.textA, "card");
    // The 300 characters are cut to 259.
    EXPECT_EQ(info.textB.size(), 259U);
    // A count of 80 is held down to the 56 ports the state has room for; the 8 outputs fit and are
    // kept.
    EXPECT_EQ(info.inputCount, 56);
    EXPECT_EQ(info.hardwareOutputCount, 8);
    EXPECT_EQ(info.sampleRate, 48000.0);
    double load = 0.0;
    ASSERT_EQ(VAIGetCpuUsage(&load), kVAIOk);
    EXPECT_EQ(load, 12.5);
}

}  // namespace
