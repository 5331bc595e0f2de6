// Runs arbitrary bytes through the reader of a record of DOF_RAZEV_Types or
// of a sequence, chosen by the first byte: one alone, or all of them one
// after the other as a stub reads an argument list. Whatever reads cleanly
// must write back to bytes that read to the same value, of the computed size.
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

using Reader = void (*)(KyDOF::RPCPacket&, uint64_t);

// Each record alone and as a sequence, then the sequences of plain values.
constexpr Reader kReaders[] = {
#define DOF_RAZEV_READERS(R) &ReadAlone<R>, &ReadAlone<std::vector<R>>,
    KYDOF_RECORD_TYPES(DOF_RAZEV_READERS)
#undef DOF_RAZEV_READERS
        & ReadAlone<std::vector<int32_t>>,
    &ReadAlone<std::vector<float>>,
    &ReadAlone<std::vector<bool>>,
    &ReadAlone<std::vector<uint8_t>>,
    &ReadAlone<std::vector<tString>>,
};
constexpr size_t kReaderCount = sizeof kReaders / sizeof kReaders[0];

// Every record in turn from one reader, going on after faults.
void ReadInTurn(KyDOF::RPCPacket& packet, uint64_t size)
{
    KyDOF::RPCPacketReader reader(packet, KyDOF::RPCPacketReader::kFromArguments);
    RecordReader records(reader);
#define DOF_RAZEV_READ_IN_TURN(R) \
    {                             \
        R value{};                \
        records(value);           \
    }
    KYDOF_RECORD_TYPES(DOF_RAZEV_READ_IN_TURN)
#undef DOF_RAZEV_READ_IN_TURN
    Check(reader.Remaining() <= size);
}

}  // namespace

// The first byte chooses what the rest is read as: one record or sequence
// (kReaders, in order), or every record in turn.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t choice = data[0] % (kReaderCount + 1);
    KyDOF::RPCPacket packet;
    {
        KyDOF::RPCPacketWriter writer(packet);
        writer.WriteBytes(data + 1, size - 1);
    }
    if (choice < kReaderCount)
        kReaders[choice](packet, size - 1);
    else
        ReadInTurn(packet, size - 1);
    return 0;
}
