// The registration's keys in a store of a test's own.
#include "KivaslinkRegistration.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>

namespace {

// A null from fopen gives false, so one check covers both opening and closing.
bool Closed(FILE* file)
{
    return file != nullptr && std::fclose(file) == 0;
}

// The ids are spelled out and not built with KivasGuidText, so the tests check its output too.
// This constant is a full key path, while kAppId is the braced id alone.
const std::string kClass = "Software\\Classes\\CLSID\\{3D7A41C2-5B0E-4F18-A6D9-2C84E7B1905F}";
const std::string kAppId = "{9C03E6B8-21D7-4A5F-B8E2-5F7A4D19C063}";

// Gives each test a store folder of its own, empty at the start and removed at the end. Load and
// Store build a new KySettingsStore each time, so the tests check what reached the folder and not
// the state of one store object.
class KivaslinkRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep apart tests that run at the same time.
        folder_ =
            std::filesystem::temp_directory_path() / ("kivas-registration-" + std::to_string(getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier process with the same id may have ended without its TearDown and left a
        // folder behind.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    KySettingsData Load() const
    {
        KySettingsData data;
        EXPECT_TRUE(KySettingsStore(folder_.string() + "/").Load(data));
        return data;
    }
    // The two markers tell a missing key from a missing value, and neither equals the data of a
    // script row.
    std::string Value(const KySettingsData& data, const std::string& key, const std::string& name) const
    {
        const KySettingsValues* values = data.FindKey(KySettingsRoot::LocalMachine, key);
        if (values == nullptr)
            return "<no key>";
        const auto found = values->find(name);
        return found != values->end() ? found->second.data : "<no value>";
    }
    KySettingsStore Store() const { return KySettingsStore(folder_.string() + "/"); }

    std::filesystem::path folder_;
};

// Of the 16 rows in the three scripts, 15 carry a value and are compared in the loop; the
// Programmable row has none and is checked after it.
TEST_F(KivaslinkRegistrationTest, RegisterWritesEveryRowAndReadsBack)
{
    ASSERT_EQ(KivaslinkRegister(Store(), "/opt/x/libKivaslink.so"), S_OK);
    const KySettingsData data = Load();
    const std::string root = "Software\\Classes\\";
    const std::tuple<std::string, std::string, std::string> rows[] = {
        {root + "AppID\\" + kAppId, "", "Kivaslink"},
        {root + "AppID\\Kivaslink.DLL", "AppID", kAppId},
        {root + "Kivaslink.RwKIVASRazev.1", "", "RwKIVASRazev Class"},
        {root + "Kivaslink.RwKIVASRazev.1\\CLSID", "", "{3D7A41C2-5B0E-4F18-A6D9-2C84E7B1905F}"},
        {root + "Kivaslink.RwKIVASRazev", "", "RwKIVASRazev Class"},
        {root + "Kivaslink.RwKIVASRazev\\CLSID", "", "{3D7A41C2-5B0E-4F18-A6D9-2C84E7B1905F}"},
        {root + "Kivaslink.RwKIVASRazev\\CurVer", "", "Kivaslink.RwKIVASRazev.1"},
        {kClass, "", "RwKIVASRazev Class"},
        {kClass, "AppID", kAppId},
        {kClass + "\\ProgID", "", "Kivaslink.RwKIVASRazev.1"},
        {kClass + "\\VersionIndependentProgID", "", "Kivaslink.RwKIVASRazev"},
        {kClass + "\\InprocServer32", "", "/opt/x/libKivaslink.so"},
        {kClass + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {kClass + "\\TypeLib", "", "{B5E8127A-3F6C-4D09-A2B7-E4C91058D36F}"},
        {root + "TypeLib\\{B5E8127A-3F6C-4D09-A2B7-E4C91058D36F}\\1.0", "", "Kivaslink 1.0 Type Library"},
    };
    for (const auto& [key, name, value] : rows)
        EXPECT_EQ(Value(data, key, name), value) << key << " " << name;
    const KySettingsValues* programmable = data.FindKey(KySettingsRoot::LocalMachine, kClass + "\\Programmable");
    ASSERT_NE(programmable, nullptr);
    // The key must exist but hold nothing, as the null value in its row asks.
    EXPECT_TRUE(programmable->empty());
}

TEST_F(KivaslinkRegistrationTest, RegisteringAgainRewritesTheClassKeys)
{
    ASSERT_EQ(KivaslinkRegister(Store(), "/old/libKivaslink.so"), S_OK);
    // Plants a value that no script row writes. It is gone after the second registration only
    // because Write removes the class key before filling it; overwriting single values would leave
    // it.
    ASSERT_TRUE(Store().Update([](KySettingsData& data) {
        data.CreateKey(KySettingsRoot::LocalMachine, kClass)["Stale"] = KySettingsValue{true, "x"};
        return true;
    }));
    ASSERT_EQ(KivaslinkRegister(Store(), "/new/libKivaslink.so"), S_OK);
    const KySettingsData data = Load();
    EXPECT_EQ(Value(data, kClass + "\\InprocServer32", ""), "/new/libKivaslink.so");
    EXPECT_EQ(Value(data, kClass, "Stale"), "<no value>");
}

TEST_F(KivaslinkRegistrationTest, UnregisterKeepsTheParentsAndOthersKeys)
{
    ASSERT_TRUE(Store().Update([](KySettingsData& data) {
        // A neighbour under the shared CLSID parent, which unregistering must leave alone along
        // with the parent.
        data.CreateKey(KySettingsRoot::LocalMachine, "Software\\Classes\\CLSID\\{other}")[""] =
            KySettingsValue{true, "kept"};
        return true;
    }));
    ASSERT_EQ(KivaslinkRegister(Store(), "/opt/x/libKivaslink.so"), S_OK);
    ASSERT_EQ(KivaslinkUnregister(Store()), S_OK);
    const KySettingsData data = Load();
    for (const char* key :
         {"CLSID\\{3D7A41C2-5B0E-4F18-A6D9-2C84E7B1905F}",
          "CLSID\\{3D7A41C2-5B0E-4F18-A6D9-2C84E7B1905F}\\InprocServer32", "Kivaslink.RwKIVASRazev",
          "Kivaslink.RwKIVASRazev.1", "AppID\\Kivaslink.DLL", "TypeLib\\{B5E8127A-3F6C-4D09-A2B7-E4C91058D36F}\\1.0"})
        EXPECT_FALSE(data.KeyExists(KySettingsRoot::LocalMachine, std::string("Software\\Classes\\") + key)) << key;
    EXPECT_TRUE(data.KeyExists(KySettingsRoot::LocalMachine, "Software\\Classes\\CLSID"));
    EXPECT_EQ(Value(data, "Software\\Classes\\CLSID\\{other}", ""), "kept");
}

TEST_F(KivaslinkRegistrationTest, UnwritableStoreGivesTheFirstFailure)
{
    // A store folder below a plain file cannot be made, not even by root.
    const std::filesystem::path file = folder_ / "plain";
    ASSERT_TRUE(Closed(std::fopen(file.c_str(), "w")));
    const KySettingsStore store((file / "store").string() + "/");
    // The application id step fails first and gives SELFREG_E_CLASS; had the run gone on to the
    // type library, its failure would have given SELFREG_E_TYPELIB. Unregistering starts with the
    // class step, which has the same code.
    EXPECT_EQ(KivaslinkRegister(store, "/opt/x/libKivaslink.so"), SELFREG_E_CLASS);
    EXPECT_EQ(KivaslinkUnregister(store), SELFREG_E_CLASS);
}

}  // namespace
