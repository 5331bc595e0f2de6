/*
 * Packs an address and port into the fixed 12-byte layout and unpacks them again; both functions
 * must use the same offsets.
 */
#include "framework/ReconnectDatagram.h"

#include "framework/BigEndian.h"

namespace KyDOF {

ReconnectDatagram EncodeReconnectDatagram(const KySocketAddress& about)
{
    // Zero-filling also sets the reserved bytes 10 and 11, which nothing below writes.
    ReconnectDatagram bytes{};
    StoreBigEndian<uint32_t>(bytes.data(), kReconnectMagic);
    StoreBigEndian<uint32_t>(bytes.data() + 4, about.GetAddress());
    StoreBigEndian<uint16_t>(bytes.data() + 8, about.GetPort());
    return bytes;
}

bool DecodeReconnectDatagram(const uint8_t* data, size_t size, KySocketAddress& about)
{
    // The size is checked before any load, so the reads up to offset 9 stay inside data.
    if (data == nullptr || size != kReconnectDatagramSize)
        return false;
    if (LoadBigEndian<uint32_t>(data) != kReconnectMagic)
        return false;
    about = KySocketAddress(LoadBigEndian<uint32_t>(data + 4), LoadBigEndian<uint16_t>(data + 8));
    return true;
}

}  // namespace KyDOF
