// Feeds arbitrary bytes to the RPC packet reader. The first byte gives the
// number of reads, the next bytes their kinds (every argument kind, raw bytes
// with a length), the rest is the packet; the same bytes are also taken as a
// stream of length-framed blocks. Whatever was read is written again and
// must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "framework/Buffer.h"
#include "framework/KyDOFErrorReporter.h"
#include "framework/RPCPacketReader.h"
#include "framework/RPCPacketWriter.h"

namespace {

using KyDOF::RPCPacket;
using KyDOF::RPCPacketReader;
using KyDOF::RPCPacketWriter;

struct Raw {
    std::vector<std::uint8_t> bytes;
    bool operator==(const Raw&) const = default;
};

#define KYDOF_FUZZ_TYPE(Name, Type, Text) Type,
using Value = std::variant<KYDOF_RPC_SCALARS(KYDOF_FUZZ_TYPE) std::string, tString, Raw>;
#undef KYDOF_FUZZ_TYPE

constexpr std::size_t kScalarKinds = std::variant_size_v<Value> - 3;

// Reads one value of the kind selected by op.
Value ReadOne(HReader& reader, std::uint8_t op)
{
    std::size_t kind = op % std::variant_size_v<Value>;
    std::size_t index = 0;
#define KYDOF_FUZZ_READ(Name, Type, Text) \
    if (kind == index++) {                \
        Type value{};                     \
        reader.Read##Name(value);         \
        return value;                     \
    }
    KYDOF_RPC_SCALARS(KYDOF_FUZZ_READ)
#undef KYDOF_FUZZ_READ
    if (kind == kScalarKinds) {
        std::string value;
        reader.ReadString(value);
        return value;
    }
    if (kind == kScalarKinds + 1) {
        tString value;
        reader.ReadTString(value);
        return value;
    }
    Raw raw{std::vector<std::uint8_t>(op >> 3)};
    reader.ReadBytes(raw.bytes.data(), raw.bytes.size());
    return raw;
}

void WriteOne(RPCPacketWriter& writer, const Value& value)
{
    std::visit(
        [&writer](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                writer.WriteString(v);
            } else if constexpr (std::is_same_v<T, tString>) {
                writer.WriteTString(v);
            } else if constexpr (std::is_same_v<T, Raw>) {
                writer.WriteBytes(v.bytes.data(), v.bytes.size());
            } else {
#define KYDOF_FUZZ_WRITE(Name, Type, Text)   \
    if constexpr (std::is_same_v<T, Type>) { \
        writer.Write##Name(v);               \
    }
                KYDOF_RPC_SCALARS(KYDOF_FUZZ_WRITE)
#undef KYDOF_FUZZ_WRITE
            }
        },
        value);
}

// Values compare by their bits, so that NaNs compare equal to themselves.
bool SameBits(const Value& a, const Value& b)
{
    if (a.index() != b.index()) {
        return false;
    }
    if (const float* x = std::get_if<float>(&a)) {
        return std::memcmp(x, &std::get<float>(b), sizeof(float)) == 0;
    }
    if (const double* x = std::get_if<double>(&a)) {
        return std::memcmp(x, &std::get<double>(b), sizeof(double)) == 0;
    }
    return a == b;
}

void Discard(void*, int, const char*, int, const char*) {}

void TakeBlocks(const std::uint8_t* data, std::size_t size)
{
    Buffer stream;
    if (!stream.Write(data, size)) {
        return;
    }
    const std::uint8_t* payload = nullptr;
    while (stream.Unread() >= 4) {
        const std::uint64_t before = stream.ReadPos();
        const std::uint32_t length = stream.ReadBlockPtr(&payload);
        if (stream.ReadPos() == before) {
            break;  // incomplete block: left in place
        }
        if (length != 0) {
            // Touch the whole payload so that ASan sees any over-read.
            volatile std::uint8_t sum = 0;
            for (std::uint32_t i = 0; i < length; ++i) {
                sum = static_cast<std::uint8_t>(sum + payload[i]);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool installed = (KyDOFInstallErrorReporter(&Discard, nullptr), true);
    (void)installed;
    if (size == 0) {
        return 0;
    }
    TakeBlocks(data, size);

    const std::size_t reads = std::min<std::size_t>(data[0] & 0x3F, size - 1);
    const bool skipHeader = (data[0] & 0x40) != 0;
    const std::uint8_t* ops = data + 1;
    const std::uint8_t* body = ops + reads;
    const std::size_t bodySize = size - 1 - reads;

    RPCPacket packet;
    if (!packet.Write(body, bodySize)) {
        return 0;
    }
    RPCPacketReader reader(packet, skipHeader);
    std::vector<Value> values;
    for (std::size_t i = 0; i < reads; ++i) {
        values.push_back(ReadOne(reader, ops[i]));
    }
    const bool readWhole = !reader.Failed();
    if (packet.ReadPos() > packet.WritePos() || reader.Remaining() != packet.WritePos() - packet.ReadPos()) {
        std::abort();
    }
    // A count from what is left must fit it, or be refused.
    std::uint32_t count = 0;
    reader.ReadUInt32(count);
    if (reader.CountFits(count, 1 + (count & 7), "fuzz count") && count > reader.Remaining()) {
        std::abort();
    }
    if (!readWhole) {
        return 0;
    }

    // Round trip: what was read whole is written again and reads back alike.
    RPCPacket again(packet.interfaceId, packet.objectIndex, packet.methodNumber, packet.dispatcherIndex);
    RPCPacketWriter writer(again);
    for (const Value& value : values) {
        WriteOne(writer, value);
    }
    if (writer.Failed()) {
        return 0;
    }
    RPCPacketReader check(again, false);
    if (check.Failed() || again.interfaceId != packet.interfaceId || again.objectIndex != packet.objectIndex) {
        std::abort();
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!SameBits(ReadOne(check, ops[i]), values[i])) {
            std::abort();
        }
    }
    if (check.Failed() || check.Remaining() != 0) {
        std::abort();
    }
    return 0;
}
