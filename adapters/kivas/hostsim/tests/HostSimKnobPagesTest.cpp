// The knob pages of a strip as a surface program in a process of its own
// sees them: the host simulator declares a session whose Vocal strip has
// the channel tool set's equaliser and dynamics and three aux sends.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "adapters/kivas/hostsim/tests/HostSimPeer.h"

namespace {

class HostSimKnobPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home_ = std::filesystem::temp_directory_path() / ("kivas-pages-" + std::to_string(getpid()));
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_ / "surface");
        host_ = std::make_unique<HostSimPeer>(home_.string());
        ASSERT_TRUE(host_->Ready());
    }
    void TearDown() override
    {
        if (surface_ != nullptr) {
            surface_->WriteLine("quit");
            surface_->CloseInput();
            EXPECT_EQ(surface_->Wait(), 0);
        }
        EXPECT_EQ(host_->Quit(), 0);
        std::filesystem::remove_all(home_);
    }

    std::string Surface(const std::string& command, int milliseconds = 30000)
    {
        surface_->WriteLine(command);
        return surface_->WaitForLineWith("\"cmd\":\"" + command.substr(0, command.find(' ')) + "\"", milliseconds);
    }
    // The surface program on the host's node, which holds the seven fixed
    // processors and `strips` strips.
    bool SurfaceOnTheNode(int strips)
    {
        surface_ = std::make_unique<ProbeProcess>(
            std::vector<std::string>{}, std::vector<std::string>{"DODOREZE_HOME=" + (home_ / "surface").string()},
            RAZEV_WRAPPER_SURFACE_PATH, true);
        if (!surface_->Started() || surface_->WaitForLineWith("\"kind\":\"ready\"").empty())
            return false;
        const std::string name = "KivasPages" + std::to_string(getpid());
        for (const std::string& command : {std::string("init"), std::string("node"), "persist " + name,
                                           "register " + name, std::string("surface")}) {
            if (Field(Surface(command), "status") != "0") {
                ADD_FAILURE() << command << " failed";
                return false;
            }
        }
        const std::string found = Surface("find BrenicaNode 60000", 120000);
        EXPECT_EQ(Field(found, "processors"), std::to_string(7 + strips)) << found;
        return Field(found, "status") == "0";
    }
    std::filesystem::path home_;
    std::unique_ptr<HostSimPeer> host_;
    std::unique_ptr<ProbeProcess> surface_;
};

// The listed processor with that persistence id: the text up to the next
// processor's.
std::string ProcessorText(const std::string& listed, const std::string& persistenceId)
{
    const std::string id = "\"persistenceId\":\"";
    const size_t at = listed.find(id + persistenceId + "\"");
    if (at == std::string::npos)
        return {};
    return listed.substr(at, listed.find(id, at + 1) - at);
}

// The control of that id (the array, not its members): the text of its
// object.
std::string ControlText(const std::string& text, int id)
{
    const size_t at = text.find("\"id\":" + std::to_string(id) + ",\"member\":");
    if (at == std::string::npos)
        return {};
    const size_t open = text.rfind('{', at);
    int depth = 0;
    for (size_t i = open; i < text.size(); ++i) {
        depth += text[i] == '{' ? 1 : text[i] == '}' ? -1 : 0;
        if (depth == 0)
            return text.substr(open, i - open + 1);
    }
    return {};
}

// The members listed in a control's text.
int Members(const std::string& control)
{
    int count = 0;
    for (size_t at = control.find("\"kind\":\"control\""); at != std::string::npos;
         at = control.find("\"kind\":\"control\"", at + 1))
        ++count;
    return count - 1;
}

}  // namespace

TEST_F(HostSimKnobPagesTest, TheVocalStripPublishesItsEqualiserDynamicsAndSendPages)
{
    host_->Run(std::string("load ") + KIVASLINK_PATH);
    host_->Run("create");
    host_->Run("setsink");
    host_->Run("start");
    host_->Run(std::string("list 1 ") + KIVAS_FIXTURES + "/session-a-pages.json");
    ASSERT_TRUE(SurfaceOnTheNode(4));
    const std::string listed = Surface("list");
    struct Page {
        const char* strip;
        int id;
        int layout;
        int members;
    };
    // Strip-1: ten band positions with their peers, the dynamics cells at 0
    // to 7 and 10 with two blanks between, three sends. Strip-5's bus tool
    // set: band 1 at 14 with the pre-dynamics switch at 12, the limiter to
    // 7.
    for (const Page& page : {Page{"Strip-1", 19, 24, 20}, Page{"Strip-1", 22, 23, 11}, Page{"Strip-1", 24, 26, 3},
                             Page{"Strip-1", 20, 41, 0}, Page{"Strip-1", 23, 40, 0}, Page{"Strip-1", 21, 57, 0},
                             Page{"Strip-5", 19, 24, 15}, Page{"Strip-5", 22, 23, 8}}) {
        SCOPED_TRACE(testing::Message() << page.strip << " " << page.id);
        const std::string control = ControlText(ProcessorText(listed, page.strip), page.id);
        ASSERT_FALSE(control.empty()) << listed;
        EXPECT_NE(control.find("\"35\":" + std::to_string(page.layout) + ","), std::string::npos) << control;
        EXPECT_EQ(Members(control), page.members) << control;
    }
    EXPECT_TRUE(ControlText(ProcessorText(listed, "Strip-3"), 19).empty());
    EXPECT_TRUE(ControlText(ProcessorText(listed, "Strip-5"), 24).empty());
}

