#include "protocol/model/RazevMulticastSetup.h"

#include <algorithm>
#include <charconv>

#include "framework/KyMulticastSettings.h"
#include "platform/CKyRegistry.h"
#include "platform/QLSLog.h"

namespace {

struct Stream {
    const char* name;  // as the log lines call it
    std::string (*group)();
    std::string (*port)();
    uint16_t defaultPort;
};

constexpr Stream kStreams[] = {
    {"Controls", &KyGetControlsGroup, &KyGetControlsPort, 4245},
    {"Meters", &KyGetMetersGroup, &KyGetMetersPort, 4246},
};

bool ParsePort(const std::string& text, uint16_t& port)
{
    uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [next, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || next != end || value == 0 || value > 0xFFFF)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

}  // namespace

RazevMulticastSetup RazevReadMulticastSetup()
{
    RazevMulticastSetup setup;
    uint16_t ports[std::size(kStreams)] = {};
    for (std::size_t i = 0; i < std::size(kStreams); ++i) {
        const Stream& stream = kStreams[i];
        KySocketAddress group;
        if (group.Parse(stream.group(), false) && group.IsMulticast()) {
            setup.multicastGroups.push_back(group);
        } else {
            QLS::Log(QLS::kTags<QLS::kError>, "QVApp: Not multicast address is set for Razev %s", stream.name);
        }
        const std::string portText = stream.port();
        if (!ParsePort(portText, ports[i])) {
            QLS::Log(QLS::kTags<QLS::kWarning>, "QVApp: Razev %s port \"%s\" is not a port number, using %d",
                     stream.name, portText.c_str(), int{stream.defaultPort});
            ports[i] = stream.defaultPort;
        }
    }
    setup.lowestPort = std::min(ports[0], ports[1]);
    setup.highestPort = std::max(ports[0], ports[1]);
    setup.multicastInterface = CKyRegistry::FindStringEntry({"Discovery"}, "MulticastInterface");
    return setup;
}
