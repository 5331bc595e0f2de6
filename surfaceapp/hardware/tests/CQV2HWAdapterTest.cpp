// The adapter's output as the simulated unit receives it: LED values of
// plain and two-colour LEDs, fader positions, held fader output, and output
// for controls whose link has closed or gone.
#include "surfaceapp/hardware/CQV2HWAdapter.h"

#include "surfaceapp/controls/CQVSurfaceControlFader.h"
#include "surfaceapp/controls/CQVSurfaceControlSmartSwitch.h"
#include "surfaceapp/hardware/DeravuHWConnection.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/hardware/SurfaceInfo.h"
#include "surfaceapp/unitsim/SimUnit.h"

#include "UnitWireTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

using UnitWireTest::Eventually;

namespace {

// A control of the tree with a type of the test's choosing.
class Node : public CQVSurfaceControl {
public:
    Node(const char* name, CQVSurfaceControl* parent, int type) : CQVSurfaceControl(name, parent, 0, 0), type_(type) {}
    int GetType() const override { return type_; }

private:
    const int type_;
};

// A unit of the list with a strip count.
class StripUnit : public SurfaceInfo {
public:
    // The all-zero socket address leads nowhere, and nothing here connects through it: the unit is
    // only put in a list for its strip count.
    StripUnit(const std::string& id, int32_t strips) : SurfaceInfo("Unit", id, KySocketAddress(0u, 0))
    {
        stripCount_ = strips;
    }
    std::string GetModelName() const override { return "Test unit"; }
    bool IsWheelIndex(int) const override { return false; }
};

// A test addresses a control on link_, calls its Output, and reads back what the simulator logged.
// The path is control, installed adapter, link, simulator, lines_, and then Controls() and
// Received(), which turn the log into comparable text.
class AdapterAtUnitTest : public ::testing::Test {
protected:
    AdapterAtUnitTest()
    {
        EXPECT_TRUE(sim_.Start(0));
        link_ = Connect();
        // Controls call Output without naming an adapter, so the installed one is what turns their
        // output into messages. The pointer is to a member of this fixture, which is why the
        // destructor takes it back first.
        CSurfaceHWAdapter::Install(&adapter_);
        adapter_.Init();
    }
    ~AdapterAtUnitTest() override
    {
        CSurfaceHWAdapter::Install(nullptr);
        link_.reset();
        sim_.Stop();
    }

    // Returns a value, so gtest's ASSERT macros cannot be used here: a failed connect is recorded
    // and the test runs on.
    std::shared_ptr<DeravuHWConnection> Connect()
    {
        auto link = std::make_shared<DeravuHWConnection>(2, 0, std::weak_ptr<LinkedUnit>());
        EXPECT_EQ(link->Connect(KySocketAddress(0x7F000001u, sim_.Port())), 0);
        // A finished Connect does not mean that the simulator has taken the link yet, so this
        // waits for its side too. A test that connects again must first see Linked() turn false,
        // or the old link would satisfy this wait.
        EXPECT_TRUE(Eventually([&] { return sim_.Linked(); }));
        return link;
    }
    void Address(CQVSurfaceControl* control, int section, int id, int primitive, int capabilities = 0)
    {
        SurfaceInfo::SetHardwareAddress(control, link_, section, id, primitive, capabilities);
    }

    // The CONTROL messages the unit received, as "00 03 04 01 00000001".
    std::vector<std::string> Controls()
    {
        // The value alone may carry a minus sign. It is printed as 32 unsigned bits, so -1 would
        // read FFFFFFFF.
        static const std::regex kControl(
            R"("label":"CONTROL".*"section":(\d+),"control":(\d+),"primitive":(\d+),"value":(-?\d+))");
        // The simulator's callback appends to lines_ under the same mutex while a test is reading.
        std::lock_guard<std::mutex> guard(mutex_);
        std::vector<std::string> controls;
        for (const std::string& line : lines_) {
            std::smatch match;
            if (!std::regex_search(line, match, kControl))
                continue;
            char text[32];
            std::snprintf(text, sizeof text, "00 %02X %02X %02X %08X", unsigned(std::stoul(match[1])),
                          unsigned(std::stoul(match[2])), unsigned(std::stoul(match[3])),
                          unsigned(std::stol(match[4])));
            controls.emplace_back(text);
        }
        return controls;
    }
    // Waits for count CONTROL messages, then for the marker: a LED of its own
    // (section 99), lit and put out in turn through the adapter on the link,
    // whose CONTROL comes after anything sent before it. All the other
    // CONTROL messages that arrived since the last call.
    std::vector<std::string> Received(size_t count)
    {
        // The result is ignored on purpose of the comparison that follows: if fewer than count
        // messages come, the caller's EXPECT_EQ shows which are missing. With a count of 0 this
        // returns at once, and the marker alone proves that nothing was sent.
        Eventually([&] { return Controls().size() >= seen_ + count; });
        markerOn_ = !markerOn_;
        // Addressed anew on each call, because a test may have replaced link_ and an address made
        // for the old link sends nothing.
        Address(marker_.GetLed(), 99, 1, 1);
        marker_.GetLed()->Output(markerOn_, false, 0);
        // 63 is 99 in hex, the marker's section. The first call lights the LED and expects
        // 00000001, the second expects 00000000.
        const std::string mark = markerOn_ ? "00 63 01 01 00000001" : "00 63 01 01 00000000";
        EXPECT_TRUE(Eventually([&] {
            const std::vector<std::string> all = Controls();
            // The search starts behind what earlier calls consumed, so an older marker with the
            // same value cannot match.
            return std::find(all.begin() + long(std::min(seen_, all.size())), all.end(), mark) != all.end();
        })) << "the marker behind the output";
        std::vector<std::string> all = Controls();
        std::vector<std::string> fresh;
        for (auto line = all.begin() + long(std::min(seen_, all.size())); line != all.end(); ++line)
            if (line->rfind("00 63 ", 0) != 0)
                fresh.push_back(*line);
        // Counts the markers as well, since it is an index into everything Controls() returns and
        // not into the filtered result.
        seen_ = all.size();
        return fresh;
    }

