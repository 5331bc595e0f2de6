#include <gtest/gtest.h>

#include "surfaceapp/inputfilter/FilterStartup.h"

using namespace InputFilter;

TEST(FilterStartup, VirtualMachinesAreRecognised)
{
    struct Case {
        tMachineFacts facts;
        bool virtualMachine;
    };
    const Case cases[] = {
        {{"flags\t\t: fpu vme de pse hypervisor lahf_lm", "", ""}, true},
        {{"flags\t\t: fpu vme de pse tsc msr", "Dell Inc.", "OptiPlex 7090"}, false},
        {{"flags\t\t: fpu hypervisorx", "LENOVO", "20XW"}, false},
        {{"", "QEMU", "Standard PC (Q35 + ICH9, 2009)"}, true},
        {{"", "innotek GmbH", "VirtualBox"}, true},
        {{"", "VMware, Inc.", "VMware Virtual Platform"}, true},
        {{"", "Microsoft Corporation", "Virtual Machine"}, true},
        {{"", "", ""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facts.cpuFlags + "|" + c.facts.vendor + "|" + c.facts.product);
        EXPECT_EQ(IsVirtualMachine(c.facts), c.virtualMachine);
    }
}

TEST(FilterStartup, TheFilterStartsOnlyWithAnXDisplayOnARealMachineUnlessTold)
{
    struct Case {
        tSession session;
        std::string why;
    };
    const Case cases[] = {
        {{false, false, "", ":0", "", "x11"}, ""},
        {{true, true, "", ":0", "", ""}, ""},
        {{true, false, "", ":0", "", ""}, "Input filter: not started on a virtual machine"},
        {{false, false, "0", ":0", "", ""}, "Input filter: switched off by the InputFilter setting"},
        {{false, false, "1", ":0", "", ""}, ""},
        {{false, false, "", "", "", ""}, "Input filter: not started, there is no display"},
        {{false, false, "", ":0", "wayland-0", "wayland"},
         "Input filter: not started, a Wayland session gives no access to the input"},
        {{false, false, "", ":0", "", "wayland"},
         "Input filter: not started, a Wayland session gives no access to the input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(WhyFilterNotStarted(c.session), c.why);
    }
}

TEST(FilterStartup, SettingsOutOfRangeTakeTheFallbacks)
{
    struct Case {
        std::string forward, speed, lines;
        bool forwardPreference;
        int32_t mouseSpeed;
        uint32_t wheelLines;
    };
    const Case cases[] = {
        {"", "", "", true, 10, 7},      {"0", "20", "3", false, 20, 3},       {"1", "1", "100", true, 1, 100},
        {"", "0", "0", true, 10, 7},    {"", "21", "101", true, 10, 7},       {"", "-5", "-3", true, 10, 7},
        {"", "5x", "3.5", true, 10, 7}, {"", "99999999999", "", true, 10, 7}, {"", "", "page", true, 10, kWheelOnePage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed + "|" + c.lines);
        const tFilterSettings s = ParseFilterSettings(c.forward, c.speed, c.lines);
        EXPECT_EQ(s.forwardPreference, c.forwardPreference);
        EXPECT_EQ(s.mouseSpeed, c.mouseSpeed);
        EXPECT_EQ(s.wheelLines, c.wheelLines);
        EXPECT_TRUE(s.hotKeyNeedsCtrl);
    }
}
