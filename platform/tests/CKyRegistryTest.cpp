/*
 * Checks the registry-like settings calls against a real settings file in a test folder. Values
 * are written, read, listed and deleted through CKyRegistry, by a list of keys and a name or by
 * one path with slashes. Where the calls cannot make or show a state, a test writes the file
 * itself or loads it through KySettingsStore. Failures are judged twice, by the returned code or
 * empty text and by the log lines that the call wrote. FindStringEntry gives an empty text both
 * for a missing value and for a stored empty one, so tests of what is gone keep a neighbour that
 * must still be there or look at the log.
 */
#include "platform/CKyRegistry.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/KySettingsStore.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "platform/tests/QLSTestCapture.h"

namespace {

using Keys = std::vector<std::string>;

// GoogleTest makes a new fixture object for each test, so home_ is set up and taken down around
// every one of them.
class CKyRegistryTest : public QLSTest {
protected:
    // Runs call with logging on and returns the log lines it wrote.
    template <typename Call>
    static std::string ErrorsOf(Call call)
    {
        // Collecting before clearing also drops lines that were logged earlier but not yet
        // gathered, so the text returned belongs to call alone. Tests that expect an empty log
        // depend on this.
        QLSCapture::Collect();
        QLSCapture::Clear();
        call();
        QLSCapture::Collect();
        std::string text;
        for (const std::string& line : QLSCapture::Lines())
            text += line;
        return text;
    }

    void WriteFile(const std::string& text)
    {
        // Replaces the whole file, bypassing the checks of AddStringEntry; this is how a test gets
        // values that call would refuse or cannot write. Binary mode keeps the line ends as given.
        std::ofstream file(home_.SettingsFile(), std::ios::binary);
        file << text;
    }

