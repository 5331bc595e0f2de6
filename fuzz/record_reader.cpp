// Runs arbitrary bytes through the reader of every record of DOF_RAZEV_Types
// and of every sequence: each alone, and all of them one after the other as a
// stub reads an argument list. Whatever reads cleanly must write back to bytes
// that read to the same value, of the computed size.
#include <cstdint>
#include <vector>

#include "dof_comm/RecordList.h"
#include "dof_comm/tests/RecordTestSupport.h"
#include "fuzz/FuzzCheck.h"

using namespace DOF_RAZEV_Types;

namespace {

template <class T>
void RoundTrip(const T& value)
{
    const RecordTest::Bytes bytes = RecordTest::Encode(value);
    Check(bytes.size() == WireSize(value));
    T again{};
    const RecordTest::Decoded decoded = RecordTest::Decode(bytes, again);
    Check(decoded.status == tRecordRead::kOK && decoded.left == 0);
    Check(RecordTest::Encode(again) == bytes);
}

template <class T>
void ReadAlone(KyDOF::RPCPacket& packet, uint64_t size)
{
    T value{};
    KyDOF::RPCPacketReader reader(packet, KyDOF::RPCPacketReader::kFromArguments);
    RecordReader records(reader);
    records(value);
    Check(reader.Remaining() <= size);
    Check(records.Ok() == records.ErrorText().empty());
    Check(records.Ok() || reader.Failed());
    if (records.Ok())
        RoundTrip(value);
}

template <class T>
void ReadBoth(KyDOF::RPCPacket& packet, uint64_t size)
{
    ReadAlone<T>(packet, size);
    ReadAlone<std::vector<T>>(packet, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KyDOF::RPCPacket packet;
    {
        KyDOF::RPCPacketWriter writer(packet);
        writer.WriteBytes(data, size);
    }
#define DOF_RAZEV_READ_ALONE(R) ReadBoth<R>(packet, size);
    DOF_RAZEV_RECORD_TYPES(DOF_RAZEV_READ_ALONE)
#undef DOF_RAZEV_READ_ALONE
    ReadAlone<std::vector<int32_t>>(packet, size);
    ReadAlone<std::vector<float>>(packet, size);
    ReadAlone<std::vector<bool>>(packet, size);
    ReadAlone<std::vector<uint8_t>>(packet, size);
    ReadAlone<std::vector<tString>>(packet, size);

    // Every record in turn from one reader, going on after faults.
    KyDOF::RPCPacketReader reader(packet, KyDOF::RPCPacketReader::kFromArguments);
    RecordReader records(reader);
#define DOF_RAZEV_READ_IN_TURN(R) \
    {                             \
        R value{};                \
        records(value);           \
    }
    DOF_RAZEV_RECORD_TYPES(DOF_RAZEV_READ_IN_TURN)
#undef DOF_RAZEV_READ_IN_TURN
    Check(reader.Remaining() <= size);
    return 0;
}
