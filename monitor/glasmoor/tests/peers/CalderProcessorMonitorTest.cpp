// The monitor processor on real controls with the protocol library running
// and the driver library bound: a surface's change, delivered as the library
// delivers it, reaches the driver's monitor state; the mirrors show that
// state on the controls; the member lists stay sound while the controller
// rebuilds them.
#include "CalderProcessorMonitor.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/KyClientText.h"
#include "client/KyPrimitiveControl.h"
#include "client/RazevManager.h"
#include "monitor/controller/CKWVSetupBlock.h"
#include "monitor/controller/CVspAPI.h"
#include "platform/tests/KyTempFolder.h"

namespace {

using Monitor = CalderProcessorMonitor;

// Gives each test its own home folder, a bound driver and a monitor wired to it, while the client
// library is started once for the whole suite. The order of the members matters too: monitor_
// stands last, so it would be destroyed before the set-up block and the driver it points to.
class CalderProcessorMonitorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(RazevManager::Initialize(2, kRazevInterfaceRevision), 0); }
    static void TearDownTestSuite() { RazevManager::Destroy(); }
    void SetUp() override
    {
        std::filesystem::create_directory(home_.Path() / "run");
        // The monitor state of the test's own.
        setenv("DODOREZE_HOME", home_.Path().c_str(), 1);
        // Both variables are set before Bind, so the driver library finds the test's folders from
        // its first call on.
        setenv("XDG_RUNTIME_DIR", (home_.Path() / "run").c_str(), 1);
        ASSERT_EQ(api_.Bind(), kVAIOk);
        setup_.api = &api_;
        monitor_ = std::make_unique<Monitor>();
        monitor_->SetSetup(&setup_);
    }
    void TearDown() override
    {
        // The monitor goes first: its destructor stops the handlers, which may call the driver
        // until then.
        monitor_.reset();
        api_.Unbind();
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("DODOREZE_HOME");
    }

    KyPrimitiveControl* Primitive(uint32_t controlId, uint32_t primitiveId)
    {
        KyPrimitiveControl* primitive = nullptr;
        KyControl* control = monitor_->Control(controlId);
        if (control == nullptr || control->GetPrimitive(primitiveId, primitive) != 0)
            return nullptr;
        return primitive;
    }
    static KyPrimitiveControl* State(KyControlSwitch* member)
    {
        KyPrimitiveControl* primitive = nullptr;
        if (member == nullptr || member->GetPrimitive(0, primitive) != 0)
            return nullptr;
        return primitive;
    }
    // A surface moves a primitive of a plain control to index.
    void Surface(uint32_t controlId, uint32_t primitiveId, uint16_t index, tEVT event = kEVT_PRIM_StateChange)
    {
        KyPrimitiveControl* primitive = Primitive(controlId, primitiveId);
        ASSERT_NE(primitive, nullptr) << controlId << "/" << primitiveId;
        primitive->SetCurrentIndex(index, 0);
        // Called directly on the test's thread, so the driver's state can be read as soon as this
        // returns. The member argument is 0, which the handlers of plain controls do not look at.
        monitor_->OnPrimitiveCallback(event, 0, controlId, 0, primitiveId, primitive, index, nullptr);
    }
    // A surface switches member k of an array to index.
    void SurfaceMember(uint32_t arrayId, size_t k, uint16_t index)
    {
        const std::vector<KyControlSwitch*> members = monitor_->Members(arrayId);
        const std::vector<uint32_t> indexes = monitor_->MemberIndexes(arrayId);
        ASSERT_LT(k, members.size());
        KyPrimitiveControl* state = State(members[k]);
        ASSERT_NE(state, nullptr);
        // The state is set as well as passed: OnSources reads each member's current state, while
        // the folddown and speaker handlers use the index passed.
        state->SetCurrentIndex(index, 0);
        monitor_->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, arrayId, indexes[k], 0, state, index, nullptr);
    }
    float Level(int32_t destination)
    {
        float level = -1.0F;
        EXPECT_EQ(api_.VAIGetLevel(destination, &level), kVAIOk);
        return level;
    }
    bool Cut(int32_t destination)
    {
        uint8_t on = 9;
        EXPECT_EQ(api_.VAIGetCut(destination, &on), kVAIOk);
        return on != 0;
    }
    int32_t SpeakerSet()
    {
        int32_t set = -1;
        EXPECT_EQ(api_.VAIGetCrSpeaker(&set), kVAIOk);
        return set;
    }
    int32_t Format()
    {
        int32_t format = -1;
        EXPECT_EQ(api_.VAIGetFormat(0, &format), kVAIOk);
        return format;
    }
    bool ICut(int32_t channel)
    {
        uint8_t on = 9;
        EXPECT_EQ(api_.VAIGetICut(channel, &on), kVAIOk);
        return on != 0;
    }
    std::vector<int32_t> Sources(int32_t destination)
    {
        std::vector<int32_t> identifiers;
        uint32_t count = 0;
        // The first call offers an empty vector to learn the count, the second one fills it. With
        // no source set the count stays 0 and an empty vector is returned.
        if (api_.VAIGetSources(destination, identifiers, &count) == kVAIVectorTooSmall) {
            identifiers.resize(count);
            EXPECT_EQ(api_.VAIGetSources(destination, identifiers, &count), kVAIOk);
        }
        identifiers.resize(count);
        return identifiers;
    }
    // Three sections, and every source array rebuilt with one member each,
    // as the Main page does; their identifiers in the driver's order.
    std::vector<int32_t> ThreeSections()
    {
        std::vector<int32_t> identifiers;
        for (int32_t start : {0, 2, 4}) {
            int32_t identifier = -1;
            EXPECT_EQ(api_.VAICreateSect(0, "s" + std::to_string(start), start, 2, 2, &identifier), kVAIOk);
        }
        // The identifiers are read back rather than kept from the creation, because OnSources
        // pairs members with records in the order of this same call.
        std::vector<VAISectionRecord> records(3);
        uint32_t got = 0;
        EXPECT_EQ(api_.VAIGetAllSections(records, &got), kVAIOk);
        EXPECT_EQ(got, 3u);
        for (const VAISectionRecord& record : records)
            identifiers.push_back(record.identifier);
        for (int32_t destination : {0, 1, 2}) {
            // Clear, add, finish is the order a rebuild takes. Member k gets identifier k, so
            // position and identifier agree for each destination.
            monitor_->ClearSources(destination);
            for (size_t k = 0; k < identifiers.size(); ++k)
                monitor_->AddSource(destination, "s" + std::to_string(k), identifiers[k]);
            monitor_->FinishSources(destination);
        }
        return identifiers;
    }

    KyTempFolder home_{"monitor-processor-"};
    CVspAPI api_{AURVANE_PATH};
    CKWVSetupBlock setup_;
    std::unique_ptr<Monitor> monitor_;
};

}  // namespace

