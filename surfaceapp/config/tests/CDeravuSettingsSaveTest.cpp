// The settings file as a save writes it, the push of the options that a save
// asks for, and the per-application wheel sensitivities, whatever the
// application's name.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/KyLock.h"
#include "platform/KyText.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/config/CDeravuSettings.h"

namespace {

// Binary mode keeps the byte order mark and the line ends as they are on disk. A file that cannot
// be opened reads as an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DeravuSettingsSaveTest : public ::testing::Test {
protected:
    // The push is static, and the tests install lambdas that hold references to their own locals.
    // Left installed, one would be called by a later test's save after those locals are gone.
    void TearDown() override { CDeravuSettings::InstallOptionsPush(nullptr); }

    std::string FileText() const { return ReadFile(path_); }

    // Members are built in this order: the folder gives the path, and the settings take the path
    // and the lock. Moving settings_ up would hand it members that are not constructed yet.
    KyTestSettingsHome home_;
    KyLock lock_{"settings test"};
    const std::string path_ = home_.Folder() + "/Deravu.cfg";
    CDeravuSettings settings_{path_, lock_};
};

TEST_F(DeravuSettingsSaveTest, ASaveWritesTheSectionsInOrdinalOrderAndReadsBack)
{
    ASSERT_TRUE(settings_.SetBool(0, false));
    ASSERT_TRUE(settings_.SetInt(12, 2));
    ASSERT_TRUE(settings_.SetFloat(33, 0.75f));
    ASSERT_EQ(settings_.Save(), 0);
    // The values were set in the order Gen, Solo, HW, yet the file has HW before Solo. Only
    // entries that were set appear, and the bool false is stored as 0.
    EXPECT_EQ(FileText(),
              "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
              "<Deravu>\n\n"
              "  <Gen>\n    <NotifyDAW>0</NotifyDAW>\n  </Gen>\n\n"
              "  <HW>\n    <Brightness>0.75</Brightness>\n  </HW>\n\n"
              "  <Solo>\n    <Mode>2</Mode>\n  </Solo>\n\n"
              "</Deravu>\n");

    // A second object over the same path can know the values only from the file. The locals start
    // at values other than the expected ones, so a getter that leaves them untouched fails.
    CDeravuSettings again(path_, lock_);
    ASSERT_EQ(again.Load(), 0);
    bool b = true;
    int32_t i = 0;
    float f = 0;
    ASSERT_TRUE(again.GetBool(0, b));
    ASSERT_TRUE(again.GetInt(12, i));
    ASSERT_TRUE(again.GetFloat(33, f));
    EXPECT_FALSE(b);
    EXPECT_EQ(i, 2);
    EXPECT_FLOAT_EQ(f, 0.75f);
}

TEST_F(DeravuSettingsSaveTest, ASaveWritesTheFileThenPushesTheSixOptions)
{
    // Each push is recorded together with the file's text at that moment, which is what proves the
    // order of write and push.
    std::vector<std::pair<CDeravuSettings::OptionValues, std::string>> pushes;
    CDeravuSettings::InstallOptionsPush(
        [&](const CDeravuSettings::OptionValues& values) { pushes.emplace_back(values, FileText()); });
    ASSERT_TRUE(settings_.SetInt(0, 0));
    ASSERT_TRUE(settings_.SetInt(12, 1));
    ASSERT_TRUE(settings_.SetInt(11, 0));
    ASSERT_TRUE(settings_.SetInt(6, 3));
    ASSERT_EQ(settings_.Save(), 0);
    ASSERT_EQ(pushes.size(), 1u);
    // The 3 set at index 6 arrives last. Only one 1 was set above, so at least two of the three
    // ones come from entries that still read their defaults.
    EXPECT_EQ(pushes[0].first, (CDeravuSettings::OptionValues{0, 1, 1, 1, 0, 3}));
    EXPECT_THAT(pushes[0].second, ::testing::HasSubstr("<Mode>1</Mode>")) << "the file was written first";

    // Without a push installed (no node manager) the file is still written.
    CDeravuSettings::InstallOptionsPush(nullptr);
    // With the old file gone, the text found below can come only from the save made without a
    // push.
    ASSERT_TRUE(std::filesystem::remove(path_));
    ASSERT_TRUE(settings_.SetInt(12, 2));
    EXPECT_EQ(settings_.Save(), 0);
    EXPECT_THAT(FileText(), ::testing::HasSubstr("<Mode>2</Mode>"));
    EXPECT_EQ(pushes.size(), 1u);

    // A file that cannot be written is not reported, and the push goes on.
    CDeravuSettings::InstallOptionsPush(
        [&](const CDeravuSettings::OptionValues& values) { pushes.emplace_back(values, std::string()); });
    // The push belongs to the class, so a save through this other object reaches it too. Save
    // answers 0 here although no file exists afterwards: a 0 does not prove that the file was
    // written, and the absent folder is not created.
    CDeravuSettings nowhere(home_.Folder() + "/missing/Deravu.cfg", lock_);
    EXPECT_EQ(nowhere.Save(), 0);
    EXPECT_EQ(pushes.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(home_.Folder() + "/missing"));
}

