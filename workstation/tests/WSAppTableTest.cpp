// The application table's names: the application-set name from the image
// name and version (over fake facts, and once over this very process, whose
// version note says 10), the table key, and the ignore list with the setting
// IgnoredApplications read by the service object.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "DOF_WSWorkstation.h"
#include "WSAppTable.h"
#include "framework/tests/FakeBroker.h"
#include "platform/CKyRegistry.h"
#include "platform/KyText.h"
#include "platform/KyVersionNote.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "workstation/tests/FakeProcessFacts.h"

// This test program's own file version, read back through /proc.
KY_PROGRAM_VERSION(10, 3, 0, 0);

namespace {

TEST(WSAppTableNames, AppSetNameFollowsImageNameAndVersion)
{
    FakeProcessFacts facts({
        {1, {u"Reruraz", true, 8, 2}},
        {2, {u"Reruraz", true, 10, 0}},
        {3, {u"Brenica", true, 5, 5}},
        {4, {u"Brenica", true, 5, 1}},
        {5, {u"Brenica", true, 4, 3}},
        {6, {u"Reruraz", false, 0, 0}},
        {7, {u"daw-image", false, 0, 0}},
        {8, {u"", true, 9, 0}},
    });
    WSAppTable table(facts);
    struct Case {
        const char16_t* name;
        uint64_t processId;
        const char16_t* expected;
    } const cases[] = {
        {u"Reruraz", 1, u"Reruraz"},
        {u"Reruraz", 2, u"Reruraz 10PC"},
        {u"Brenica", 3, u"Brenica5_5"},
        {u"Brenica", 4, u"Brenica5"},
        {u"Brenica", 5, u"Brenica4"},
        {u"Reruraz", 6, u"Reruraz"},                 // no version: the image name as it stands
        {u"TestDAW", 7, u"daw-image"},               // the image name replaces the given one
        {u"TestDAW", 99, u"TestDAW"},                // no such process: the given name
        {u"My Reruraz Edition", 8, u"Reruraz 9PC"},  // the given name decides the rule
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.MakeAppSetName(c.name, c.processId), c.expected)
            << KyNarrowString(c.name) << " " << c.processId;
}

TEST(WSAppTableNames, AnEmulatedApplicationKeepsItsNameOverTheImageName)
{
    FakeProcessFacts facts({{7, {u"CalderHUI", false, 0, 0}}});
    WSAppTable table(facts);
    table.EmulatedAppIds()[u"TestDAW"] = 7;
    EXPECT_EQ(table.MakeAppSetName(u"TestDAW", 7), u"TestDAW");
    EXPECT_EQ(table.MakeAppSetName(u"Other", 7), u"CalderHUI");
}

TEST(WSAppTableNames, AVersionNoteOfARealProcessGivesTheSuffix)
{
    WSSystemProcessFacts facts;
    WSAppTable table(facts);
    EXPECT_EQ(table.MakeAppSetName(u"Reruraz", static_cast<uint64_t>(getpid())), u"Reruraz 10PC");
    uint32_t major = 0, minor = 0;
    EXPECT_FALSE(facts.FileVersion(uint64_t{1} << 40, major, minor)) << "no process has that id";
    EXPECT_EQ(facts.ImageName(0), u"");
}

TEST(WSAppTableNames, KeyAndKnownNativeApplications)
{
    EXPECT_EQ(WSAppTable::MakeProcInfoKey(u"TestDAW", 4242), "TestDAW_4242");
    EXPECT_TRUE(WSAppTable::IsKnownNativeApp(u"Vize Kinemark"));
    EXPECT_FALSE(WSAppTable::IsKnownNativeApp(u"reruraz")) << "the comparison is exact";
    EXPECT_FALSE(WSAppTable::IsKnownNativeApp(u"TestDAW"));
}

TEST(WSAppTableIgnored, SettingTokensAreAddedOnceEach)
{
    FakeProcessFacts facts;
    struct Case {
        const char* value;
        std::vector<std::u16string> added;
    } const cases[] = {
        {"a, b", {u"a", u"b"}},
        {",a, ,b,", {u"a", u"b"}},
        {"  a,,  b  ", {u"a", u"b"}},
        {"Explorer,c,c", {u"c"}},
        {"", {}},
        {" , ", {}},
    };
    for (const Case& c : cases) {
        WSAppTable table(facts);
        table.AddIgnored(c.value);
        const std::vector<std::u16string>& all = table.Ignored();
        ASSERT_GE(all.size(), WSAppTable::BuiltInIgnored().size());
        const std::vector<std::u16string> added(all.begin() + WSAppTable::BuiltInIgnored().size(), all.end());
        EXPECT_EQ(added, c.added) << c.value;
    }
}

TEST(WSAppTableIgnored, TheServiceObjectReadsTheSetting)
{
    KyTestSettingsHome home;
    ASSERT_EQ(CKyRegistry::AddStringEntry({"Wendrel"}, "IgnoredApplications", ",a, ,b,"), 0u);
    FakeBroker broker;
    DOF_WSWorkstation workstation("AA-BB-CC-DD-EE-FF", std::make_unique<FakeProcessFacts>());
    const std::vector<std::u16string> ignored = workstation.IgnoredApplications();
    ASSERT_EQ(ignored.size(), WSAppTable::BuiltInIgnored().size() + 2);
    EXPECT_EQ(ignored[ignored.size() - 2], u"a");
    EXPECT_EQ(ignored.back(), u"b");
    EXPECT_EQ(ignored.front(), u"Wendreld");
    // An ignored application never enters the table.
    workstation.NodeCreated("RAZEV_Node_Browser a", u"ws", u"a", u"1.0.0.0", 12);
    workstation.HandleFocusChanged(u"Explorer", 13, true);
    std::vector<QVTypes::tWSApplication> applications;
    workstation.GetApplications(applications);
    EXPECT_TRUE(applications.empty());
    EXPECT_EQ(workstation.GetFocusedProcessId(), u"");
}

}  // namespace