    KyTestSettingsHome home_;
};

TEST_F(CKyRegistryTest, DeleteRemovesOnlyTheValueAndNeverMakesTheKey)
{
    ASSERT_EQ(CKyRegistry::AddStringEntry({"Del", "Key"}, "gone", "1"), 0u);
    // The second value shows that the delete takes one value and not the key with all it holds.
    ASSERT_EQ(CKyRegistry::AddStringEntry({"Del", "Key"}, "kept", "2"), 0u);
    EXPECT_EQ(CKyRegistry::DeleteStringEntry({"Del", "Key"}, "gone"), 0u);
    EXPECT_EQ(CKyRegistry::FindStringEntry({"Del", "Key"}, "gone"), "");
    EXPECT_EQ(CKyRegistry::FindStringEntry({"Del", "Key"}, "kept"), "2");
    // A value that is not there: the key opened, so it succeeds.
    EXPECT_EQ(CKyRegistry::DeleteStringEntry({"Del", "Key"}, "gone"), 0u);
    EXPECT_EQ(CKyRegistry::DeleteStringEntry({"Del", "Missing"}, "gone"), CKyRegistry::kFailed);
    // KeyExists takes the keys as one path joined by backslashes, unlike the calls that take a
    // list. The failed delete just before must not have created the key by opening it.
    EXPECT_FALSE(CKyRegistry::KeyExists("Del\\Missing", true));
}

TEST_F(CKyRegistryTest, DeleteKeyRemovesTheKeyWithItsValuesAndLeavesItsNeighbours)
{
    ASSERT_EQ(CKyRegistry::AddStringEntry({"Slots", "One"}, "a", "1"), 0u);
    ASSERT_EQ(CKyRegistry::AddStringEntry({"Slots", "One"}, "b", "2"), 0u);
    // Has the same value name as the key to be deleted, so a delete that went by the value's name
    // alone would be noticed.
    ASSERT_EQ(CKyRegistry::AddStringEntry({"Slots", "Two"}, "a", "3"), 0u);
    EXPECT_EQ(CKyRegistry::DeleteKey({"Slots", "One"}), 0u);
    EXPECT_FALSE(CKyRegistry::KeyExists("Slots\\One", true));
    EXPECT_EQ(CKyRegistry::FindStringEntry({"Slots", "One"}, "a"), "");
    EXPECT_EQ(CKyRegistry::FindStringEntry({"Slots", "Two"}, "a"), "3");
    // A key that is not there is gone already.
    EXPECT_EQ(CKyRegistry::DeleteKey({"Slots", "One"}), 0u);
    // A key path that cannot name a key.
    EXPECT_EQ(CKyRegistry::DeleteKey({"Slots", ""}), CKyRegistry::kFailed);
}

TEST_F(CKyRegistryTest, StringEntriesListTheReadableTextsOfOneKey)
{
    // A key that does not exist lists as empty, just like one without values.
    EXPECT_TRUE(CKyRegistry::StringEntries({"List"}).empty());
    ASSERT_EQ(CKyRegistry::AddStringEntry({"List"}, "b", "2"), 0u);
    ASSERT_EQ(CKyRegistry::AddStringEntry({"List"}, "a", "1"), 0u);
    // Lies in a key below the listed one and must not appear in the list.
    ASSERT_EQ(CKyRegistry::AddStringEntry({"List", "Below"}, "c", "3"), 0u);
    ASSERT_EQ(CKyRegistry::AddStringEntry({"List"}, "long", std::string(CKyRegistry::kMaxValueLength, 'x')), 0u);
    const auto entries = CKyRegistry::StringEntries({"List"});
    using Entry = std::pair<std::string, std::string>;
    // The list is in the order of the names, not of writing: b was stored before a.
    EXPECT_EQ(entries,
              (std::vector<Entry>{{"a", "1"}, {"b", "2"}, {"long", std::string(CKyRegistry::kMaxValueLength, 'x')}}));
}

TEST_F(CKyRegistryTest, ValuesRoundTrip)
{
    // These hold what could be taken for the file's own syntax: the equals sign, backslashes,
    // quotes, line ends and the percent sign, which begins an escape in the file. An empty text,
    // UTF-8 beyond ASCII and the longest value are tried as well.
    const std::string values[] = {
        "1",
        "",
        "a=b",
        "C:\\Dodoreze\\Logs\\",
        "two\nlines\r\n",
        "\"quoted\"",
        "50%",
        "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC",
        std::string(CKyRegistry::kMaxValueLength, 'v'),
    };
    int i = 0;
    for (const std::string& value : values) {
        // The name also carries an equals sign, a backslash and a line end, since names need the
        // same care as values. All values are written before the first is read, so one that
        // damages the file spoils the others visibly.
        const std::string name = "Value " + std::to_string(i++) + " = \\ \n";
        ASSERT_EQ(CKyRegistry::AddStringEntry({"Round", "Trip"}, name, value), 0u) << name;
    }
    // Starts the numbers again so that the second loop builds the same names.
    i = 0;
    for (const std::string& value : values) {
        const std::string name = "Value " + std::to_string(i++) + " = \\ \n";
        EXPECT_EQ(CKyRegistry::FindStringEntry({"Round", "Trip"}, name), value) << name;
    }
}

TEST_F(CKyRegistryTest, OverwriteReplacesAndOtherValuesStay)
{
    ASSERT_EQ(CKyRegistry::AddStringEntry({"Logging"}, "ClientLevel", "3"), 0u);
    ASSERT_EQ(CKyRegistry::AddStringEntry({"Logging"}, "ClientCats", "20,24"), 0u);
    // Names are matched without regard to case: this replaces ClientLevel instead of adding a
    // second value. The lookup under LOGGING shows the same for keys.
    ASSERT_EQ(CKyRegistry::AddStringEntry({"Logging"}, "clientlevel", "5"), 0u);
    EXPECT_EQ(CKyRegistry::FindStringEntry({"Logging"}, "ClientLevel"), "5");
    EXPECT_EQ(CKyRegistry::FindStringEntry({"LOGGING"}, "ClientCats"), "20,24");
}

TEST_F(CKyRegistryTest, LengthLimit)
{
    // 2046 characters are the most a value may have; one more is refused as a whole and not cut
    // short, so nothing is found under TooLong afterwards.
    EXPECT_EQ(CKyRegistry::AddStringEntry({"Limits"}, "Fits", std::string(2046, 'a')), 0u);
    uint32_t result = 0;
    const std::string errors =
        ErrorsOf([&] { result = CKyRegistry::AddStringEntry({"Limits"}, "TooLong", std::string(2047, 'a')); });
    EXPECT_EQ(result, 0xFFFFFFFFu);
    EXPECT_NE(errors.find("CKyRegistry::AddStringEntry value string too long"), std::string::npos) << errors;
    EXPECT_EQ(CKyRegistry::FindStringEntry({"Limits"}, "Fits"), std::string(2046, 'a'));
    EXPECT_EQ(CKyRegistry::FindStringEntry({"Limits"}, "TooLong"), "");
}

TEST_F(CKyRegistryTest, MissingKeysAndValues)
{
    // Starts as "x" so that an empty value can only come from the call.
    std::string value = "x";
    std::string errors = ErrorsOf([&] { value = CKyRegistry::FindStringEntry({"Nowhere"}, "Name"); });
    EXPECT_EQ(value, "");
    EXPECT_NE(errors.find("CKyRegistry::FindStringEntry failed to get a key on path Software\\Dodoreze\\Nowhere"),
              std::string::npos)
        << errors;

    // Writing deep creates every key above; a missing value in an existing key is silent.
    ASSERT_EQ(CKyRegistry::AddStringEntry({"Razev", "Multicast", "Deep"}, "Name", "1"), 0u);
    // Each key above the deep one was made by that single write, and the empty list stands for the
    // top key itself. All of them open, so the missing value logs nothing, whereas a missing key
    // does.
    for (const Keys& keys : {Keys{"Razev"}, Keys{"Razev", "Multicast"}, Keys{"Razev", "Multicast", "Deep"}, Keys{}}) {
        errors = ErrorsOf([&] { value = CKyRegistry::FindStringEntry(keys, "Other"); });
        EXPECT_EQ(value, "");
        EXPECT_EQ(errors, "") << CKyRegistry::FullKeyPath(keys);
    }
    // Multi is only the beginning of the existing key Multicast. Keys have to match as whole
    // pieces, so this one counts as missing and is logged.
    errors = ErrorsOf([&] { value = CKyRegistry::FindStringEntry({"Razev", "Multi"}, "Name"); });
    EXPECT_NE(errors.find("failed to get a key on path Software\\Dodoreze\\Razev\\Multi"), std::string::npos);
}

TEST_F(CKyRegistryTest, ValuesOfOtherTypesAndOversizedValuesReadEmpty)
{
    // A number, a text one character over the limit, one exactly at it, and one with an escaped
    // zero byte.
    WriteFile(
        "[HKEY_CURRENT_USER\\Software\\Dodoreze\\Deravu]\n"
        "\"Count\"=dword:00000005\n"
        "\"Huge\"=\"" +
        std::string(2047, 'h') +
        "\"\n"
        "\"Fits\"=\"" +
        std::string(2046, 'f') +
        "\"\n"
        "\"Zero\"=\"ab%00cd\"\n");
    std::string value = "x";
    // A value of another type reads as empty and is logged as a bad data type, while the oversized
    // text below reads as empty without a log line.
    std::string errors = ErrorsOf([&] { value = CKyRegistry::FindStringEntry({"Deravu"}, "Count"); });
    EXPECT_EQ(value, "");
    EXPECT_NE(errors.find("CKyRegistry::FindStringEntry bad data type"), std::string::npos) << errors;

    errors = ErrorsOf([&] { value = CKyRegistry::FindStringEntry({"Deravu"}, "Huge"); });
    EXPECT_EQ(value.size(), 0u);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(CKyRegistry::FindStringEntry({"Deravu"}, "Fits").size(), 2046u);
    // The %00 is decoded to a zero byte, and the text ends there.
    EXPECT_EQ(CKyRegistry::FindStringEntry({"Deravu"}, "Zero"), "ab");

    // A rewrite keeps the value of the other type.
    ASSERT_EQ(CKyRegistry::AddStringEntry({"Deravu"}, "New", "1"), 0u);
    // FindStringEntry cannot show a value that is not a text, so the file is loaded directly and
    // the dword compared as it stands. Writing one value saves the others with it, and those that
    // these calls cannot read must survive that.
    KySettingsData data;
    ASSERT_TRUE(KySettingsStore::Current().Load(data));
    const KySettingsValues* values = data.FindKey(KySettingsRoot::CurrentUser, "Software\\Dodoreze\\Deravu");
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->at("Count"), (KySettingsValue{false, "dword:00000005"}));
}