TEST_F(DeravuSettingsSaveTest, EachOptionGoesToItsSystemSwitchInThePushOrder)
{
    std::vector<std::pair<int32_t, int32_t>> requests;
    // Six distinct values show which position goes to which switch. The switch numbers do not
    // simply ascend: the fourth value, 13, goes to switch 6 and the fifth, 14, to switch 5.
    CDeravuSettings::ApplyToSystemSwitches({10, 11, 12, 13, 14, 15}, [&](int32_t switchIndex, int32_t value) {
        requests.emplace_back(switchIndex, value);
    });
    EXPECT_EQ(requests,
              (std::vector<std::pair<int32_t, int32_t>>{{2, 10}, {3, 11}, {4, 12}, {6, 13}, {5, 14}, {10, 15}}));
}

TEST_F(DeravuSettingsSaveTest, AnApplicationsSensitivityIsWrittenAndThenAnsweredFromTheCache)
{
    // SetByName writes the file itself, with no call to Save. Wheel 2 gives the prefix TUShuttle,
    // and the space in the name becomes an underscore in the key.
    ASSERT_TRUE(settings_.SetByName(u"My App", 2, 0.5f));
    EXPECT_THAT(FileText(), ::testing::HasSubstr("<TUShuttle-My_App>0.5</TUShuttle-My_App>"));
    // The section changes behind the cache's back: the cache answers.
    ASSERT_EQ(settings_.ReplaceEntries(u"WheelSens", {{u"TUShuttle-My_App", u"0.9"}}), 0);
    EXPECT_FLOAT_EQ(settings_.GetByName(u"My App", 2), 0.5f);

    // A value read from the section is cached too.
    ASSERT_EQ(settings_.SetEntries(u"WheelSens", {{u"CUJog-Fresh", u"0.7"}}), 0);
    EXPECT_FLOAT_EQ(settings_.GetByName(u"Fresh", 1), 0.7f);
    ASSERT_EQ(settings_.SetEntries(u"WheelSens", {{u"CUJog-Fresh", u"0.1"}}), 0);
    EXPECT_FLOAT_EQ(settings_.GetByName(u"Fresh", 1), 0.7f);

    // An application without a value of its own reads the global one, and
    // nothing is cached for it.
    ASSERT_TRUE(settings_.SetFloat(49, 0.4f));
    EXPECT_FLOAT_EQ(settings_.GetByName(u"Other", 1), 0.4f);
    ASSERT_TRUE(settings_.SetFloat(49, 0.6f));
    EXPECT_FLOAT_EQ(settings_.GetByName(u"Other", 1), 0.6f);
}

TEST_F(DeravuSettingsSaveTest, TheGlobalSensitivityOfAWheelIsItsEntry)
{
    // An empty name addresses the wheel's global entry, whose key has no suffix. The global
    // entries lie in wheel order from index 48, so wheel 2 is index 50.
    ASSERT_TRUE(settings_.SetByName(u"", 2, 0.25f));
    EXPECT_THAT(FileText(), ::testing::HasSubstr("<WheelSens>\n    <TUShuttle>0.25</TUShuttle>\n  </WheelSens>"));
    float f = 0;
    ASSERT_TRUE(settings_.GetFloat(50, f));
    EXPECT_FLOAT_EQ(f, 0.25f);
    EXPECT_FLOAT_EQ(settings_.GetByName(u"", 2), 0.25f);
}

TEST_F(DeravuSettingsSaveTest, AWheelTypeOutsideTheThreeStoresNothing)
{
    // Valid wheels are 0 to 2, so -1 and 3 are the nearest values on either side. A refused write
    // returns false, while a read has no failure signal and answers 0.
    for (const int32_t wheel : {-1, 3, 100}) {
        SCOPED_TRACE(wheel);
        EXPECT_FALSE(settings_.SetByName(u"My App", wheel, 0.5f));
        EXPECT_FALSE(settings_.SetByName(u"", wheel, 0.5f));
        EXPECT_FLOAT_EQ(settings_.GetByName(u"My App", wheel), 0.0f);
    }
    CConfigEntries entries;
    // The refusal comes before any change: not even an empty section is created.
    EXPECT_EQ(settings_.FindEntry(u"WheelSens", entries), CConfigFile::kNoEntry);
    EXPECT_FALSE(std::filesystem::exists(path_)) << "nothing was written";
}