    CQV2HWAdapter adapter_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
    // Declared after mutex_ and lines_, which its callback uses, so it is built after them and
    // destroyed before them.
    UnitSim::SimUnit sim_{2, [this](const std::string& line) {
                              std::lock_guard<std::mutex> guard(mutex_);
                              lines_.push_back(line);
                          }};
    std::shared_ptr<DeravuHWConnection> link_;
    size_t seen_ = 0;
    CQVSurfaceControlSwitch marker_{"Marker", nullptr, false};
    bool markerOn_ = false;
};

TEST_F(AdapterAtUnitTest, PlainLedIsOffLitOrBlinking)
{
    CQVSurfaceControlFaderStrip strip("Strip 3", nullptr);
    CQVSurfaceControlLed* chanSelect = strip.GetSwitch(4)->GetLed();
    Address(chanSelect, 3, 4, 1);
    // The four calls give 1 for lit, 3 for lit with a blink value of 18, and 0 twice: once because
    // the second flag is set, which wins over the first flag and the blink, and once because the
    // first flag is false.
    chanSelect->Output(true, false, 0);
    chanSelect->Output(true, false, 18);
    chanSelect->Output(true, true, 18);
    chanSelect->Output(false, false, 18);
    EXPECT_EQ(Received(4), (std::vector<std::string>{"00 03 04 01 00000001", "00 03 04 01 00000003",
                                                     "00 03 04 01 00000000", "00 03 04 01 00000000"}));
}

TEST_F(AdapterAtUnitTest, SmartSwitchLedSendsTheTwoColourCode)
{
    struct Case {
        uint32_t capabilities;
        bool labelled;
        uint8_t red, green;
        bool on;
        int32_t blink;
        const char* sent;
    };
    // With capabilities 3 the code ends in 2 when red exceeds green and in 1 otherwise, so 200/100
    // gives 2 and the tie 100/100 gives 1. With 5 the colours swap roles: 0/200 gives 2, and the
    // tie still gives 1. With 4, even 0/200 gives 1. A blink adds 02000000, and an LED that is off
    // keeps only 20000000. With 0 the plain values 1 and 3 are sent, and a key without a label
    // sends 0 whatever its capabilities.
    const Case cases[] = {
        {3, true, 200, 100, true, 0, "20000002"},  {3, true, 200, 100, true, 18, "22000002"},
        {3, true, 100, 100, true, 0, "20000001"},  {3, true, 0, 100, true, 0, "20000001"},
        {3, true, 200, 0, true, 0, "20000002"},    {3, true, 200, 100, false, 18, "20000000"},
        {5, true, 200, 0, true, 0, "20000001"},    {5, true, 0, 200, true, 0, "20000002"},
        {5, true, 100, 200, true, 18, "22000002"}, {5, true, 100, 100, true, 0, "20000001"},
        {4, true, 0, 200, true, 0, "20000001"},    {0, true, 200, 100, true, 18, "00000003"},
        {0, true, 200, 100, true, 0, "00000001"},  {3, false, 200, 100, true, 18, "00000000"},
        {0, false, 200, 100, true, 0, "00000000"},
    };
    for (const Case& c : cases) {
        CQVSurfaceControlSmartSwitch key("Key", nullptr, false, 0);
        CQV_LCDLabel label(u"Play", 0);
        label.SetColour(c.red, c.green, 0);
        if (c.labelled)
            key.SetLayerLabels({&label}, 0);
        // Addressed only after labelling, so that nothing the labelling might output can reach the
        // unit and be counted: a control without a link sends nothing.
        Address(key.GetLed(), 6, 9, 2, int(c.capabilities));
        key.GetLed()->Output(c.on, false, c.blink);
        EXPECT_EQ(Received(1), std::vector<std::string>{std::string("00 06 09 02 ") + c.sent})
            << "bits " << c.capabilities << " r " << int(c.red) << " g " << int(c.green);
    }
}

TEST_F(AdapterAtUnitTest, LedColourGoesOnlyToSmartSwitchesWithTheStoredState)
{
    CQVSurfaceControlSmartSwitch key("Key", nullptr, false, 0);
    Address(key.GetLed(), 6, 9, 2, 3);
    CQVSurfaceControlSwitch plain("Plain", nullptr, false);
    Address(plain.GetLed(), 6, 10, 2, 3);
    // Sends nothing, although this LED has the same capabilities as the key's: no message for
    // control 0A is among the four expected.
    adapter_.SetLedColour(plain.GetLed(), {200, 100, 0, 255});
    adapter_.SetLedColour(key.GetLed(), {200, 100, 0, 255});  // stored: off
    // The unit gets 0, yet the lit and blinking state is stored. The next two colour calls show
    // it: they send 22000002 for 200/100 and 22000001 for 100/100, using the colour passed in and
    // not a label's.
    key.GetLed()->Output(true, false, 18);                    // no label: dark
    adapter_.SetLedColour(key.GetLed(), {200, 100, 0, 255});
    adapter_.SetLedColour(key.GetLed(), {100, 100, 0, 255});
    EXPECT_EQ(Received(4), (std::vector<std::string>{"00 06 09 02 20000000", "00 06 09 02 00000000",
                                                     "00 06 09 02 22000002", "00 06 09 02 22000001"}));
}

// The model root with its fader section of three strips, the faders at
// sections 1 to 3 of the unit.
class HeldFaderTest : public AdapterAtUnitTest {
protected:
    HeldFaderTest()
    {
        for (int i = 0; i < 3; ++i) {
            strips_[i] = new CQVSurfaceControlFaderStrip(("Strip " + std::to_string(i + 1)).c_str(), &section_);
            // Index and section differ by one: Fader(0) is section 1 on the unit.
            Address(strips_[i]->GetFader(), i + 1, 0, 0);
        }
        adapter_.AttachSurface(&root_);
    }
    // Runs before root_ and the base's adapter_ are destroyed, so the adapter does not keep a
    // pointer to a dead root.
    ~HeldFaderTest() override { adapter_.DetachSurface(&root_); }
    CQVSurfaceControlFader* Fader(int i) { return strips_[i]->GetFader(); }