TEST_F(CKyRegistryTest, SettingPaths)
{
    // The last piece of the path is the value's name and the pieces before it are the keys. A path
    // without a slash, such as TopLevel below, names a value in the top key.
    EXPECT_EQ(CKyRegistry::SetString("Razev/Multicast/RazevControlsPort", "5000"), 0u);
    EXPECT_EQ(CKyRegistry::FindStringEntry({"Razev", "Multicast"}, "RazevControlsPort"), "5000");
    EXPECT_EQ(CKyRegistry::GetString("Razev/Multicast/RazevControlsPort", "4245", false), "5000");
    // The other form takes the key path and the name apart and must find the same value; the
    // stored 5000 wins over the default 4245.
    EXPECT_EQ(CKyRegistry::GetString("Razev/Multicast", "RazevControlsPort", "4245", false), "5000");
    EXPECT_EQ(CKyRegistry::SetString("TopLevel", "t"), 0u);
    EXPECT_EQ(CKyRegistry::FindStringEntry({}, "TopLevel"), "t");
    EXPECT_EQ(CKyRegistry::SetString("", "t"), 0xFFFFFFFFu);
    // An empty piece names no key.
    EXPECT_EQ(CKyRegistry::SetString("a//b", "t"), 0xFFFFFFFFu);
}

