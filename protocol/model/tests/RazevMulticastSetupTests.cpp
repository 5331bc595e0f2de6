#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/CKyRegistry.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "platform/tests/QLSTestCapture.h"
#include "protocol/model/RazevMulticastSetup.h"

namespace {

using Values = std::vector<std::pair<const char*, const char*>>;

void Store(const std::string& key, const Values& values)
{
    for (const auto& [name, value] : values)
        ASSERT_EQ(CKyRegistry::SetString(key + name, value), 0u) << name;
}

using RazevMulticastSetupTest = QLSTest;

// No Tolvar.ini stands beside the test program: the settings store and the
// defaults decide.
TEST_F(RazevMulticastSetupTest, GroupsPortsAndInterface)
{
    const KySocketAddress controls(224, 1, 239, 42), meters(224, 1, 239, 43);
    struct Case {
        const char* name;
        Values multicast;  // Razev\Multicast
        const char* interfaceSetting;
        std::vector<KySocketAddress> groups;
        uint16_t lowest, highest;
        const char* logged;  // a warning expected in the log, or null
    } const cases[] = {
        {"defaults", {}, nullptr, {controls, meters}, 4245, 4246, nullptr},
        {"ports in either order",
         {{"RazevControlsPort", "5000"}, {"RazevMetersPort", "4000"}},
         nullptr,
         {controls, meters},
         4000,
         5000,
         nullptr},
        {"a controls group that is not multicast",
         {{"RazevControls", "10.0.0.1"}},
         nullptr,
         {meters},
         4245,
         4246,
         "QVApp: Not multicast address is set for Razev Controls"},
        {"a meters group that is no address",
         {{"RazevMeters", "meters"}},
         nullptr,
         {controls},
         4245,
         4246,
         "QVApp: Not multicast address is set for Razev Meters"},
        {"other groups",
         {{"RazevControls", "239.255.0.1"}, {"RazevMeters", "224.0.0.251"}},
         nullptr,
         {KySocketAddress(239, 255, 0, 1), KySocketAddress(224, 0, 0, 251)},
         4245,
         4246,
         nullptr},
        {"a port out of range takes its default",
         {{"RazevMetersPort", "70000"}, {"RazevControlsPort", "9000"}},
         nullptr,
         {controls, meters},
         4246,
         9000,
         "QVApp: Razev Meters port \"70000\" is not a port number, using 4246"},
        {"a port with text behind it takes its default",
         {{"RazevControlsPort", "4000x"}},
         nullptr,
         {controls, meters},
         4245,
         4246,
         "QVApp: Razev Controls port \"4000x\" is not a port number, using 4245"},
        {"the interface setting", {}, "00-1A-2B-3C-4D-5E", {controls, meters}, 4245, 4246, nullptr},
    };
    for (const Case& c : cases) {
        KyTestSettingsHome home;
        QLSCapture::Clear();
        Store("Razev/Multicast/", c.multicast);
        if (c.interfaceSetting != nullptr)
            Store("Discovery/", {{"MulticastInterface", c.interfaceSetting}});

        const RazevMulticastSetup setup = RazevReadMulticastSetup();
        EXPECT_EQ(setup.multicastGroups, c.groups) << c.name;
        EXPECT_EQ(setup.lowestPort, c.lowest) << c.name;
        EXPECT_EQ(setup.highestPort, c.highest) << c.name;
        EXPECT_EQ(setup.multicastInterface, c.interfaceSetting ? c.interfaceSetting : "") << c.name;
        if (c.logged != nullptr)
            EXPECT_TRUE(QLSCapture::Logged(c.logged)) << c.name;
        else
            EXPECT_FALSE(QLSCapture::Logged("QVApp:")) << c.name;
    }
}

}  // namespace