// Reads picked entries of all five level tables. An entry's value is -109 + 0.25 * index: 354
// gives -20.5 and 415 gives -5.25. The lowest entry reads "OFF" in place of a number.
TEST_F(CalderProcessorMonitorTest, EveryKnobHoldsTheLevelTableWithItsTexts)
{
    struct Row {
        uint16_t index;
        float decibels;
        const char* text;
    };
    const Row rows[] = {{0, -109.0F, "OFF     "},
                        {1, -108.75F, "-108.75dB"},
                        {354, -20.5F, " -20.50dB"},
                        {415, -5.25F, "  -5.25dB"},
                        {436, 0.0F, "   0.00dB"}};
    for (uint32_t id : {Monitor::kMain, Monitor::kDimKnob, Monitor::kMon1, Monitor::kMon2, Monitor::kTalk}) {
        KyPrimitiveControl* level = Primitive(id, Monitor::kLevelPrimitive);
        ASSERT_NE(level, nullptr) << id;
        uint16_t size = 0;
        ASSERT_EQ(level->GetValueTableSize(size), 0);
        EXPECT_EQ(size, Monitor::kKnobEntries) << id;
        for (const Row& r : rows) {
            float value = 99.0F;
            ASSERT_EQ(level->GetValueAtFloat(r.index, value), 0) << id << " " << r.index;
            EXPECT_NEAR(value, r.decibels, 0.001F) << id << " " << r.index;
            // The whole text, as the long form.
            tString text;
            ASSERT_EQ(level->GetValueAtString(r.index, text, kSTRLEN_Full), 0);
            EXPECT_EQ(Utf8FromWide(text), r.text) << id << " " << r.index;
        }
    }
}