// Application names that an element name cannot hold as they are: each is
// encoded into its key, saves and reads back, and the file keeps saving.
TEST_F(DeravuSettingsSaveTest, EveryApplicationNameSavesAndReadsBack)
{
    // A space becomes one underscore, and the other characters replaced here become an underscore
    // and four hex digits. "Foo (x64)" therefore has two underscores in a row: one for the space,
    // one opening _0028 for the parenthesis. The leading digit of "3D" needs no encoding because
    // the prefix comes before it.
    const struct {
        const char16_t* application;
        const char16_t* key;
    } cases[] = {
        {u"Foo (x64)", u"TUShuttle-Foo__0028x64_0029"},
        {u"a&b", u"TUShuttle-a_0026b"},
        {u"3D", u"TUShuttle-3D"},
        {u"x:y", u"TUShuttle-x_003Ay"},
        {u"Caf\u00e9 \u4e2d", u"TUShuttle-Caf\u00e9_\u4e2d"},
        {u"a<b>\"c\"", u"TUShuttle-a_003Cb_003E_0022c_0022"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(KyNarrowString(c.application));
        EXPECT_EQ(CDeravuSettings::WheelSensKeyName(2, c.application), c.key);
        const std::string path = home_.Folder() + "/names.cfg";
        // All cases share one path, so the previous case's file must go first.
        std::filesystem::remove(path);
        {
            CDeravuSettings settings(path, lock_);
            ASSERT_TRUE(settings.SetByName(c.application, 2, 0.5f));
            const std::string key = KyNarrowString(c.key);
            EXPECT_THAT(ReadFile(path), ::testing::HasSubstr("<" + key + ">0.5</" + key + ">"));
            // Saving after an unrelated change writes the whole document again, and the encoded
            // key has to survive that too.
            ASSERT_TRUE(settings.SetInt(12, 1));
            ASSERT_EQ(settings.Save(), 0);
            const std::string text = ReadFile(path);
            EXPECT_THAT(text, ::testing::HasSubstr("<Mode>1</Mode>"));
            EXPECT_THAT(text, ::testing::HasSubstr("<" + key + ">0.5</" + key + ">"));
        }
        CDeravuSettings reread(path, lock_);
        ASSERT_EQ(reread.Load(), 0);
        EXPECT_FLOAT_EQ(reread.GetByName(c.application, 2), 0.5f);
        int32_t mode = 0;
        ASSERT_TRUE(reread.GetInt(12, mode));
        EXPECT_EQ(mode, 1);
    }
}

// A name that stays no element name after its encoding (U+00D7 is no name
// character) is left out of the file; every other entry saves.
TEST_F(DeravuSettingsSaveTest, AKeyThatCannotBeAnElementIsLeftOutOfTheFile)
{
    // The encoding leaves U+00D7 as it is, and SetByName still reports success. Its result
    // therefore does not tell whether the value will reach the file.
    ASSERT_TRUE(settings_.SetByName(u"a\u00d7b", 0, 0.5f));
    ASSERT_TRUE(settings_.SetByName(u"Good", 0, 0.25f));
    ASSERT_TRUE(settings_.SetInt(12, 1));
    ASSERT_EQ(settings_.Save(), 0);
    const std::string text = FileText();
    EXPECT_THAT(text, ::testing::HasSubstr("<TUJog-Good>0.25</TUJog-Good>"));
    EXPECT_THAT(text, ::testing::HasSubstr("<Mode>1</Mode>"));
    // Searching for the start of the key finds the entry in whatever form the rest of the name
    // might be written.
    EXPECT_EQ(text.find("TUJog-a"), std::string::npos);
    EXPECT_FLOAT_EQ(settings_.GetByName(u"a\u00d7b", 0), 0.5f) << "the running program keeps it";
}

// Two threads write and read applications' sensitivities at once: the
// cache and the section are kept under the settings lock (a race shows under
// the sanitizers), and every value written reads back.
TEST_F(DeravuSettingsSaveTest, TwoThreadsWriteAndReadTheSensitivitiesAtOnce)
{
    constexpr int kApplications = 40;
    // The names run from "App 0" to "App 39", and the remainder by 3 spreads them over the three
    // wheels.
    const auto name = [](int application) { return u"App " + KyWideString(std::to_string(application)); };
    std::thread writer([&] {
        for (int application = 0; application < kApplications; ++application)
            settings_.SetByName(name(application), application % 3, float(application));
    });
    // The answers are ignored because a read may come before or after the matching write. Only the
    // values after the join are certain.
    for (int round = 0; round < 4; ++round)
        for (int application = 0; application < kApplications; ++application)
            settings_.GetByName(name(application), application % 3);
    writer.join();
    // A fallback read before its write must not stay cached, or it would be answered here in place
    // of the written number.
    for (int application = 0; application < kApplications; ++application)
        EXPECT_FLOAT_EQ(settings_.GetByName(name(application), application % 3), float(application)) << application;
    // No Save is called, so the file left by the last SetByName must already hold all 40 values.
    CDeravuSettings reread(path_, lock_);
    ASSERT_EQ(reread.Load(), 0);
    for (int application = 0; application < kApplications; ++application)
        EXPECT_FLOAT_EQ(reread.GetByName(name(application), application % 3), float(application)) << application;
}

}  // namespace