    Node root_{"/QV", nullptr, CQVSurfaceControl::kTypeRoot};
    // Takes root_ as its parent, so it has to be declared after it.
    Node section_{"FaderStrip", &root_, CQVSurfaceControl::kTypeSection};
    CQVSurfaceControlFaderStrip* strips_[3] = {};
};

TEST_F(HeldFaderTest, HeldMovesAreDroppedAndTheReleaseSendsEachStripOnce)
{
    Fader(0)->OutputPosition(100);
    EXPECT_EQ(Received(1), std::vector<std::string>{"00 01 00 00 00000064"});

    adapter_.HoldFaderOutput(true);
    EXPECT_TRUE(adapter_.IsFaderOutputHeld());
    Fader(0)->OutputPosition(200);
    // A move made with SetPosition and a later FlushOutput is held back just like OutputPosition,
    // but its value is kept for the release.
    Fader(1)->SetPosition(300);
    Fader(2)->OutputPosition(65535);
    Fader(1)->FlushOutput();
    // Holds do not nest: after this second one, a single release is enough to send the positions.
    adapter_.HoldFaderOutput(true);
    // The marker still gets through during the hold, because only fader output is held and the
    // marker is an LED.
    EXPECT_EQ(Received(0), std::vector<std::string>{});

    adapter_.HoldFaderOutput(false);
    EXPECT_FALSE(adapter_.IsFaderOutputHeld());
    EXPECT_EQ(Received(3),
              (std::vector<std::string>{"00 01 00 00 000000C8", "00 02 00 00 0000012C", "00 03 00 00 0000FFFF"}));
    // A release without a hold before it sends nothing again.
    adapter_.HoldFaderOutput(false);
    EXPECT_EQ(Received(0), std::vector<std::string>{});
}

TEST_F(HeldFaderTest, ReleaseStopsAtTheUnitListsStripCount)
{
    QV2SurfaceList units;
    // Two strips for a tree of three: the release sends strip 1 at 10 (0A) and strip 2 at 0,
    // though it never moved, and leaves out strip 3 with its 30.
    units.Add(std::make_shared<StripUnit>("MAC:1", 2));
    adapter_.SetUnitList(&units);
    adapter_.HoldFaderOutput(true);
    Fader(0)->OutputPosition(10);
    Fader(2)->OutputPosition(30);
    adapter_.HoldFaderOutput(false);
    EXPECT_EQ(Received(2), (std::vector<std::string>{"00 01 00 00 0000000A", "00 02 00 00 00000000"}));

    // Init clears a hold; a root detached is re-sent no more.
    adapter_.HoldFaderOutput(true);
    EXPECT_TRUE(adapter_.Init());
    EXPECT_FALSE(adapter_.IsFaderOutputHeld());
    adapter_.DetachSurface(&root_);
    adapter_.HoldFaderOutput(true);
    adapter_.HoldFaderOutput(false);
    // The adapter was given the address of a local list, so it is taken back before units goes out
    // of scope.
    adapter_.SetUnitList(nullptr);
    EXPECT_EQ(Received(0), std::vector<std::string>{});
}

// The link's number is all an address keeps: a link that closed, then one
// that is gone, finds no output, and a new link to the same unit gets none
// of the old addresses' output.
TEST_F(AdapterAtUnitTest, OutputForAGoneLinkSendsNothing)
{
    CQVSurfaceControlFaderStrip strip("Strip 3", nullptr);
    CQVSurfaceControlSmartSwitch key("Key", nullptr, false, 0);
    CQV_LCDLabel label(u"Play", 0);
    key.SetLayerLabels({&label}, 0);
    Address(strip.GetSwitch(4)->GetLed(), 3, 4, 1);
    Address(strip.GetFader(), 3, 0, 0);
    Address(key.GetLed(), 6, 9, 2, 3);
    // Four messages on a live link: the strip LED, the fader, the key in its label's colour, and
    // the key in the colour passed in.
    const auto outputAll = [&] {
        strip.GetSwitch(4)->GetLed()->Output(true, false, 0);
        strip.GetFader()->OutputPosition(5);
        key.GetLed()->Output(true, false, 0);
        adapter_.SetLedColour(key.GetLed(), {200, 100, 0, 255});
    };
    outputAll();
    EXPECT_EQ(Received(4), (std::vector<std::string>{"00 03 04 01 00000001", "00 03 00 00 00000005",
                                                     "00 06 09 02 20000001", "00 06 09 02 20000002"}));

    link_->Disconnect();
    // Waits until the simulator has noticed the end, so that the later Connect() cannot take the
    // old link for the new one.
    ASSERT_TRUE(Eventually([&] { return !sim_.Linked(); }));
    outputAll();
    // Until here the closed link object still existed; from here on the address names a link that
    // is gone.
    link_.reset();
    outputAll();

    link_ = Connect();
    outputAll();
    // Covers all three rounds since the disconnect. The marker arrives because Received()
    // addresses it on the new link.
    EXPECT_EQ(Received(0), std::vector<std::string>{});
    // Addressing the fader again is all it takes to make its output flow on the new link.
    Address(strip.GetFader(), 3, 0, 0);
    strip.GetFader()->OutputPosition(6);
    EXPECT_EQ(Received(1), std::vector<std::string>{"00 03 00 00 00000006"});
}

TEST_F(AdapterAtUnitTest, ControlsWithoutALinkSendNothing)
{
    CQVSurfaceControlFaderStrip strip("Strip", nullptr);
    // This LED was never addressed. The fader below is then tried with a null link and with a
    // connection number that no link here has.
    strip.GetSwitch(0)->GetLed()->Output(true, false, 0);
    SurfaceInfo::SetHardwareAddress(strip.GetFader(), nullptr, 1, 0, 0, 0);
    strip.GetFader()->OutputPosition(1);
    tControlAddress unknown;
    unknown.connection = 0x7FFFFFFF;
    strip.GetFader()->SetHardwareAddress(unknown);
    strip.GetFader()->OutputPosition(2);
    // Null controls are accepted and give 0, and the final check shows that they send nothing
    // either.
    EXPECT_EQ(adapter_.SetLed(nullptr, true, false, 0), 0);
    EXPECT_EQ(adapter_.SetLedColour(nullptr, {}), 0);
    EXPECT_EQ(adapter_.SetFaderPosition(nullptr, 0), 0);
    EXPECT_EQ(CQV2HWAdapter::TwoColourCode(nullptr, {}, true, true), 0u);
    EXPECT_EQ(Received(0), std::vector<std::string>{});
}

}  // namespace