// Moves the level of the three destination knobs and compares the driver's gain after each step.
// Main goes from 0 to 1 to 0.09947, so each of its steps has to reach the driver for the test to
// pass.
TEST_F(CalderProcessorMonitorTest, AKnobsLevelSetsItsDestinationByTheKnobTaper)
{
    struct Row {
        uint32_t id;
        uint16_t index;
        float gain;
    };
    // Entry 356 is -20 dB: 10^(-20 * 5.4625 / 109).
    const Row rows[] = {{Monitor::kMain, 0, 0.0F},       {Monitor::kMain, 436, 1.0F}, {Monitor::kMain, 356, 0.09947F},
                        {Monitor::kMon1, 356, 0.09947F}, {Monitor::kMon2, 436, 1.0F}, {Monitor::kMon2, 0, 0.0F}};
    for (const Row& r : rows) {
        Surface(r.id, Monitor::kLevelPrimitive, r.index);
        const int32_t destination = r.id == Monitor::kMain ? 0 : r.id == Monitor::kMon1 ? 1 : 2;
        // The bottom entry has to be exact silence, so it is compared without tolerance.
        if (r.gain == 0.0F)
            EXPECT_EQ(Level(destination), 0.0F) << r.id << " " << r.index;
        else
            EXPECT_NEAR(Level(destination), r.gain, 0.00005F) << r.id << " " << r.index;
    }
    Surface(Monitor::kDimKnob, Monitor::kLevelPrimitive, 356);
    float dim = 0.0F;
    ASSERT_EQ(api_.VAIGetDimLevel(&dim), kVAIOk);
    EXPECT_NEAR(dim, 0.09947F, 0.00002F);
}

// The knob handler reads the talkback record, replaces the level and writes it back. Name, sends
// and modes are filled in first, so that a handler sending a fresh record would be noticed.
TEST_F(CalderProcessorMonitorTest, TheTalkKnobChangesOnlyTheTalkbackRecordsLevel)
{
    VAITalkbackRecord record{};
    record.level = 1.0F;
    std::snprintf(record.name, sizeof record.name, "%s", "Booth");
    record.sends[1] = 1;
    record.modes[0] = 2;
    ASSERT_EQ(api_.VAICreateTalkback(&record), kVAIOk);
    Surface(Monitor::kTalk, Monitor::kLevelPrimitive, 356);
    VAITalkbackRecord now{};
    ASSERT_EQ(api_.VAIGetTalkbackInfo(&now), kVAIOk);
    EXPECT_NEAR(now.level, 0.09947F, 0.00002F);
    EXPECT_STREQ(now.name, "Booth");
    EXPECT_EQ(now.sends[1], 1);
    EXPECT_EQ(now.modes[0], 2);
}

