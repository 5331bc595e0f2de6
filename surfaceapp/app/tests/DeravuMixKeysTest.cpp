// The mix unit's keys that reach beyond its strips, through real processes
// (DeravuMixRig): with the shift layer "On" and "Solo" of the unit's last
// four strips press the application's transport switches, the nudge keys
// cycle the application's two nudge switches of its system processor, and
// the foot switch presses the transport switch it is set to.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "surfaceapp/app/tests/DeravuMixRig.h"

namespace {

// P's transport switches: member i of the array "Keys" (control 4) has
// function code kCodes[i]; the surface's transport switches 4 to 13 carry
// these codes in this order.
constexpr int kCodes[] = {2, 1, 4, 5, 3, 6, 7, 8, 9, 14};
constexpr int kCodeCount = int(std::size(kCodes));

std::string OnOff()
{
    return R"("tables": [{"type": "text", "size": 2, "values": ["Off", "On"]},
                         {"primitive": 1, "type": "text", "size": 2, "values": ["Off", "On"]}])";
}

// One strip; a transport processor whose switches sit in a switch array by
// function code; a system processor with the two nudge switches (layout
// names 4 and 5 of the system layout rule 7).
std::string Fixture()
{
    std::string members;
    for (int i = 0; i < kCodeCount; ++i)
        members += std::string(i > 0 ? "," : "") + R"({"kind": "switch", "name": "Code )" + std::to_string(kCodes[i]) +
                   R"(", "function": )" + std::to_string(kCodes[i]) + ", " + OnOff() + "}";
    return R"({"node": {"name": "Keys", "persistenceId": "Keys)" + std::to_string(getpid()) +
           R"(", "application": "Keys", "type": "Mixer"}, "processors": [
  {"id": "strip1", "name": "Audio 1", "kind": 0, "attributes": {"44": "Audio", "47": 0, "76": 0},
   "controls": [{"kind": "fader", "name": "Volume", "id": 6, "layout": [[2, 6]],
                 "tables": [{"size": 1024, "interpolate": [0, 1023]}, {"primitive": 1, "size": 2, "interpolate": [0, 1]}]}]},
  {"id": "transport", "name": "Transport", "kind": 5, "attributes": {"48": 1},
   "controls": [{"kind": "switchArray", "name": "Keys", "id": 4, "members": [)" +
           members + R"(]}]},
  {"id": "system", "name": "System", "kind": 7, "attributes": {"48": 1},
   "controls": [{"kind": "switch", "name": "Nudge A", "id": 107, "layout": [[7, 4]], )" +
           OnOff() + R"(},
                {"kind": "switch", "name": "Nudge B", "id": 108, "layout": [[7, 5]], )" +
           OnOff() + R"(}]}]})";
}

// A key message of the unit: section, control, primitive 0, value.
std::string Key(int section, int control, bool pressed)
{
    char hex[17];
    std::snprintf(hex, sizeof hex, "00%02X%02X00%08X", section, control, pressed ? 1U : 0U);
    return hex;
}

// The mix unit's addresses: the bank keys' section and the section of the
// further keys with Shift Left and the foot switch; in a strip's section
// the controls "Solo" and "On".
enum MixUnitAddress : int {
    kBankSection = 9,
    kMiscSection = 10,
    kShiftLeft = 2,
    kFoot = 4,
    kSoloControl = 1,
    kOnControl = 2,
};

class DeravuMixKeysTest : public DeravuMixRig {
protected:
    DeravuMixKeysTest() : DeravuMixRig("Keys", "mixkeys", 0x02) {}
    void SetUp() override { Start(Fixture()); }

    void Tap(int section, int control) { UnitSends(Key(section, control, true) + Key(section, control, false)); }
    // P's state of a switch: "transport 4/<i>" or "system <id>"; -1 when
    // P did not answer.
    int Index(const std::string& processor, const std::string& control)
    {
        const std::string line = p_->Command("getindex " + processor + " " + control + " 0");
        const size_t at = line.find("\"index\":");
        return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + 8);
    }
    std::vector<int> TransportStates()
    {
        std::vector<int> states;
        for (int i = 0; i < kCodeCount; ++i)
            states.push_back(Index("transport", "4/" + std::to_string(i)));
        return states;
    }
    // Waits until P's transport switches are in these states; false when
    // they did not get there in time.
    bool TransportBecomes(const std::vector<int>& wanted)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
        while (std::chrono::steady_clock::now() < end)
            if (TransportStates() == wanted)
                return true;
        return false;
    }
    bool SystemBecomes(int id, int wanted)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
        while (std::chrono::steady_clock::now() < end)
            if (Index("system", std::to_string(id)) == wanted)
                return true;
        return false;
    }
    static int Member(int code)
    {
        for (int i = 0; i < kCodeCount; ++i)
            if (kCodes[i] == code)
                return i;
        return -1;
    }
};

TEST_F(DeravuMixKeysTest, OnAndSoloOfTheLastFourStripsWithShiftPressTheTransportSwitches)
{
    std::vector<int> states(kCodeCount, 0);
    ASSERT_EQ(TransportStates(), states);
    // Without the shift layer "On" of strip 4 is the strip's own switch.
    Tap(4, kOnControl);
    // A tap of Shift Left latches the shift layer.
    Tap(kMiscSection, kShiftLeft);
    struct Case {
        int strip;
        int control;
        int code;
    };
    // "Solo" of strips 4 to 7 are transport switches 13, 12, 6, 4; "On"
    // 11, 7, 5, 8. A Solo comes first: when it alone is pressed, the
    // unshifted "On" of strip 4 pressed nothing.
    const Case cases[] = {{4, kSoloControl, 14}, {5, kSoloControl, 9}, {6, kSoloControl, 4}, {7, kSoloControl, 2},
                          {4, kOnControl, 8},    {5, kOnControl, 5},   {6, kOnControl, 1},   {7, kOnControl, 3}};
    for (const Case& c : cases) {
        // "Solo" of strips 1 to 3 and "On" of strips 0 to 3 press nothing.
        Tap(1, kSoloControl);
        Tap(3, kOnControl);
        Tap(c.strip, c.control);
        states[size_t(Member(c.code))] = 1;
        EXPECT_TRUE(TransportBecomes(states)) << "strip " << c.strip << " control " << c.control;
    }
}

TEST_F(DeravuMixKeysTest, NudgeWithShiftCyclesTheSystemNudgeSwitches)
{
    ASSERT_EQ(Index("system", "107"), 0);
    ASSERT_EQ(Index("system", "108"), 0);
    // Without the shift layer the nudge keys bank; P's switches stay.
    Tap(kBankSection, 0);
    Tap(kMiscSection, kShiftLeft);
    Tap(kBankSection, 1);
    EXPECT_TRUE(SystemBecomes(108, 1)) << "Nudge Right left the second switch";
    EXPECT_EQ(Index("system", "107"), 0) << "the unshifted Nudge Left or the right one cycled the first switch";
    Tap(kBankSection, 0);
    EXPECT_TRUE(SystemBecomes(107, 1)) << "Nudge Left left the first switch";
    EXPECT_EQ(Index("system", "108"), 1) << "Nudge Left cycled the second switch too";
}

TEST_F(DeravuMixKeysTest, TheFootSwitchPressesTheRecordTransportSwitch)
{
    std::vector<int> states(kCodeCount, 0);
    Tap(kMiscSection, kFoot);
    // The foot switch's first operation: transport switch 8, record.
    states[size_t(Member(3))] = 1;
    EXPECT_TRUE(TransportBecomes(states));
}

}  // namespace
