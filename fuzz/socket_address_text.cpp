// Fuzzes the IPv4 text parsers and the reconnect datagram decoder: any input
// must parse without fault, and whatever parses must format and parse back to
// the same value.
#include "framework/ReconnectDatagram.h"
#include "platform/KyIPv4Text.h"
#include "platform/KySocketAddress.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    uint32_t address = 0;
    if (KyParseIPv4Address(text, address)) {
        uint32_t again = ~address;
        if (!KyParseIPv4Address(KyFormatIPv4Address(address, 0), again) || again != address)
            std::abort();
    }
    uint16_t port = 0;
    KyParsePort(text, port);

    KySocketAddress record(text, 0);
    KySocketAddress parsed;
    if (parsed.Parse(record.ToString(true), true) && !(parsed == record))
        std::abort();
    std::u16string wide(text.begin(), text.end());
    parsed.Parse(std::u16string_view(wide), true);

    KySocketAddress about;
    if (KyDOF::DecodeReconnectDatagram(data, size, about)) {
        const KyDOF::ReconnectDatagram bytes = KyDOF::EncodeReconnectDatagram(about);
        KySocketAddress back;
        if (!KyDOF::DecodeReconnectDatagram(bytes.data(), bytes.size(), back) || !(back == about))
            std::abort();
    }
    return 0;
}
