// Helpers for the record tests: hex texts, encoding a value into a real packet
// and decoding bytes from one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dof_comm/RecordIO.h"
#include "framework/RPCPacket.h"
#include "framework/RPCPacketReader.h"
#include "framework/RPCPacketWriter.h"
#include "framework/tests/ReportCapture.h"

namespace RecordTest {

using Bytes = std::vector<uint8_t>;

// "00 53 45 51" (spaces ignored) to bytes.
inline Bytes FromHex(const std::string& hex)
{
    Bytes out;
    std::string digits;
    for (char c : hex) {
        if (c != ' ')
            digits += c;
    }
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    }
    return out;
}

inline std::string ToHex(const Bytes& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0)
            out += ' ';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// n zero bytes and n false bools, as hex.
inline std::string Zeros(int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += " 00";
    return out + " ";
}
inline std::string Falses(int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += " 30";
    return out + " ";
}

// The bytes that Write puts into a packet after its header.
template <class T>
Bytes Encode(const T& value)
{
    KyDOF::RPCPacket packet;
    KyDOF::RPCPacketWriter writer(packet);
    DOF_RAZEV_Types::Write(writer, value);
    const uint8_t* data = packet.Data();
    return Bytes(data + KyDOF::RPCPacket::kHeaderSize, data + packet.WritePos());
}

// A packet whose arguments are the given bytes, and a reader over them.
class PacketOf {
public:
    explicit PacketOf(const Bytes& bytes)
    {
        KyDOF::RPCPacketWriter writer(packet_);
        if (!bytes.empty())
            writer.WriteBytes(bytes.data(), bytes.size());
    }
    KyDOF::RPCPacketReader Reader() { return KyDOF::RPCPacketReader(packet_, KyDOF::RPCPacketReader::kFromArguments); }

private:
    KyDOF::RPCPacket packet_;
};

struct Decoded {
    DOF_RAZEV_Types::tRecordRead status;
    std::string errorText;
    bool readerFailed;
    uint64_t left;  // bytes the reader still held afterwards
};

// Reads `out` from the bytes with a RecordReader.
template <class T>
Decoded Decode(const Bytes& bytes, T& out)
{
    PacketOf packet(bytes);
    KyDOF::RPCPacketReader reader = packet.Reader();
    DOF_RAZEV_Types::RecordReader records(reader);
    records(out);
    return {records.Status(), records.ErrorText(), reader.Failed(), reader.Remaining()};
}

}  // namespace RecordTest