TEST_F(CKyRegistryTest, GetStringDefaults)
{
    // The last argument says whether a default that had to be used is also stored. With false the
    // value is still missing afterwards; with true, below, it is there.
    EXPECT_EQ(CKyRegistry::GetString("Razev/Multicast/RazevMeters", "224.1.239.43", false), "224.1.239.43");
    EXPECT_EQ(CKyRegistry::FindStringEntry({"Razev", "Multicast"}, "RazevMeters"), "");

    EXPECT_EQ(CKyRegistry::GetString("Razev/Multicast", "RazevMeters", "224.1.239.43", true), "224.1.239.43");
    EXPECT_EQ(CKyRegistry::FindStringEntry({"Razev", "Multicast"}, "RazevMeters"), "224.1.239.43");
    // The value stored by the call before now wins, so a different default has no effect.
    EXPECT_EQ(CKyRegistry::GetString("Razev/Multicast/RazevMeters", "other", true), "224.1.239.43");

    // An empty stored value also gives the default.
    ASSERT_EQ(CKyRegistry::SetString("Razev/Empty", ""), 0u);
    EXPECT_EQ(CKyRegistry::GetString("Razev/Empty", "d", false), "d");
}

TEST_F(CKyRegistryTest, UnreadableStoreIsNeverOverwritten)
{
    // A file larger than any store we write is not ours to replace.
    {
        // Seeking past the end and writing three bytes gives a file of 17825795 bytes without
        // writing the rest. The block closes the stream, so that the whole size is on disk before
        // it is measured.
        std::ofstream file(home_.SettingsFile(), std::ios::binary);
        file.seekp(17 * 1024 * 1024);
        file << "end";
    }
    const auto size = std::filesystem::file_size(home_.SettingsFile());
    uint32_t result = 0;
    const std::string errors = ErrorsOf([&] { result = CKyRegistry::AddStringEntry({"K"}, "V", "1"); });
    EXPECT_EQ(result, 0xFFFFFFFFu);
    EXPECT_NE(errors.find("CKyRegistry::AddStringEntry failed to get a key"), std::string::npos) << errors;
    EXPECT_EQ(std::filesystem::file_size(home_.SettingsFile()), size);
    // The store is asked to keep the default and cannot. The caller gets the default all the same,
    // and the file keeps its size.
    EXPECT_EQ(CKyRegistry::GetString("K/V", "d", true), "d");
    EXPECT_EQ(std::filesystem::file_size(home_.SettingsFile()), size);
}

TEST_F(CKyRegistryTest, UnwritableFolderFailsTheWrite)
{
    // A plain file takes the folder's place, so the folder can be neither opened nor made again.
    // This stops the root user too, whom folder permissions would not.
    std::filesystem::remove_all(home_.Folder());
    std::ofstream(home_.Folder()) << "a file where the folder should be";
    uint32_t result = 0;
    const std::string errors = ErrorsOf([&] { result = CKyRegistry::AddStringEntry({"K"}, "V", "1"); });
    EXPECT_EQ(result, 0xFFFFFFFFu);
    // Looks only for the start of the message, so the test does not fix at which step the write
    // fails.
    EXPECT_NE(errors.find("CKyRegistry::AddStringEntry failed"), std::string::npos) << errors;
}

}  // namespace
