/*
 * Collects facts about the machine, the session and the stored settings, and decides from them
 * whether the filter may start and with which values. Reading is kept apart from judging:
 * ReadMachineFacts, ReadSession and ReadFilterSettings touch the system, while IsVirtualMachine,
 * WhyFilterNotStarted and ParseFilterSettings work only on what they are given.
 */
#include "surfaceapp/inputfilter/FilterStartup.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/CKyRegistry.h"

namespace InputFilter {

namespace {

// An empty start matches any line, so it yields the file's first line. A file that cannot be
// opened gives an empty string, the same as no match.
std::string FirstLineWith(const std::string& path, const std::string& start)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(start, 0) == 0)
            return line;
    return {};
}

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A whole decimal number within [low, high], else the fallback.
long Number(const std::string& text, long low, long high, long fallback)
{
    // Nine digits at most keep the value within a 32-bit long before strtol runs. Signs, spaces
    // and decimal points are rejected, while leading zeros pass: "007" gives 7.
    if (text.empty() || text.size() > 9)
        return fallback;
    for (char c : text)
        if (c < '0' || c > '9')
            return fallback;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return value >= low && value <= high ? value : fallback;
}

}  // namespace

bool IsVirtualMachine(const tMachineFacts& facts)
{
    std::istringstream flags(facts.cpuFlags);
    std::string flag;
    // Compares whole words, so a longer flag that merely contains the word does not count.
    while (flags >> flag)
        if (flag == "hypervisor")
            return true;
    // Either field is enough, and the match is a case-sensitive substring.
    for (const char* name : {"QEMU", "VMware", "VirtualBox", "innotek", "Parallels", "Xen", "KVM", "Bochs",
                             "Microsoft Corporation Virtual", "Virtual Machine"})
        if (facts.vendor.find(name) != std::string::npos || facts.product.find(name) != std::string::npos)
            return true;
    return false;
}

tMachineFacts ReadMachineFacts()
{
    tMachineFacts facts;
    facts.cpuFlags = FirstLineWith("/proc/cpuinfo", "flags");
    facts.vendor = FirstLineWith("/sys/class/dmi/id/sys_vendor", "");
    facts.product = FirstLineWith("/sys/class/dmi/id/product_name", "");
    return facts;
}

tSession ReadSession()
{
    tSession session;
    session.virtualMachine = IsVirtualMachine(ReadMachineFacts());
    session.emulationKey = CKyRegistry::KeyExists("Razev\\QV\\emulationInputFilter", true);
    session.inputFilterSetting = CKyRegistry::FindStringEntry({"Razev", "QV"}, "InputFilter");
    session.display = Env("DISPLAY");
    session.waylandDisplay = Env("WAYLAND_DISPLAY");
    session.sessionType = Env("XDG_SESSION_TYPE");
    return session;
}

// The first reason that applies is returned. The emulation key lifts only the virtual machine
// check; the others still hold.
std::string WhyFilterNotStarted(const tSession& session)
{
    if (session.virtualMachine && !session.emulationKey)
        return "Input filter: not started on a virtual machine";
    if (session.inputFilterSetting == "0")
        return "Input filter: switched off by the InputFilter setting";
    // Tested before the X display because a Wayland session often sets DISPLAY as well, for
    // Xwayland.
    if (!session.waylandDisplay.empty() || session.sessionType == "wayland")
        return "Input filter: not started, a Wayland session gives no access to the input";
    if (session.display.empty())
        return "Input filter: not started, there is no display";
    return {};
}

// Out-of-range values take the default instead of being clamped: speed "25" gives 10 and lines "0"
// gives 7. Only an exact "0" turns the forward preference off, so an empty value leaves it on.
tFilterSettings ParseFilterSettings(const std::string& forward, const std::string& speed, const std::string& lines)
{
    tFilterSettings settings;
    settings.forwardPreference = forward != "0";
    settings.mouseSpeed = static_cast<int32_t>(Number(speed, 1, 20, kDefaultMouseSpeed));
    settings.wheelLines =
        lines == "page" ? kWheelOnePage : static_cast<uint32_t>(Number(lines, 1, 100, kDefaultWheelLines));
    return settings;
}

tFilterSettings ReadFilterSettings()
{
    const std::vector<std::string> key{"Razev", "QV"};
    return ParseFilterSettings(CKyRegistry::FindStringEntry(key, "ForwardKeyMouse"),
                               CKyRegistry::FindStringEntry(key, "MouseSpeed"),
                               CKyRegistry::FindStringEntry(key, "WheelScrollLines"));
}

}  // namespace InputFilter
