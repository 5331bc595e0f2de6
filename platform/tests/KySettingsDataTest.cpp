#include "platform/KySettingsData.h"

#include <gtest/gtest.h>

namespace {

constexpr KySettingsRoot kUser = KySettingsRoot::CurrentUser;
constexpr KySettingsRoot kMachine = KySettingsRoot::LocalMachine;

KySettingsData RoundTrip(const KySettingsData& data, std::size_t* skipped)
{
    return KySettingsData::Parse(data.Serialize(), skipped);
}

TEST(KySettingsData, TextOfEveryKindRoundTrips)
{
    const std::string awkward[] = {
        "",
        "plain",
        "a=b=c",
        "C:\\Program Files\\Dodoreze\\",
        "line one\nline two\r\nline three\n",
        "\"quoted\" and %41 and %%",
        "[not a header]",
        "; not a comment",
        std::string("nul\0inside", 10),
        "tab\there \x01\x1f\x7f",
        "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x8E\xB9",
        "\xFF\xFE not UTF-8",
        std::string(5000, 'x'),
    };
    KySettingsData data;
    int index = 0;
    for (const std::string& text : awkward) {
        const std::string key = "Software\\Dodoreze\\K" + std::to_string(index++) + " " + text.substr(0, 20);
        ASSERT_TRUE(KySettingsData::IsValidKeyPath(key));
        KySettingsValues& values = data.CreateKey(kUser, key);
        values[text] = KySettingsValue{true, text};
        values["name=" + text.substr(0, 8)] = KySettingsValue{true, text};
    }
    std::size_t skipped = 99;
    const KySettingsData back = RoundTrip(data, &skipped);
    EXPECT_EQ(skipped, 0u);
    EXPECT_EQ(back, data);
    // Every record stays on its own line: a heading, a header per key and a line per value.
    const std::string file = data.Serialize();
    std::size_t lines = 0;
    for (char c : file)
        lines += c == '\n';
    EXPECT_EQ(lines, 1 + 3 * std::size(awkward));
}

TEST(KySettingsData, RootsAreSeparate)
{
    KySettingsData data;
    data.CreateKey(kUser, "Software\\Dodoreze\\Drivers")["Path"] = {true, "user"};
    data.CreateKey(kMachine, "Software\\Dodoreze\\Drivers")["Path"] = {true, "machine"};
    const KySettingsData back = KySettingsData::Parse(data.Serialize());
    ASSERT_NE(back.FindKey(kUser, "Software\\Dodoreze\\Drivers"), nullptr);
    ASSERT_NE(back.FindKey(kMachine, "Software\\Dodoreze\\Drivers"), nullptr);
    EXPECT_EQ(back.FindKey(kUser, "Software\\Dodoreze\\Drivers")->at("Path").data, "user");
    EXPECT_EQ(back.FindKey(kMachine, "Software\\Dodoreze\\Drivers")->at("Path").data, "machine");
    EXPECT_FALSE(back.KeyExists(kMachine, "Software\\Other"));
}

TEST(KySettingsData, NamesIgnoreAsciiCase)
{
    KySettingsData data;
    data.CreateKey(kUser, "Software\\Dodoreze\\Logging")["ClientLevel"] = {true, "3"};
    const KySettingsValues* values = data.FindKey(kUser, "SOFTWARE\\dodoreze\\logging");
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->at("clientlevel").data, "3");
    EXPECT_TRUE(data.KeyExists(kUser, "software\\DODOREZE"));
}

