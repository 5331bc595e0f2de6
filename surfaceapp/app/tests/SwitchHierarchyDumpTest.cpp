// The switch hierarchy dump: the listing of a hierarchy in both forms,
// sorted ignoring case, and the file of the focused node's application,
// written with CR LF inside the folder whatever the application calls
// itself, and not at all without a focused node.
#include "surfaceapp/app/src/SwitchHierarchyDump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/KyText.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"
#include "surfaceapp/sections/CHierarchyNode.h"

namespace fs = std::filesystem;

namespace {

using namespace NodeTest;

constexpr uint32_t kMixUnit = 2;

// A processor "Transport" with three switches, one of whose names holds a
// line feed, and a processor "edit" with one; the names differ in case so
// that a case-sensitive order would put "Transport" first and "Zulu" before
// "alpha".
void FillHierarchy(CHierarchyNode& root)
{
    CHierarchyNode* transport = root.AddChild(CHierarchyNode(u"Transport", u"App/Transport", nullptr, 0));
    transport->AddChild(CHierarchyNode(u"Play\nNow", u"App/Transport/Play", nullptr, 0));
    transport->AddChild(CHierarchyNode(u"Zulu", u"App/Transport/Zed", nullptr, 0));
    transport->AddChild(CHierarchyNode(u"alpha", u"App/Transport/abc", nullptr, 0));
    CHierarchyNode* edit = root.AddChild(CHierarchyNode(u"Edit", u"App/edit", nullptr, 0));
    edit->AddChild(CHierarchyNode(u"Cut", u"App/edit/Cut", nullptr, 0));
}

const std::vector<tString> kNormalLines{
    u"", u"*/edit", u"*/edit/Cut", u"*/Transport", u"*/Transport/alpha", u"*/Transport/Play Now", u"*/Transport/Zulu"};
const std::vector<tString> kRawLines{u"",
                                     u"*/edit",
                                     u"*/edit/Cut\t\t(Cut)",
                                     u"*/Transport",
                                     u"*/Transport/abc\t\t(alpha)",
                                     u"*/Transport/Play\t\t(Play\nNow)",
                                     u"*/Transport/Zed\t\t(Zulu)"};

std::string FileText(const std::vector<tString>& lines)
{
    std::string text;
    for (const tString& line : lines)
        text += KyNarrowString(line) + "\r\n";
    return text;
}

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SwitchHierarchyDumpTest, ListsBothFormsSortedIgnoringCase)
{
    CHierarchyNode root(u"Switches");
    FillHierarchy(root);
    EXPECT_EQ(SwitchHierarchyDump::ListLines(root, false), kNormalLines);
    EXPECT_EQ(SwitchHierarchyDump::ListLines(root, true), kRawLines);
}

TEST(SwitchHierarchyDumpTest, OrderIgnoresCaseAndPutsAPrefixFirst)
{
    struct Row {
        tString first;
        tString second;
    };
    const Row rows[] = {
        {u"xa", u"xZ"},            // a lower-case a before an upper-case Z
        {u"Xa", u"xB"},            // the first difference decides, not the case before it
        {u"ab", u"ABC"},           // a line that begins the other comes first
        {u"\u00e9a", u"\u00c9b"},  // Latin-1 letters pair like the basic ones
        {u"\u0430z", u"\u0411"},   // and Cyrillic ones
    };
    for (const Row& row : rows) {
        EXPECT_TRUE(SwitchHierarchyDump::LessIgnoringCase(row.first, row.second)) << KyNarrowString(row.first);
        EXPECT_FALSE(SwitchHierarchyDump::LessIgnoringCase(row.second, row.first)) << KyNarrowString(row.first);
    }
    EXPECT_FALSE(SwitchHierarchyDump::LessIgnoringCase(u"Same", u"sAME"));
}

class FocusedDumpTest : public ::testing::Test {
protected:
    // Assigns and activates a node of the application, its hierarchy filled.
    FocusedDumpTest() { units_->AddUnit(kMixUnit, 8, 8); }

    void Focus(const tString& application)
    {
        CKyNodeQV2* node = fixture_.AssignActive(App("ws1", application, 42), state_, units_);
        ASSERT_NE(node, nullptr);
        fixture_.OnWorker([node] { FillHierarchy(node->SwitchHierarchy()); });
    }
    std::string Folder() const { return folder_.Path().string() + "/"; }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    KyTempFolder folder_{"deravu-dump-"};
    std::shared_ptr<AppNodeState> state_ = std::make_shared<AppNodeState>();
    std::shared_ptr<FakeUnitChannels> units_ = std::make_shared<FakeUnitChannels>();
    ManagerFixture fixture_{CNodeManagerSettings{}};
};

TEST_F(FocusedDumpTest, WritesTheFocusedApplicationsFilesWithCrLf)
{
    Focus(u"TestApp");
    const std::string normal = SwitchHierarchyDump::DumpFocused(false, Folder());
    const std::string raw = SwitchHierarchyDump::DumpFocused(true, Folder());
    EXPECT_EQ(normal, Folder() + "TestApp_SwitchHierarchy.txt");
    EXPECT_EQ(raw, Folder() + "TestApp_SwitchHierarchyRaw.txt");
    EXPECT_EQ(Read(normal), FileText(kNormalLines));
    // The line feed of a switch's name stays as it is inside the raw line.
    EXPECT_EQ(Read(raw), FileText(kRawLines));
    EXPECT_NE(Read(raw).find("(Play\nNow)\r\n"), std::string::npos);

    // A second dump replaces the file rather than adding to it.
    SwitchHierarchyDump::DumpFocused(false, Folder());
    EXPECT_EQ(Read(normal), FileText(kNormalLines));
}

TEST_F(FocusedDumpTest, NetworkNamesStayInsideTheFolder)
{
    struct Row {
        tString application;
        const char* file;
    };
    const Row rows[] = {
        {u"", "Unknown_SwitchHierarchy.txt"},
        {u"../../evil", ".._.._evil_SwitchHierarchy.txt"},
        {u"/etc/passwd", "_etc_passwd_SwitchHierarchy.txt"},
        {u"a\\b", "a_b_SwitchHierarchy.txt"},
    };
    // One node per name: each is a new application on the workstation.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        Focus(row.application);
        EXPECT_EQ(SwitchHierarchyDump::DumpFocused(false, Folder()), Folder() + row.file);
        EXPECT_EQ(Read(folder_.Path() / row.file), FileText(kNormalLines));
    }
    EXPECT_EQ(Files().size(), std::size(rows));
}

TEST(SwitchHierarchyDumpNoNodeTest, WritesNothingWithoutAFocusedNode)
{
    KyTempFolder folder("deravu-dump-");
    const std::string path = folder.Path().string() + "/";
    // Without a node manager, then with one that has no focused node.
    EXPECT_EQ(SwitchHierarchyDump::DumpFocused(false, path), "");
    {
        ManagerFixture fixture{CNodeManagerSettings{}};
        EXPECT_EQ(SwitchHierarchyDump::DumpFocused(false, path), "");
    }
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

}  // namespace