// Turns each cut switch on and then off again, so both directions are seen at the driver. The
// knobs' push switches share ids with their levels and are told apart by the integer value type;
// Main's push and Cut both act on destination 0.
TEST_F(CalderProcessorMonitorTest, PushSwitchesAndSwitchesCutDimAndTalk)
{
    struct Row {
        uint32_t id;
        uint32_t primitive;
        int32_t destination;
    };
    const Row cuts[] = {{Monitor::kMain, Monitor::kPushPrimitive, 0},
                        {Monitor::kCut, 0, 0},
                        {Monitor::kMon1, Monitor::kPushPrimitive, 1},
                        {Monitor::kMon2, Monitor::kPushPrimitive, 2}};
    for (const Row& r : cuts) {
        Surface(r.id, r.primitive, 1);
        EXPECT_TRUE(Cut(r.destination)) << r.id;
        Surface(r.id, r.primitive, 0);
        EXPECT_FALSE(Cut(r.destination)) << r.id;
    }
    Surface(Monitor::kDim, 0, 1);
    uint8_t dim = 0;
    ASSERT_EQ(api_.VAIGetDim(0, &dim), kVAIOk);
    EXPECT_EQ(dim, 1);
    Surface(Monitor::kTalkback, 0, 1);
    uint8_t talk = 0;
    ASSERT_EQ(api_.VAIGetTalkback(&talk), kVAIOk);
    EXPECT_EQ(talk, 1);
    // The push switches of "Dim" and "Talk" do nothing.
    Surface(Monitor::kDimKnob, Monitor::kPushPrimitive, 1);
    // Index 0 is used because talkback is on at this point: if this push acted as the talkback
    // switch, it would turn it off and show.
    Surface(Monitor::kTalk, Monitor::kPushPrimitive, 0);
    ASSERT_EQ(api_.VAIGetTalkback(&talk), kVAIOk);
    EXPECT_EQ(talk, 1);
    EXPECT_FALSE(Cut(0));
}

// Each later row names a set other than the one selected before it, so an ignored change would
// show. Three of the four rows switch off, index 0, and still select.
TEST_F(CalderProcessorMonitorTest, SpeakerSetSwitchesSelectTheirSetOnAnyChange)
{
    struct Row {
        uint32_t id;
        uint16_t index;
        int32_t set;
    };
    const Row rows[] = {{Monitor::kSpeakerSet2, 1, 2},
                        {Monitor::kSpeakerSet1, 0, 1},
                        {Monitor::kSpeakerSet0, 0, 0},
                        {Monitor::kSpeakerSet2, 0, 2}};
    for (const Row& r : rows) {
        Surface(r.id, 0, r.index);
        EXPECT_EQ(SpeakerSet(), r.set) << r.id << " " << r.index;
    }
}

// Member k holds format index k, which the handler maps to 1, 2 or 6. The test goes through 6, 2
// and 1, with an off change in between that must leave 2 in place.
TEST_F(CalderProcessorMonitorTest, AFolddownMemberOnSendsItsFormatAndOffSendsNothing)
{
    ASSERT_EQ(monitor_->Members(Monitor::kFolddown).size(), 3u);
    SurfaceMember(Monitor::kFolddown, 2, 1);
    EXPECT_EQ(Format(), 6);
    SurfaceMember(Monitor::kFolddown, 1, 1);
    EXPECT_EQ(Format(), 2);
    SurfaceMember(Monitor::kFolddown, 0, 0);
    EXPECT_EQ(Format(), 2) << "switching a member off sends nothing";
    SurfaceMember(Monitor::kFolddown, 0, 1);
    EXPECT_EQ(Format(), 1);
}

