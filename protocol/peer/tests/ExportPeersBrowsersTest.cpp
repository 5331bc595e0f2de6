// Two razev_boundary processes (ExportPeers.h) with controls: S browses the
// processor of P through the exports (its controls with their kinds, one
// control, a control by type, the switch's mode, knob-cell arrays with their
// pages, peers and children), assigns its own controls to them, values
// travel both ways (through P's confirmation when P asks for it), a freeze
// and a thaw of P reach S's surface and its controls in order, and S's
// browsers answer what they hold once P is gone. Runs inside the test
// namespace.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "protocol/peer/tests/ExportPeers.h"

namespace {

constexpr int kFader = 2;
constexpr int kSwitch = 13;
constexpr int kDualJoystick = 5;
constexpr int kControlKind = 0x100;
constexpr int kKnobCellArrayKind = 0x120;
constexpr int kSwitchKind = 0x140;
constexpr int kThawed = 6;
constexpr int kNotFound = 20;
constexpr int kRefused = 29;
constexpr int kNotDone = 35;
// The switch mode P's switch is set to.
constexpr int kSwitchMode = 2;
// Longer than the node's freeze bound plus the calls of its last pass.
constexpr int kFreezeMilliseconds = 60000;

// The words of a JSON array (numbers or null) as texts.
std::vector<std::string> Items(const std::string& json)
{
    std::vector<std::string> items;
    std::string item;
    for (const char c : json) {
        if (c == '[' || c == ' ')
            continue;
        if (c == ',' || c == ']') {
            if (!item.empty())
                items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    return items;
}

class ExportPeersBrowsers : public ExportPeers {
protected:
    // P: processor 0 holds fader 0 (its primitive 0 with a table of values)
    // and switch 1 in mode 2. S: surface 0 holds fader 0 and switch 1, S is
    // attached to P, and pbrowser_ is S's browser of P's processor.
    void StartWithControls()
    {
        ASSERT_NO_FATAL_FAILURE(StartProcessor());
        ASSERT_EQ(p_.Status("control fader processor 0"), 0);
        ASSERT_EQ(p_.Status("control switch processor 0"), 0);
        ASSERT_EQ(p_.Status("switchmode 1 " + std::to_string(kSwitchMode)), 0);
        ASSERT_EQ(p_.Status("prim 0 0"), 0);
        ASSERT_EQ(p_.Status("primtable 0 128"), 0);
        ASSERT_NO_FATAL_FAILURE(StartSurface());
        ASSERT_NO_FATAL_FAILURE(AttachSurface());
        ASSERT_EQ(s_.Status("control fader surface 0"), 0);
        ASSERT_EQ(s_.Status("control switch surface 0"), 0);
        const std::string processor = s_.Command("nodeproc " + browser_ + " 0");
        ASSERT_EQ(IntField(processor, "status"), 0) << processor;
        EXPECT_EQ(IntField(processor, "browserKind"), 0x400) << processor;
        pbrowser_ = Field(processor, "browser");
        ASSERT_FALSE(pbrowser_.empty()) << processor;
    }

    // S's fader assigned to P's fader through its control browser; S's
    // fader primitive is S's primitive 0.
    void AssignFader()
    {
        const std::string fader = s_.Command("pbone " + pbrowser_ + " 0");
        ASSERT_NE(Field(fader, "browser"), "null") << fader;
        ASSERT_EQ(s_.Status("cbassign " + Field(fader, "browser") + " 0"), 0);
        ASSERT_EQ(s_.Status("prim 0 0"), 0);
    }

    std::string WaitSurfaceLine(const char* callback, const std::function<bool(const std::string&)>& also = nullptr)
    {
        return s_.WaitLine(
            [&](const std::string& line) { return Is(line, "surface", callback) && (!also || also(line)); },
            kNetworkMilliseconds);
    }

    // The first primitive line of the peer (kind processor or surface) that
    // carries index at its position.
    static std::string WaitPrimitive(BoundaryPeerProcess& peer, const char* kind, int index)
    {
        return peer.WaitLine(
            [&](const std::string& line) { return Is(line, kind, "primitive") && IntField(line, "position") == index; },
            kNetworkMilliseconds);
    }

    std::string pbrowser_;
};

TEST_F(ExportPeersBrowsers, TheProcessorBrowserListsControlsWithTheKindOfTheirBrowsers)
{
    ASSERT_NO_FATAL_FAILURE(StartWithControls());

    const std::string count = s_.Command("pbcount " + pbrowser_);
    EXPECT_EQ(IntField(count, "status"), 0) << count;
    EXPECT_EQ(IntField(count, "count"), 2) << count;

    const std::string all = s_.Command("pball " + pbrowser_);
    ASSERT_EQ(IntField(all, "status"), 0) << all;
    EXPECT_EQ(Numbers(Field(all, "types")), (std::vector<long long>{kFader, kSwitch})) << all;
    EXPECT_EQ(Numbers(Field(all, "kinds")), (std::vector<long long>{kControlKind, kSwitchKind})) << all;
    EXPECT_EQ(Numbers(Field(all, "isArray")), (std::vector<long long>{0, 0})) << all;
    EXPECT_EQ(Field(all, "wrappersNull"), "true") << all;
    const std::vector<std::string> listed = Items(Field(all, "browsers"));
    ASSERT_EQ(listed.size(), 2u) << all;
    const std::string listedMode = s_.Command("sbmode " + listed[1]);
    EXPECT_EQ(IntField(listedMode, "status"), 0) << listedMode;
    EXPECT_EQ(IntField(listedMode, "mode"), kSwitchMode) << listedMode;

    // One control by index hands out the browser of its kind and says so.
    const std::string one = s_.Command("pbone " + pbrowser_ + " 1");
    EXPECT_EQ(IntField(one, "status"), 0) << one;
    EXPECT_EQ(IntField(one, "browserKind"), kSwitchKind) << one;
    EXPECT_EQ(Field(one, "wrapperNull"), "true") << one;
    ASSERT_NE(Field(one, "browser"), "null") << one;
    const std::string mode = s_.Command("sbmode " + Field(one, "browser"));
    EXPECT_EQ(IntField(mode, "status"), 0) << mode;
    EXPECT_EQ(IntField(mode, "mode"), kSwitchMode) << mode;

    // By type: the switch with its ids; a type P lacks leaves every output.
    const std::string bySwitch = s_.Command("pbtype " + pbrowser_ + " " + std::to_string(kSwitch));
    ASSERT_EQ(IntField(bySwitch, "status"), 0) << bySwitch;
    EXPECT_EQ(IntField(bySwitch, "type"), kSwitch) << bySwitch;
    EXPECT_EQ(IntField(bySwitch, "browserKind"), kSwitchKind) << bySwitch;
    EXPECT_EQ(Field(bySwitch, "isArray"), "false") << bySwitch;
    EXPECT_EQ(Field(bySwitch, "wrapperNull"), "true") << bySwitch;
    EXPECT_NE(Field(bySwitch, "browser"), "null") << bySwitch;
    const std::string missing = s_.Command("pbtype " + pbrowser_ + " " + std::to_string(kDualJoystick));
    EXPECT_EQ(IntField(missing, "status"), kNotFound) << missing;
    EXPECT_EQ(Field(missing, "untouched"), "true") << missing;

    // An index past the end: the remote status, a null browser, kind 0x100.
    const std::string past = s_.Command("pbone " + pbrowser_ + " 2");
    EXPECT_NE(IntField(past, "status"), 0) << past;
    EXPECT_EQ(Field(past, "browser"), "null") << past;
    EXPECT_EQ(IntField(past, "browserKind"), kControlKind) << past;
}

// S's fader, on its registered surface, assigned alone to P's fader
// through a control browser: 0, S's completion callback, and P's values
// reach it. A control on no surface has no handle to assign: 29.
TEST_F(ExportPeersBrowsers, ALocalControlIsAssignedToAControlBrowserOnlyWhenPublished)
{
    ASSERT_NO_FATAL_FAILURE(StartWithControls());
    const std::string fader = s_.Command("pbone " + pbrowser_ + " 0");
    ASSERT_EQ(IntField(fader, "status"), 0) << fader;
    const std::string browser = Field(fader, "browser");
    ASSERT_NE(browser, "null") << fader;

    ASSERT_EQ(s_.Status("cbassign " + browser + " 0"), 0);
    const std::string completed = WaitSurfaceLine("completion");
    ASSERT_FALSE(completed.empty()) << "S's completion callback never ran";
    EXPECT_EQ(IntField(completed, "primitiveId"), 0) << completed;
    ASSERT_EQ(p_.Status("setindex 0 50"), 0);
    EXPECT_FALSE(WaitPrimitive(s_, "surface", 50).empty()) << "the assigned fader never saw 50";

    ASSERT_EQ(s_.Status("control fader none"), 0);
    EXPECT_EQ(s_.Status("cbassign " + browser + " 2"), kRefused);
}

// P's value reaches S's primitive callback; S's request reaches P's; with
// confirmation on, P's answer is the index that lands on both sides.
TEST_F(ExportPeersBrowsers, ValuesTravelBothWaysAndAConfirmedRequestLandsAsConfirmed)
{
    ASSERT_NO_FATAL_FAILURE(StartWithControls());
    ASSERT_NO_FATAL_FAILURE(AssignFader());

    ASSERT_EQ(p_.Status("setindex 0 50"), 0);
    const std::string onSurface = WaitPrimitive(s_, "surface", 50);
    ASSERT_FALSE(onSurface.empty()) << "S never saw 50";
    EXPECT_EQ(IntField(onSurface, "primitiveId"), 0) << onSurface;
    EXPECT_EQ(IntField(s_.Command("getindex 0"), "index"), 50);

    ASSERT_EQ(s_.Status("reqindex 0 75"), 0);
    const std::string onProcessor = WaitPrimitive(p_, "processor", 75);
    ASSERT_FALSE(onProcessor.empty()) << "P never saw 75";

    // P confirms the next request with 60 instead of the asked 80.
    const std::string on = p_.Command("confirmcb 0 1");
    ASSERT_EQ(Field(on, "on"), "true") << on;
    ASSERT_EQ(p_.Status("confirmanswer 60"), 0);
    ASSERT_EQ(s_.Status("reqindex 0 80"), 0);
    const std::string confirmed =
        p_.WaitLine([](const std::string& line) { return Is(line, "processor", "confirm"); }, kNetworkMilliseconds);
    ASSERT_FALSE(confirmed.empty()) << "P's confirm callback was never asked";
    EXPECT_EQ(IntField(confirmed, "value"), 80) << confirmed;
    EXPECT_EQ(IntField(confirmed, "answer"), 60) << confirmed;
    const std::string landed = WaitPrimitive(p_, "processor", 60);
    ASSERT_FALSE(landed.empty()) << "P never saw the confirmed 60";
    EXPECT_GT(IntField(landed, "t"), IntField(confirmed, "t")) << "the confirmation runs first";
    ASSERT_FALSE(WaitPrimitive(s_, "surface", 60).empty()) << "S never saw the confirmed 60";
    EXPECT_EQ(IntField(p_.Command("getindex 0"), "index"), 60);
    EXPECT_EQ(IntField(s_.Command("getindex 0"), "index"), 60);
    ASSERT_TRUE(p_.Settle());
    for (const std::string& line : p_.Lines())
        EXPECT_FALSE(Is(line, "processor", "primitive") && IntField(line, "position") == 80) << line;
}

// P's freeze reaches S's surface, then each of its controls that is not
// frozen yet, in list order; P's thaw thaws the controls in list order,
// then the surface.
TEST_F(ExportPeersBrowsers, FreezeAndThawReachTheSurfaceAndItsControlsInOrder)
{
    ASSERT_NO_FATAL_FAILURE(StartWithControls());
    ASSERT_EQ(s_.Status("control fader surface 0"), 0);
    ASSERT_EQ(s_.Status("ctlfreeze 1"), 0) << "the switch is frozen already";
    ASSERT_TRUE(s_.Settle());
    const size_t before = s_.Lines().size();

    const std::string frozen = p_.Command("freeze 0", kFreezeMilliseconds);
    ASSERT_EQ(IntField(frozen, "status"), 0) << frozen;
    ASSERT_TRUE(s_.Settle());
    const auto surfaceEvents = [&](size_t from) {
        std::vector<std::string> seen;
        for (size_t i = from; i < s_.Lines().size(); ++i) {
            const std::string& line = s_.Lines()[i];
            if (Is(line, "surface", "surface"))
                seen.push_back("surface " + Field(line, "event"));
            else if (Is(line, "surface", "control"))
                seen.push_back("control " + Field(line, "controlIndex") + " " + Field(line, "event"));
        }
        return seen;
    };
    EXPECT_EQ(surfaceEvents(before), (std::vector<std::string>{"surface 4", "control 0 4", "control 2 4"}));

    const size_t thawFrom = s_.Lines().size();
    ASSERT_EQ(IntField(p_.Command("thaw 0", kFreezeMilliseconds), "status"), 0);
    ASSERT_FALSE(
        WaitSurfaceLine("surface", [](const std::string& line) { return IntField(line, "event") == kThawed; }).empty());
    ASSERT_TRUE(s_.Settle());
    EXPECT_EQ(surfaceEvents(thawFrom),
              (std::vector<std::string>{"control 0 6", "control 1 6", "control 2 6", "surface 6"}));
}

// P's processor also holds a knob-cell array of six cells: cell 0 has a
// peer cell, cell 1 a child array; order 1, substitute switch 3, pages at 2
// and 4. S's surface holds a knob-cell array of six cells too.
class ExportPeersKnobCellArrays : public ExportPeersBrowsers {
protected:
    static constexpr int kKnobCellArray = 8;

    void StartWithArrays()
    {
        ASSERT_NO_FATAL_FAILURE(StartWithControls());
        // P: array 2, cells 3..8, child array 9 with cell 10, peer cell 11.
        ASSERT_EQ(p_.Status("control knobcellarray processor 0"), 0);
        for (int cell = 3; cell <= 8; ++cell) {
            ASSERT_EQ(p_.Status("control knobcell none"), 0);
            ASSERT_EQ(p_.Status("kcacell push 2 " + std::to_string(cell)), 0);
        }
        ASSERT_EQ(p_.Status("control knobcellarray none"), 0);
        ASSERT_EQ(p_.Status("control knobcell none"), 0);
        ASSERT_EQ(p_.Status("kcacell push 9 10"), 0);
        ASSERT_EQ(p_.Status("kcacell child 2 1 9"), 0);
        ASSERT_EQ(p_.Status("control knobcell none"), 0);
        ASSERT_EQ(p_.Status("kcacell peer 2 0 11"), 0);
        ASSERT_EQ(p_.Status("kcasetup 2 1 3 2 4"), 0);
        // S: array 2, cells 3..8.
        ASSERT_EQ(s_.Status("control knobcellarray surface 0"), 0);
        for (int cell = 3; cell <= 8; ++cell) {
            ASSERT_EQ(s_.Status("control knobcell none"), 0);
            ASSERT_EQ(s_.Status("kcacell push 2 " + std::to_string(cell)), 0);
        }
        const std::string array = s_.Command("pbtype " + pbrowser_ + " " + std::to_string(kKnobCellArray));
        ASSERT_EQ(IntField(array, "status"), 0) << array;
        EXPECT_EQ(IntField(array, "browserKind"), kKnobCellArrayKind) << array;
        EXPECT_EQ(Field(array, "isArray"), "true") << array;
        arrayBrowser_ = Field(array, "browser");
        ASSERT_NE(arrayBrowser_, "null") << array;
    }

    std::string arrayBrowser_;
};

TEST_F(ExportPeersKnobCellArrays, PeerChildEngageAndChosenCellsOfARemoteArray)
{
    ASSERT_NO_FATAL_FAILURE(StartWithArrays());

    const std::string info = s_.Command("kbinfo " + arrayBrowser_);
    EXPECT_EQ(IntField(info, "status"), 0) << info;
    EXPECT_EQ(IntField(info, "order"), 1) << info;
    EXPECT_EQ(IntField(info, "substituteStatus"), 0) << info;
    EXPECT_EQ(IntField(info, "substitute"), 3) << info;
    EXPECT_EQ(IntField(info, "pagesStatus"), 0) << info;
    EXPECT_EQ(Numbers(Field(info, "pages")), (std::vector<long long>{2, 4})) << info;

    // S's cells at positions 3 and 5, and no others, take P's cells: P's
    // values reach those two only. P's cell at position i holds index 20 + i.
    for (int i = 0; i < 6; ++i) {
        const std::string cell = std::to_string(3 + i);
        const std::string primitive = std::to_string(1 + i);
        ASSERT_EQ(p_.Status("prim " + cell + " 0"), 0);
        ASSERT_EQ(p_.Status("primtable " + primitive + " 128"), 0);
    }
    ASSERT_EQ(s_.Status("kbindices " + arrayBrowser_ + " 2 3 5"), 0);
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(p_.Status("setindex " + std::to_string(1 + i) + " " + std::to_string(20 + i)), 0);
    EXPECT_FALSE(WaitPrimitive(s_, "surface", 23).empty()) << "S's cell 3 never took P's value";
    EXPECT_FALSE(WaitPrimitive(s_, "surface", 25).empty()) << "S's cell 5 never took P's value";
    ASSERT_TRUE(s_.Settle());
    for (const std::string& line : s_.Lines()) {
        const long long position = IntField(line, "position");
        EXPECT_FALSE(Is(line, "surface", "primitive") && position >= 20 && position < 26 && position != 23 &&
                     position != 25)
            << line;
    }

    const std::string peer = s_.Command("kbpeer " + arrayBrowser_ + " 0");
    EXPECT_EQ(IntField(peer, "status"), 0) << peer;
    EXPECT_EQ(IntField(peer, "browserKind"), kControlKind) << peer;
    EXPECT_NE(Field(peer, "browser"), "null") << peer;

    const std::string child = s_.Command("kbchild " + arrayBrowser_ + " 1");
    EXPECT_EQ(IntField(child, "status"), 0) << child;
    EXPECT_EQ(IntField(child, "browserKind"), kKnobCellArrayKind) << child;
    ASSERT_NE(Field(child, "browser"), "null") << child;

    const std::string none = s_.Command("kbchild " + arrayBrowser_ + " 2");
    EXPECT_EQ(IntField(none, "status"), kNotFound) << none;
    EXPECT_EQ(IntField(none, "browserKind"), kKnobCellArrayKind) << none;
    EXPECT_EQ(Field(none, "browser"), "null") << none;

    const std::string engaged = s_.Command("kbengage " + arrayBrowser_ + " 1");
    ASSERT_EQ(IntField(engaged, "status"), 0) << engaged;
    EXPECT_EQ(Field(engaged, "engaged"), "true") << engaged;
    EXPECT_EQ(IntField(engaged, "browserKind"), kKnobCellArrayKind) << engaged;
    const std::string engagedChild = Field(engaged, "browser");
    ASSERT_NE(engagedChild, "null") << engaged;

    // The engaged child answers from the data the engage brought, also
    // once P is gone; the array's own data came in one fetch.
    EXPECT_EQ(p_.Quit(), 0);
    const std::string childInfo = s_.Command("kbinfo " + engagedChild);
    EXPECT_EQ(IntField(childInfo, "status"), 0) << childInfo;
    EXPECT_EQ(IntField(childInfo, "substituteStatus"), 0) << childInfo;
    EXPECT_EQ(IntField(childInfo, "pagesStatus"), 0) << childInfo;
    const std::string cached = s_.Command("kbinfo " + arrayBrowser_);
    EXPECT_EQ(IntField(cached, "status"), 0) << cached;
    EXPECT_EQ(IntField(cached, "substitute"), 3) << cached;
    EXPECT_EQ(Numbers(Field(cached, "pages")), (std::vector<long long>{2, 4})) << cached;
}

// Once P is gone: a browser that never fetched its base information gives
// 35 with type 18 and all-ones ids; one filled by the listing still answers
// it; the multi-meter browser gives the proxy's -1 and type 2; the
// knob-cell-array browser's getters give -1 and substitute switch 6.
TEST_F(ExportPeersKnobCellArrays, BrowsersOfAGoneProcessorAnswerWhatTheyHoldAndDefaultsElse)
{
    ASSERT_NO_FATAL_FAILURE(StartWithControls());
    ASSERT_EQ(p_.Status("control multimeter processor 0"), 0);
    ASSERT_EQ(p_.Status("control knobcellarray processor 0"), 0);
    const std::string all = s_.Command("pball " + pbrowser_);
    ASSERT_EQ(IntField(all, "status"), 0) << all;
    const std::vector<std::string> listed = Items(Field(all, "browsers"));
    ASSERT_EQ(listed.size(), 4u) << all;
    const std::string one = s_.Command("pbone " + pbrowser_ + " 0");
    ASSERT_NE(Field(one, "browser"), "null") << one;

    EXPECT_EQ(p_.Quit(), 0);
    const std::string fetched = s_.Command("cbbase " + Field(one, "browser"));
    EXPECT_EQ(IntField(fetched, "status"), kNotDone) << fetched;
    EXPECT_EQ(IntField(fetched, "type"), 18) << fetched;
    EXPECT_EQ(IntField(fetched, "memberStatus"), kNotDone) << fetched;
    EXPECT_EQ(IntField(fetched, "member"), 4294967295LL) << fetched;

    const std::string held = s_.Command("cbbase " + listed[0]);
    EXPECT_EQ(IntField(held, "status"), 0) << held;
    EXPECT_EQ(IntField(held, "type"), kFader) << held;

    const std::string gone = s_.Command("mbtype " + listed[2]);
    EXPECT_EQ(IntField(gone, "status"), -1) << gone;
    EXPECT_EQ(IntField(gone, "type"), 2) << gone;

    const std::string array = s_.Command("kbinfo " + listed[3]);
    EXPECT_EQ(IntField(array, "substituteStatus"), -1) << array;
    EXPECT_EQ(IntField(array, "substitute"), 6) << array;
}

}  // namespace