TEST(KySettingsData, KeyExistsForCreatedKeysAndTheirParentsOnly)
{
    KySettingsData data;
    data.CreateKey(kUser, "Software\\Dodoreze\\Razev\\Multicast");
    data.CreateKey(kUser, "Software\\Dodoreze\\Razev!");  // sorts between Razev and Razev\...
    struct Case {
        const char* path;
        bool exists;
    } const cases[] = {
        {"Software", true},
        {"Software\\Dodoreze", true},
        {"Software\\Dodoreze\\Razev", true},
        {"Software\\Dodoreze\\Razev\\Multicast", true},
        {"Software\\Dodoreze\\Razev\\Multi", false},
        {"Software\\Dodoreze\\Raz", false},
        {"Software\\Dodoreze\\Razev\\Multicast\\Below", false},
        {"Soft", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(data.KeyExists(kUser, c.path), c.exists) << c.path;
    EXPECT_EQ(data.FindKey(kUser, "Software\\Dodoreze"), nullptr);
}

TEST(KySettingsData, RemoveKeyTakesTheKeyAndItsValuesOnly)
{
    KySettingsData data;
    data.CreateKey(kMachine, "Software\\Classes\\CLSID\\{A}")["x"] = KySettingsValue{true, "1"};
    data.CreateKey(kMachine, "Software\\Classes\\CLSID\\{A}\\Inproc")["y"] = KySettingsValue{true, "2"};
    data.CreateKey(kUser, "Software\\Classes\\CLSID\\{A}");
    data.RemoveKey(kMachine, "software\\classes\\clsid\\{a}");
    data.RemoveKey(kMachine, "Software\\Classes\\Missing");
    EXPECT_EQ(data.FindKey(kMachine, "Software\\Classes\\CLSID\\{A}"), nullptr);
    ASSERT_NE(data.FindKey(kMachine, "Software\\Classes\\CLSID\\{A}\\Inproc"), nullptr);
    EXPECT_NE(data.FindKey(kUser, "Software\\Classes\\CLSID\\{A}"), nullptr);
    // The removed key still exists through the one below it.
    EXPECT_TRUE(data.KeyExists(kMachine, "Software\\Classes\\CLSID\\{A}"));
}

TEST(KySettingsData, ValidKeyPaths)
{
    EXPECT_TRUE(KySettingsData::IsValidKeyPath("Software"));
    EXPECT_TRUE(KySettingsData::IsValidKeyPath("Software\\Dodoreze\\a b"));
    for (const char* bad : {"", "\\Software", "Software\\", "Software\\\\Dodoreze"})
        EXPECT_FALSE(KySettingsData::IsValidKeyPath(bad)) << bad;
}

TEST(KySettingsData, MalformedLinesAreSkipped)
{
    const std::string text =
        "; heading\n"
        "\n"
        "\"orphan\"=\"before any key\"\n"
        "[HKEY_CURRENT_USER\\Software\\Dodoreze\\Good]\n"
        "\"A\"=\"1\"\r\n"
        "\"B\"=\"unterminated\n"
        "\"C\"=\"bad escape %G1\"\n"
        "\"D\"=\"raw \"quote\"\"\n"
        "\"E\"\"no equals\"\n"
        "no quotes=1\n"
        "\"F\"=dword:00000001\n"
        "\"G\"=\"trailing\" junk\n"
        "\"H\"=\"%4\"\n"
        "[HKEY_CURRENT_USER\\Software\\\\Empty name]\n"
        "\"I\"=\"under a bad header\"\n"
        "[HKEY_CLASSES_ROOT\\Software]\n"
        "\"J\"=\"unknown root\"\n"
        "[HKEY_CURRENT_USER\\Software\\Dodoreze\\Good\n"
        "\"K\"=\"under a broken header\"\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Dodoreze\\Drivers]\n"
        "\"L\"=\"%0Aline%25\"\n"
        "# trailing comment";
    std::size_t skipped = 0;
    const KySettingsData data = KySettingsData::Parse(text, &skipped);
    EXPECT_EQ(skipped, 14u);
    const KySettingsValues* good = data.FindKey(kUser, "Software\\Dodoreze\\Good");
    ASSERT_NE(good, nullptr);
    ASSERT_EQ(good->size(), 2u);
    EXPECT_EQ(good->at("A"), (KySettingsValue{true, "1"}));
    EXPECT_EQ(good->at("F"), (KySettingsValue{false, "dword:00000001"}));
    const KySettingsValues* drivers = data.FindKey(kMachine, "Software\\Dodoreze\\Drivers");
    ASSERT_NE(drivers, nullptr);
    EXPECT_EQ(drivers->at("L").data, "\nline%");
    EXPECT_FALSE(data.KeyExists(kUser, "Software\\\\Empty name"));
    // A value of another type survives a rewrite.
    EXPECT_EQ(KySettingsData::Parse(data.Serialize()), data);
}

TEST(KySettingsData, ChildKeyNamesAreOneLevelBelowTheKeyOfItsRootOnly)
{
    KySettingsData data;
    data.CreateKey(kMachine, "SOFTWARE\\ASIO\\Simulated");
    data.CreateKey(kMachine, "Software\\asio\\JACK");
    data.CreateKey(kMachine, "SOFTWARE\\ASIO\\JACK\\Deeper");
    data.CreateKey(kMachine, "SOFTWARE\\ASIOX\\Other");
    data.CreateKey(kMachine, "SOFTWARE\\ASIO");
    data.CreateKey(kUser, "SOFTWARE\\ASIO\\UserOnly");
    EXPECT_EQ(data.ChildKeyNames(kMachine, "SOFTWARE\\ASIO"), (std::vector<std::string>{"JACK", "Simulated"}));
    EXPECT_EQ(data.ChildKeyNames(kUser, "SOFTWARE\\ASIO"), (std::vector<std::string>{"UserOnly"}));
    EXPECT_TRUE(data.ChildKeyNames(kMachine, "SOFTWARE\\Missing").empty());
}

TEST(KySettingsData, ArbitraryBytesNeverCrashTheParser)
{
    std::string noise;
    unsigned state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1103515245u + 12345u;
        const char alphabet[] = "[]\"=%\\\n\r;#HKEY_CURRENT_USER\\Sx0F\x80\xFF";
        noise += alphabet[(state >> 16) % (sizeof alphabet - 1)];
    }
    const KySettingsData data = KySettingsData::Parse(noise);
    // Whatever was understood is written back in a form that reads the same.
    EXPECT_EQ(KySettingsData::Parse(data.Serialize()), data);
}

}  // namespace