// Speaker channels run on from set to set: set 1 holds channels 6 to 11 and set 2 channels 12 and
// 13, so member k of set 1 is channel 6 + k. Switching a member off cuts its channel, switching it
// on lifts the cut.
TEST_F(CalderProcessorMonitorTest, ASpeakerMemberCutsAndRestoresItsChannelInTheSelectedSet)
{
    // Cut before the set is chosen, so the members built by SetSpeakerSetSwitch have a cut to
    // show.
    ASSERT_EQ(api_.VAISetICut(8, 1), kVAIOk);
    monitor_->SetSpeakerSetSwitch(1, true);
    const std::vector<KyControlSwitch*> members = monitor_->Members(Monitor::kSpeakers);
    ASSERT_EQ(members.size(), 6u);
    // The members show the cuts as they are: channel 8 (Right of set 1) cut.
    for (size_t k = 0; k < members.size(); ++k) {
        int32_t on = -1;
        ASSERT_EQ(State(members[k])->GetCurrentValueInt32(on), 0);
        EXPECT_EQ(on, k == 2 ? 0 : 1) << k;
    }
    // Off, then on, for each member. The same position in set 0 is checked too, since an index
    // used without the set's offset would land there.
    for (size_t k = 0; k < members.size(); ++k) {
        SurfaceMember(Monitor::kSpeakers, k, 0);
        EXPECT_TRUE(ICut(6 + static_cast<int32_t>(k))) << k;
        EXPECT_FALSE(ICut(static_cast<int32_t>(k))) << "set 0's channel " << k;
        SurfaceMember(Monitor::kSpeakers, k, 1);
        EXPECT_FALSE(ICut(6 + static_cast<int32_t>(k))) << k;
    }
    monitor_->SetSpeakerSetSwitch(2, true);
    EXPECT_EQ(monitor_->Members(Monitor::kSpeakers).size(), 2u);
    SurfaceMember(Monitor::kSpeakers, 1, 0);
    EXPECT_TRUE(ICut(13));
    // Off leaves the set as it is.
    monitor_->SetSpeakerSetSwitch(0, false);
    EXPECT_EQ(monitor_->Members(Monitor::kSpeakers).size(), 2u);
}

// Each source change sends the destination's whole selection: after members 0 and 2 are switched
// on the driver holds both, and switching 0 off leaves 2. Destination 2 is changed in between to
// show that each array sends for itself alone.
TEST_F(CalderProcessorMonitorTest, SourceMembersOnSendTheIdentifiersOfTheirSectionRecords)
{
    const std::vector<int32_t> ids = ThreeSections();
    ASSERT_EQ(ids.size(), 3u);
    SurfaceMember(Monitor::kCrSource, 0, 1);
    SurfaceMember(Monitor::kCrSource, 2, 1);
    EXPECT_EQ(Sources(0), (std::vector<int32_t>{ids[0], ids[2]}));
    SurfaceMember(Monitor::kMon2Source, 1, 1);
    EXPECT_EQ(Sources(2), (std::vector<int32_t>{ids[1]}));
    EXPECT_EQ(Sources(0), (std::vector<int32_t>{ids[0], ids[2]}));
    SurfaceMember(Monitor::kCrSource, 0, 0);
    EXPECT_EQ(Sources(0), (std::vector<int32_t>{ids[2]}));
}

// Five members stand against three sections, so the handler looks at min(5, 3) = 3 of them. Member
// 4 stays on during the second change, yet only member 1's identifier arrives; the made-up 1004 is
// not sent.
TEST_F(CalderProcessorMonitorTest, AMemberBeyondTheSectionsSendsNothingForItself)
{
    const std::vector<int32_t> ids = ThreeSections();
    monitor_->ClearSources(1);
    for (int32_t k = 0; k < 5; ++k)
        monitor_->AddSource(1, "m" + std::to_string(k), k < 3 ? ids[size_t(k)] : 1000 + k);
    monitor_->FinishSources(1);
    SurfaceMember(Monitor::kMon1Source, 4, 1);
    SurfaceMember(Monitor::kMon1Source, 1, 1);
    EXPECT_EQ(Sources(1), (std::vector<int32_t>{ids[1]}));
}

// Both ignored changes carry index 0, which would take Main's level from 1.0 to 0 if they were
// handled as Main's. 16 is the first id past kSpeakers.
TEST_F(CalderProcessorMonitorTest, OtherEventsAndControlIdsChangeNothing)
{
    Surface(Monitor::kMain, Monitor::kLevelPrimitive, 436);
    Surface(Monitor::kMain, Monitor::kLevelPrimitive, 0, static_cast<tEVT>(kEVT_PRIM_StateChange + 1));
    EXPECT_EQ(Level(0), 1.0F);
    KyPrimitiveControl* level = Primitive(Monitor::kMain, Monitor::kLevelPrimitive);
    monitor_->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 16, 0, 0, level, 0, nullptr);
    EXPECT_EQ(Level(0), 1.0F);
}

