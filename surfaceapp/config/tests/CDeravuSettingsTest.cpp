// The settings table: its defaults, typed reads and writes by index, the
// indexes it refuses, and the process's instance over "Deravu.cfg".
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/KyLock.h"
#include "platform/KyText.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/config/CDeravuSettings.h"

namespace {

class DeravuSettingsTest : public ::testing::Test {
protected:
    // The text stored for the entry; empty when there is none.
    tString StoredText(const CDeravuSettings::Entry& entry)
    {
        // An empty answer can mean a missing section, a missing key or an empty stored text, so a
        // test that must tell these apart has to look at the entries itself.
        CConfigEntries entries;
        settings_.FindEntry(entry.section, entries);
        for (const CConfigEntry& stored : entries)
            if (stored.first == entry.key)
                return stored.second;
        return {};
    }

    // The settings are built from the folder and the lock, so both must be declared before them.
    // Destruction runs in reverse, which keeps both alive until the settings are gone.
    KyTestSettingsHome home_;
    KyLock lock_{"settings test"};
    CDeravuSettings settings_{home_.Folder() + "/Deravu.cfg", lock_};
};

TEST_F(DeravuSettingsTest, WithoutAFileEveryEntryReadsItsDefault)
{
    const struct {
        // An entry has a separate default for each type, and they need not agree: index 12 reads
        // true as a bool but 0 as an int, and index 34 reads false but 10. Converting one default
        // into the other would break these rows.
        int32_t index;
        bool boolValue;
        int32_t intValue;
    } cases[] = {
        {0, true, 1},    {3, true, 1},   {4, true, 1},   {5, false, 0},  {9, true, 1},
        {10, true, 1},   {12, true, 0},  {16, false, 0}, {17, false, 0}, {20, true, 1},
        {34, false, 10}, {43, true, 42}, {44, false, 0}, {45, false, 0}, {51, true, 0},
    };
    // A missing file is not an error for Load, which answers 0.
    ASSERT_EQ(settings_.Load(), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // Both outputs start at a wrong value, so a getter that returns true without writing its
        // result is caught.
        bool b = !c.boolValue;
        int32_t i = c.intValue + 1;
        ASSERT_TRUE(settings_.GetBool(c.index, b));
        ASSERT_TRUE(settings_.GetInt(c.index, i));
        EXPECT_EQ(b, c.boolValue);
        EXPECT_EQ(i, c.intValue);
    }
}

TEST_F(DeravuSettingsTest, EachNamedIndexIsItsEntrysRow)
{
    const struct {
        int32_t index;
        const char16_t* section;
        const char16_t* key;
    } cases[] = {
        {CDeravuSettings::kAttenWhenSelect, u"Gen", u"AttenWhenSelect"},
        {CDeravuSettings::kSelectWhenAtten, u"Gen", u"SelectWhenAtten"},
        {CDeravuSettings::kSelectViaTouch, u"Gen", u"SelectViaTouch"},
        {CDeravuSettings::kAutoBankSelect, u"Gen", u"AutoBankSelect"},
        {CDeravuSettings::kUnifiedBanking, u"Gen", u"UnifiedBanking"},
        {CDeravuSettings::kAutoGrabSurfaces, u"Gen", u"AutoGrabSurfaces"},
        {CDeravuSettings::kSoloSum, u"Solo", u"Sum"},
        {CDeravuSettings::kSoloMode, u"Solo", u"Mode"},
        {CDeravuSettings::kTransportKeyMode, u"Footswitch", u"FS1Operation"},
        {CDeravuSettings::kDimTime, u"HW", u"DimTime"},
        {CDeravuSettings::kZeroDbOnShiftTouch, u"Misc", u"EnableSetFaderTo0DBOnShiftTouch"},
        {CDeravuSettings::kWrapAroundBanking, u"Modules", u"WrapAroundBanking"},
        {CDeravuSettings::kForwardKeyMouse, u"WS", u"ForwardKeyMouse"},
        {CDeravuSettings::kFirstWheelSensitivity, u"WheelSens", u"TUJog"},
        {CDeravuSettings::kWheelSensMode, u"WheelSens", u"WheelSensMode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        // The constants are positions in the table, so inserting or moving a row shifts every
        // entry behind it and the constants have to follow. Wrapping the names in tString compares
        // their characters, not their addresses.
        const CDeravuSettings::Entry& entry = CDeravuSettings::Table()[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(tString(entry.section), c.section);
        EXPECT_EQ(tString(entry.key), c.key);
    }
}

TEST_F(DeravuSettingsTest, WritesStoreTextThatReadsBack)
{
    // Bools and ints share one stored text: true is kept as "1", which GetInt then reads as 1.
    ASSERT_TRUE(settings_.SetBool(0, true));
    CConfigEntries gen;
    ASSERT_EQ(settings_.FindEntry(u"Gen", gen), 0);
    EXPECT_EQ(gen, (CConfigEntries{{u"NotifyDAW", u"1"}}));
    int32_t i = 0;
    ASSERT_TRUE(settings_.GetInt(0, i));
    EXPECT_EQ(i, 1);

    // A section not in the document yet is created with the one key.
    ASSERT_TRUE(settings_.SetInt(34, -25));
    CConfigEntries hw;
    ASSERT_EQ(settings_.FindEntry(u"HW", hw), 0);
    EXPECT_EQ(hw, (CConfigEntries{{u"DimTime", u"-25"}}));
    ASSERT_TRUE(settings_.GetInt(34, i));
    EXPECT_EQ(i, -25);
    bool b = false;
    // Entry 44 defaults to false, so the true read back can come only from the stored text.
    ASSERT_TRUE(settings_.SetBool(44, true));
    ASSERT_TRUE(settings_.GetBool(44, b));
    EXPECT_TRUE(b);
}

TEST_F(DeravuSettingsTest, StoredTextParsesAsANumberOrReadsTheDefault)
{
    // Entry 34's defaults: false, 10, 10, 10.
    const struct {
        // Leading blanks and text after the number are ignored, so " 7xyz" reads 7 and "0.5" reads
        // 0 as an int. A number outside the type's range gives that type's default: -3 as unsigned
        // reads 10. The bool follows the signed range, so "4294967295" reads the default false
        // although the unsigned getter accepts it.
        const char16_t* text;
        bool boolValue;
        int32_t intValue;
        uint32_t uintValue;
        float floatValue;
    } cases[] = {
        {u"2", true, 2, 2, 2.0f},
        {u"0", false, 0, 0, 0.0f},
        {u" 7xyz", true, 7, 7, 7.0f},
        {u"-3", true, -3, 10, -3.0f},
        {u"abc", false, 10, 10, 10.0f},
        {u"99999999999", false, 10, 10, 99999999999.0f},
        {u"4294967295", false, 10, 4294967295u, 4294967295.0f},
        {u"", false, 10, 10, 10.0f},
        {u"+0", false, 0, 0, 0.0f},
        {u"0.5", false, 0, 0, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        // Storing through the section avoids the typed setters, which could not produce texts such
        // as "abc" or an empty one.
        ASSERT_EQ(settings_.ReplaceEntries(u"HW", {{u"DimTime", c.text}}), 0);
        bool b = !c.boolValue;
        int32_t i = 0;
        uint32_t u = 0;
        float f = -1;
        ASSERT_TRUE(settings_.GetBool(34, b));
        ASSERT_TRUE(settings_.GetInt(34, i));
        ASSERT_TRUE(settings_.GetUInt(34, u));
        ASSERT_TRUE(settings_.GetFloat(34, f));
        EXPECT_EQ(b, c.boolValue);
        EXPECT_EQ(i, c.intValue);
        EXPECT_EQ(u, c.uintValue);
        EXPECT_FLOAT_EQ(f, c.floatValue);
    }
}

TEST_F(DeravuSettingsTest, IndexesOutsideTheTableAreRefused)
{
    // The count itself is the first index past the last row, the usual off-by-one value.
    for (const int32_t index : {-1, CDeravuSettings::kEntryCount, 1000}) {
        SCOPED_TRACE(index);
        bool b = true;
        int32_t i = 17;
        EXPECT_FALSE(settings_.GetBool(index, b));
        EXPECT_FALSE(settings_.GetInt(index, i));
        uint32_t u = 17;
        float f = 17;
        EXPECT_FALSE(settings_.GetUInt(index, u));
        EXPECT_FALSE(settings_.GetFloat(index, f));
        EXPECT_FALSE(settings_.SetBool(index, false));
        EXPECT_FALSE(settings_.SetInt(index, 3));
        EXPECT_FALSE(settings_.SetUInt(index, 3));
        EXPECT_FALSE(settings_.SetFloat(index, 3));
        // A refused read leaves the caller's variable alone, so callers have to check the result
        // or set a fallback value beforehand.
        EXPECT_TRUE(b);
        EXPECT_EQ(i, 17);
        EXPECT_EQ(u, 17u);
        EXPECT_EQ(f, 17.0f);
    }
}

TEST_F(DeravuSettingsTest, TheEmptyEntriesStoreNothingAndReadZero)
{
    // These two indexes lie inside the table but have no section or key. Unlike an index outside
    // it, a read succeeds and gives zero or false, while a write is refused because there is
    // nowhere to store it.
    for (const int32_t index : {16, 17}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(settings_.SetBool(index, true));
        EXPECT_FALSE(settings_.SetInt(index, 5));
        EXPECT_FALSE(settings_.SetUInt(index, 5));
        EXPECT_FALSE(settings_.SetFloat(index, 5));
        bool b = true;
        int32_t i = 1;
        uint32_t u = 1;
        float f = 1;
        ASSERT_TRUE(settings_.GetBool(index, b));
        ASSERT_TRUE(settings_.GetInt(index, i));
        ASSERT_TRUE(settings_.GetUInt(index, u));
        ASSERT_TRUE(settings_.GetFloat(index, f));
        EXPECT_FALSE(b);
        EXPECT_EQ(i, 0);
        EXPECT_EQ(u, 0u);
        EXPECT_EQ(f, 0.0f);
    }
    CConfigEntries none;
    // None of the refused writes may leave a section with an empty name behind, since a save would
    // then have to write it.
    EXPECT_EQ(settings_.FindEntry(u"", none), CConfigFile::kNoEntry);
}

TEST_F(DeravuSettingsTest, UnsignedAndFloatWritesStoreTheirText)
{
    const struct {
        // The first row is the largest 32-bit unsigned value, which would come out as -1 if it
        // were formatted as signed.
        int32_t index;
        uint32_t value;
        const char16_t* text;
    } unsignedCases[] = {{46, 4294967295u, u"4294967295"}, {20, 0, u"0"}, {41, 12, u"12"}};
    for (const auto& c : unsignedCases) {
        SCOPED_TRACE(c.index);
        ASSERT_TRUE(settings_.SetUInt(c.index, c.value));
        const CDeravuSettings::Entry& entry = CDeravuSettings::Table()[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(StoredText(entry), c.text);
        uint32_t u = 1;
        ASSERT_TRUE(settings_.GetUInt(c.index, u));
        EXPECT_EQ(u, c.value);
    }
    const struct {
        // Floats are stored with six significant digits and no trailing zeros. 1234567 becomes
        // "1.23457e+06", which reads back as 1234570, so a large or very precise value does not
        // survive a write exactly.
        float value;
        const char16_t* text;
    } floatCases[] = {{0.75f, u"0.75"}, {0.3f, u"0.3"}, {42.0f, u"42"}, {1234567.0f, u"1.23457e+06"}, {-2.5f, u"-2.5"}};
    for (const auto& c : floatCases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(settings_.SetFloat(33, c.value));
        EXPECT_EQ(StoredText(CDeravuSettings::Table()[33]), c.text);
    }
}

TEST_F(DeravuSettingsTest, WithoutAFileTheTypedDefaultsApply)
{
    ASSERT_EQ(settings_.Load(), 0);
    int32_t i = 0;
    uint32_t u = 0;
    float f = 0;
    // The getter chooses the default: entry 20 reads 1 as an int but 350 as unsigned. Code that
    // switches getters for an entry changes what users without a stored value get.
    ASSERT_TRUE(settings_.GetInt(20, i));
    ASSERT_TRUE(settings_.GetUInt(20, u));
    ASSERT_TRUE(settings_.GetFloat(18, f));
    EXPECT_EQ(i, 1);
    EXPECT_EQ(u, 350u);
    EXPECT_FLOAT_EQ(f, 0.3f);
    const struct {
        int32_t index;
        uint32_t value;
    } unsignedDefaults[] = {{21, 100}, {22, 500}, {41, 10}, {35, 255}};
    for (const auto& c : unsignedDefaults) {
        ASSERT_TRUE(settings_.GetUInt(c.index, u));
        EXPECT_EQ(u, c.value) << c.index;
    }
}

TEST_F(DeravuSettingsTest, FloatsReadTheirDefaultOrStoredText)
{
    float f = -1;
    ASSERT_TRUE(settings_.GetFloat(18, f));
    EXPECT_FLOAT_EQ(f, 0.3f);
    // Entry 34 shows that an entry used as a whole number has a float default as well.
    ASSERT_TRUE(settings_.GetFloat(34, f));
    EXPECT_FLOAT_EQ(f, 10.0f);
    // " 0.75 turns" reads 0.75, because the blank before the number and the words after it are
    // dropped. "fast" has no number at its start and falls back to entry 48's default, 0.
    ASSERT_EQ(settings_.SetEntries(u"WheelSens", {{u"CUJog", u" 0.75 turns"}, {u"TUJog", u"fast"}}), 0);
    ASSERT_TRUE(settings_.GetFloat(49, f));
    EXPECT_FLOAT_EQ(f, 0.75f);
    ASSERT_TRUE(settings_.GetFloat(48, f));  // does not parse: the default
    EXPECT_FLOAT_EQ(f, 0.0f);
    EXPECT_FALSE(settings_.GetFloat(52, f));
}

TEST_F(DeravuSettingsTest, WheelSensitivityByApplicationFallsBackToTheGlobalEntry)
{
    ASSERT_EQ(settings_.SetEntries(
                  u"WheelSens",
                  {{u"TUShuttle", u"2.5"}, {u"CUJog", u"1.5"}, {u"CUJog-My_App", u"0.5"}, {u"TUJog-My_App", u"x"}}),
              0);
    const struct {
        // "My App" has its own value for wheel 1, 0.5, but none for wheel 2, so it gets the global
        // 2.5. For wheel 0 its text "x" is no number and no global TUJog is stored, which leaves
        // 0. "My_App" reads the same 0.5 as "My App": both names give the key CUJog-My_App, so two
        // such applications share one setting.
        const char16_t* application;
        int32_t wheel;
        float value;
    } cases[] = {
        {u"", 2, 2.5f},      {u"", 1, 1.5f},       {u"My App", 1, 0.5f}, {u"My App", 2, 2.5f},  {u"My App", 0, 0.0f},
        {u"Other", 1, 1.5f}, {u"My_App", 1, 0.5f}, {u"", 3, 0.0f},       {u"My App", -1, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(KyNarrowString(c.application) + " " + std::to_string(c.wheel));
        EXPECT_FLOAT_EQ(settings_.GetByName(c.application, c.wheel), c.value);
    }
}

TEST_F(DeravuSettingsTest, ValuesSurviveASaveAndALoad)
{
    // Both values are the opposite of their defaults, false for entry 5 and true for entry 3. A
    // Load that ignored the file would therefore fail the checks below.
    ASSERT_TRUE(settings_.SetBool(5, true));
    ASSERT_TRUE(settings_.SetBool(3, false));
    ASSERT_EQ(settings_.Save(), 0);
    CDeravuSettings again(home_.Folder() + "/Deravu.cfg", lock_);
    ASSERT_EQ(again.Load(), 0);
    bool b = false;
    ASSERT_TRUE(again.GetBool(5, b));
    EXPECT_TRUE(b);
    ASSERT_TRUE(again.GetBool(3, b));
    EXPECT_FALSE(b);
}

TEST(DeravuSettingsInstanceTest, OneInstanceReadsTheConfigurationFolder)
{
    KyTestSettingsHome home;
    // The temporary stream closes at the end of this statement, so the text is complete on disk
    // before Instance reads it. The document has no XML declaration and still loads.
    std::ofstream(home.Folder() + "/Deravu.cfg") << "<Deravu><Gen><SelectViaTouch>1</SelectViaTouch></Gen></Deravu>";
    // Current only looks the instance up and gives null until Instance has created it. This also
    // requires earlier tests to have released theirs.
    ASSERT_EQ(CDeravuSettings::Current(), nullptr);
    ASSERT_EQ(CDeravuSettings::Instance(), 0);
    CDeravuSettings* settings = CDeravuSettings::Current();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->Path(), home.Folder() + "/Deravu.cfg");
    bool b = false;
    ASSERT_TRUE(settings->GetBool(5, b));
    EXPECT_TRUE(b);
    // A second call succeeds and keeps the existing object, so pointers taken earlier stay valid.
    // The calls are not counted: after two of them a single Release ends the instance, and such
    // pointers must not be used any more.
    ASSERT_EQ(CDeravuSettings::Instance(), 0);
    EXPECT_EQ(CDeravuSettings::Current(), settings);
    CDeravuSettings::Release();
    EXPECT_EQ(CDeravuSettings::Current(), nullptr);
}

TEST(DeravuSettingsInstanceTest, CurrentValuesReadTheInstanceOrTheDefaults)
{
    // Without an instance: each entry's own default.
    ASSERT_EQ(CDeravuSettings::Current(), nullptr);
    // The static readers need no instance, so callers may use them before Instance or after
    // Release and get the table's defaults.
    EXPECT_TRUE(CDeravuSettings::CurrentBool(CDeravuSettings::kAutoGrabSurfaces));
    EXPECT_FALSE(CDeravuSettings::CurrentBool(CDeravuSettings::kSelectViaTouch));
    EXPECT_EQ(CDeravuSettings::CurrentInt(CDeravuSettings::kDimTime), 10);

    KyTestSettingsHome home;
    // The stored values differ from the defaults just read, 0 against true and 3 against 10, so
    // the answers below can come only from the instance.
    std::ofstream(home.Folder() + "/Deravu.cfg")
        << "<Deravu><Gen><AutoGrabSurfaces>0</AutoGrabSurfaces></Gen><HW><DimTime>3</DimTime></HW></Deravu>";
    ASSERT_EQ(CDeravuSettings::Instance(), 0);
    EXPECT_FALSE(CDeravuSettings::CurrentBool(CDeravuSettings::kAutoGrabSurfaces));
    EXPECT_EQ(CDeravuSettings::CurrentInt(CDeravuSettings::kDimTime), 3);
    // Outside the table: false and 0, not another entry's value.
    EXPECT_FALSE(CDeravuSettings::CurrentBool(CDeravuSettings::kEntryCount));
    // These readers return the value itself and cannot report a refusal, so a caller cannot tell a
    // bad index from a stored 0.
    EXPECT_EQ(CDeravuSettings::CurrentInt(-1), 0);
    // The instance outlives the test unless it is released, and other tests here begin by
    // requiring that there is none.
    CDeravuSettings::Release();
}

}  // namespace
