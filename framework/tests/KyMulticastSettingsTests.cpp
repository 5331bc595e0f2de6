// The multicast settings of a program, from Tolvar.ini beside it, the
// settings store or the defaults: each case runs a copy of a small program
// in a folder of its own, with a settings folder of its own.
#include "framework/KyMulticastSettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/CKyRegistry.h"
#include "platform/tests/KyTestSettingsHome.h"

namespace {

namespace fs = std::filesystem;

struct Settings {
    std::string metersGroup, metersPort, controlsGroup, controlsPort;
    bool operator==(const Settings&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Settings& s)
{
    return out << s.metersGroup << ":" << s.metersPort << " / " << s.controlsGroup << ":" << s.controlsPort;
}

// Runs the probe copied into folder; its four output lines.
Settings RunProbe(const fs::path& folder)
{
    const fs::path program = folder / "ky_multicast_probe";
    fs::copy_file(KY_MULTICAST_PROBE_PATH, program);
    Settings result;
    FILE* out = ::popen(program.c_str(), "r");
    if (out == nullptr)
        return result;
    char line[256];
    for (std::string* field : {&result.metersGroup, &result.metersPort, &result.controlsGroup, &result.controlsPort}) {
        if (std::fgets(line, sizeof line, out) != nullptr) {
            *field = line;
            if (!field->empty() && field->back() == '\n')
                field->pop_back();
        }
    }
    EXPECT_EQ(::pclose(out), 0);
    return result;
}

TEST(KyMulticastSettings, IniFileThenSettingsStoreThenDefaults)
{
    const Settings defaults{"224.1.239.43", "4246", "224.1.239.42", "4245"};
    struct Case {
        const char* name;
        const char* ini;                                         // null: no Tolvar.ini
        std::vector<std::pair<const char*, const char*>> store;  // Razev\Multicast values
        Settings expected;
    } const cases[] = {
        {"nothing set", nullptr, {}, defaults},
        {"INI sets the meters group only",
         "[Multicast]\r\nRazevMeters=224.7.7.7\r\n",
         {},
         {"224.7.7.7", "4246", "224.1.239.42", "4245"}},
        {"store sets the controls port",
         nullptr,
         {{"RazevControlsPort", "5000"}},
         {"224.1.239.43", "4246", "224.1.239.42", "5000"}},
        {"INI wins over the store",
         "[Multicast]\nRazevControlsPort=6000\n",
         {{"RazevControlsPort", "5000"}, {"RazevMetersPort", "4300"}},
         {"224.1.239.43", "4300", "224.1.239.42", "6000"}},
        {"INI without the key falls through to the store",
         "[Multicast]\nRazevControls=224.2.2.2\n",
         {{"RazevMeters", "224.9.9.9"}},
         {"224.9.9.9", "4246", "224.2.2.2", "4245"}},
        {"empty INI value and empty store value give the default",
         "[Multicast]\nRazevMeters=\n",
         {{"RazevMeters", ""}},
         defaults},
        {"another section of the INI is not read", "[Other]\nRazevMeters=224.3.3.3\n", {}, defaults},
        {"everything from the INI",
         "[Multicast]\nRazevMeters=239.1.1.1\nRazevMetersPort=7001\nRazevControls=239.1.1.2\n"
         "RazevControlsPort=7002\n",
         {{"RazevMeters", "224.9.9.9"}, {"RazevControls", "224.9.9.8"}},
         {"239.1.1.1", "7001", "239.1.1.2", "7002"}},
    };
    for (const Case& c : cases) {
        KyTestSettingsHome home;
        const fs::path folder = fs::path(home.Folder()) / "program";
        fs::create_directory(folder);
        if (c.ini != nullptr)
            std::ofstream(folder / "Tolvar.ini", std::ios::binary) << c.ini;
        for (const auto& [name, value] : c.store)
            ASSERT_EQ(CKyRegistry::SetString(std::string("Razev/Multicast/") + name, value), 0u) << c.name;
        EXPECT_EQ(RunProbe(folder), c.expected) << c.name;
    }
}

TEST(KyMulticastSettings, InThisProcess)
{
    // No Tolvar.ini stands beside the test program.
    KyTestSettingsHome home;
    EXPECT_EQ(KyGetMulticastSetting("RazevMeters", "fallback"), "fallback");
    CKyRegistry::SetString("Razev/Multicast/RazevMeters", "224.4.4.4");
    EXPECT_EQ(KyGetMetersGroup(), "224.4.4.4");
    EXPECT_EQ(KyGetControlsGroup(), "224.1.239.42");
}

}  // namespace