// Compares what the controls show with what the driver holds after the mirror calls. The two are
// meant to differ: Main shows -20 dB while the driver stays at gain 1.0, and Cut shows on while
// destination 0 is not cut.
TEST_F(CalderProcessorMonitorTest, TheMirrorsShowTheDriversStateWithoutSendingIt)
{
    monitor_->SetMainLevel(-20.0F);
    float shown = 0.0F;
    ASSERT_EQ(Primitive(Monitor::kMain, Monitor::kLevelPrimitive)->GetCurrentValueFloat(shown), 0);
    EXPECT_FLOAT_EQ(shown, -20.0F);
    EXPECT_EQ(Level(0), 1.0F) << "a mirror never calls the driver";
    monitor_->SetCutSwitch(true);
    int32_t on = 0;
    ASSERT_EQ(Primitive(Monitor::kCut, 0)->GetCurrentValueInt32(on), 0);
    EXPECT_EQ(on, 1);
    EXPECT_FALSE(Cut(0));

    monitor_->SelectFormat(1);
    std::vector<uint16_t> indexes;
    for (KyControlSwitch* member : monitor_->Members(Monitor::kFolddown)) {
        uint16_t index = 9;
        State(member)->GetCurrentIndex(index);
        indexes.push_back(index);
    }
    EXPECT_EQ(indexes, (std::vector<uint16_t>{0, 1, 0}));

    const std::vector<int32_t> ids = ThreeSections();
    monitor_->SelectSource(2, ids[0]);
    // A second selection adds to the first, so members 0 and 2 are both on.
    monitor_->SelectSource(2, ids[2]);
    indexes.clear();
    for (KyControlSwitch* member : monitor_->Members(Monitor::kMon2Source)) {
        uint16_t index = 9;
        State(member)->GetCurrentIndex(index);
        indexes.push_back(index);
    }
    EXPECT_EQ(indexes, (std::vector<uint16_t>{1, 0, 1}));
    monitor_->SelectSource(2, -1);
    for (KyControlSwitch* member : monitor_->Members(Monitor::kMon2Source)) {
        uint16_t index = 9;
        State(member)->GetCurrentIndex(index);
        EXPECT_EQ(index, 0);
    }
    EXPECT_TRUE(Sources(2).empty());
}

// A surface's source change while the controller rebuilds that array: the
// handler reads the list only whole, so it never reaches a member switch
// that is being removed.
TEST_F(CalderProcessorMonitorTest, ASourceChangeDuringARebuildReadsAWholeList)
{
    const std::vector<int32_t> ids = ThreeSections();
    std::atomic<bool> done{false};
    // The surface thread sends source changes without pause. It can pass a null primitive because
    // the source handler reads the array's members itself.
    std::thread surface([&] {
        while (!done.load())
            monitor_->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, Monitor::kCrSource, 0, 0, nullptr, 1, nullptr);
    });
    constexpr int kRounds = 50;
    for (int round = 0; round < kRounds; ++round) {
        monitor_->ClearSources(0);
        for (size_t k = 0; k < ids.size(); ++k)
            monitor_->AddSource(0, "s" + std::to_string(k), ids[k]);
        monitor_->FinishSources(0);
        // Rebuilt members start off, so each round leaves one source on. The last is round 49, and
        // 49 % 3 = 1 picks the second identifier.
        monitor_->SelectSource(0, ids[round % 3]);
    }
    done.store(true);
    surface.join();
    EXPECT_EQ(monitor_->Members(Monitor::kCrSource).size(), 3u);
    // The surface thread's last pass may have come before the final selection, so one more change
    // is sent once that thread has ended.
    monitor_->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, Monitor::kCrSource, 0, 0, nullptr, 1, nullptr);
    // The last round left the source it selected on.
    EXPECT_EQ(Sources(0), (std::vector<int32_t>{ids[(kRounds - 1) % 3]}));
}