// The pan pages of Session A's panner strips: a page of main cells per
// strip; the joystick (26, layout 56) and graph (25, layout 59) only where
// a stereo or surround panner has a position to show.
TEST_F(HostSimKnobPagesTest, PannerStripsPublishTheirPanPagesAndTheirJoysticks)
{
    host_->Run(std::string("load ") + KIVASLINK_PATH);
    host_->Run("create");
    host_->Run("setsink");
    host_->Run("start");
    host_->Run(std::string("list 1 ") + KIVAS_FIXTURES + "/session-a-pan.json");
    ASSERT_TRUE(SurfaceOnTheNode(5));
    const std::string listed = Surface("list");
    struct Control {
        const char* strip;
        int id;
        int layout;  // -1: not published
    };
    // Strip-1 (stereo): the surround and the stereo panner; Strip-2 (mono):
    // a mono panner only; Strip-3 (MS): a surround panner.
    for (const Control& c : {Control{"Strip-1", 27, 27}, Control{"Strip-1", 26, 56}, Control{"Strip-1", 25, 59},
                             Control{"Strip-2", 27, 27}, Control{"Strip-2", 26, -1}, Control{"Strip-2", 25, -1},
                             Control{"Strip-3", 26, 56}, Control{"Strip-4", 27, -1}}) {
        SCOPED_TRACE(testing::Message() << c.strip << " " << c.id);
        const std::string control = ControlText(ProcessorText(listed, c.strip), c.id);
        if (c.layout == -1) {
            EXPECT_TRUE(control.empty()) << control;
            continue;
        }
        ASSERT_FALSE(control.empty()) << listed;
        EXPECT_NE(control.find("\"35\":" + std::to_string(c.layout) + ","), std::string::npos) << control;
    }
}

// The insert slots of a strip: a VST plug-in in slot 2, a second channel
// tool set in slot 1 and a plug-in without a row in slot 3 hang their own
// sets under the selectors of the root set; the VST plug-in's automation
// read mode is claimed without a cell; a slot and an index out of range
// publish nothing. H exits leak-clean (TearDown).
TEST_F(HostSimKnobPagesTest, InsertSlotsPublishTheirSelectorsAndThePlugInSets)
{
    host_->Run(std::string("load ") + KIVASLINK_PATH);
    host_->Run("create");
    host_->Run("setsink");
    host_->Run("start");
    host_->Run(std::string("list 1 ") + KIVAS_FIXTURES + "/session-a-inserts.json");
    ASSERT_TRUE(SurfaceOnTheNode(1));
    const std::string strip = ProcessorText(Surface("list"), "Strip-1");
    const std::string root = ControlText(strip, 17);
    ASSERT_FALSE(root.empty()) << strip;
    EXPECT_NE(root.find("\"35\":22,"), std::string::npos) << root;
    EXPECT_EQ(Members(root.substr(0, root.find("\"children\""))), 8) << root;
    // The members each nested set lists under its id: the VST delay's
    // index 3, the tool set's attack pair and band 3 with its peer, the
    // plain plug-in's one cell; no fourth plug-in.
    struct Set {
        int id;
        int members;
    };
    for (const Set& set : {Set{156, 4}, Set{157, 23}, Set{158, 1}, Set{159, 0}}) {
        SCOPED_TRACE(set.id);
        const std::string member = "\"id\":" + std::to_string(set.id) + ",\"member\":";
        int count = 0;
        for (size_t at = root.find(member); at != std::string::npos; at = root.find(member, at + 1))
            ++count;
        EXPECT_EQ(count, set.members) << root;
    }
    for (const char* child : {"\"position\":1,", "\"position\":2,", "\"position\":3,"})
        EXPECT_NE(root.find(child), std::string::npos) << child;
    EXPECT_EQ(root.find("\"position\":4,"), std::string::npos);
}

// One plug-in of each catalogue row, row n in slot n - 1, each with one
// parameter whose cell the row places: the members of the plug-in's set
// run up to that cell, so a name walked to another row shows.
TEST_F(HostSimKnobPagesTest, EachCatalogueRowPlacesItsPlugInsParameter)
{
    host_->Run(std::string("load ") + KIVASLINK_PATH);
    host_->Run("create");
    host_->Run("setsink");
    host_->Run("start");
    host_->Run(std::string("list 1 ") + KIVAS_FIXTURES + "/session-a-catalogue.json");
    ASSERT_TRUE(SurfaceOnTheNode(1));
    const std::string root = ControlText(ProcessorText(Surface("list"), "Strip-1"), 17);
    ASSERT_FALSE(root.empty());
    // Slot by slot: the cell each row's parameter takes, plus one.
    const int members[] = {1,  4, 2, 5, 6, 6, 8, 7, 6,  26, 15, 15, 8,  8,  4, 7, 1,
                           14, 1, 1, 1, 1, 1, 1, 8, 32, 16, 27, 24, 15, 19, 8, 8};
    for (size_t slot = 0; slot < std::size(members); ++slot) {
        SCOPED_TRACE(slot);
        const size_t at = root.find("{\"position\":" + std::to_string(slot) + ",\"control\":");
        ASSERT_NE(at, std::string::npos) << root;
        const std::string child = root.substr(at, root.find("{\"position\":", at + 1) - at);
        EXPECT_EQ(Members(child), members[slot]) << child;
    }
    // 33 selectors, padded to five pages.
    EXPECT_EQ(Members(root.substr(0, root.find("\"children\""))), 40);
}
