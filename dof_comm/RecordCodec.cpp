// Reading side of the record visitors: bounds checks and the error texts.
#include "dof_comm/RecordCodec.h"

#include "framework/BigEndian.h"

namespace DOF_RAZEV_Types {

const char* RecordReadName(tRecordRead status)
{
    switch (status) {
        case tRecordRead::kOK:
            return "ok";
        case tRecordRead::kMissingMarker:
            return "sequence marker missing";
        case tRecordRead::kTruncated:
            return "data ends inside the record";
        case tRecordRead::kCountTooLarge:
            return "sequence count exceeds the data left";
    }
    return "unknown record read status";
}

void RecordReader::Fail(tRecordRead status, const std::string& detail)
{
    if (status != tRecordRead::kMissingMarker)
        stopped_ = true;
    if (status_ != tRecordRead::kOK)
        return;  // keep the first fault
    status_ = status;
    errorText_ = std::string(record_) + ": " + RecordReadName(status) + " (" + detail + ")";
    reader_.Fail(errorText_.c_str());
}

bool RecordReader::Take(std::size_t n, const char* what)
{
    if (stopped_)
        return false;
    const uint64_t left = reader_.Remaining();
    if (left < n) {
        Fail(tRecordRead::kTruncated,
             std::string(what) + " needs " + std::to_string(n) + " bytes, " + std::to_string(left) + " left");
        return false;
    }
    return true;
}

bool RecordReader::ReadSequenceHeader(uint32_t& count, std::size_t minElementSize)
{
    count = 0;
    uint32_t marker = 0;
    if (!Take(4, "sequence marker"))
        return false;
    reader_.ReadUInt32(marker);
    if (marker != kSequenceMarker) {
        // The wire rule: the four bytes stay consumed and the sequence is empty.
        Fail(tRecordRead::kMissingMarker, "found " + std::to_string(marker));
        return false;
    }
    if (!Take(4, "sequence count"))
        return false;
    reader_.ReadUInt32(count);
    const uint64_t left = reader_.Remaining();
    if (count > left / minElementSize) {
        Fail(tRecordRead::kCountTooLarge, std::to_string(count) + " elements of at least " +
                                              std::to_string(minElementSize) + " bytes, " + std::to_string(left) +
                                              " left");
        count = 0;
        return false;
    }
    return true;
}

void RecordReader::Get(tString& text)
{
    uint32_t byteCount = 0;
    if (!Take(4, "text count"))
        return;
    reader_.ReadUInt32(byteCount);
    if (!Take(byteCount, "text"))
        return;
    if (byteCount == 0)
        return;  // an empty text on the wire leaves the target as it was
    std::vector<uint8_t> bytes(byteCount);
    reader_.ReadBytes(bytes.data(), byteCount);
    // An odd last byte is consumed and ignored.
    text.resize(byteCount / 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] = static_cast<char16_t>(KyDOF::LoadBigEndian<uint16_t>(&bytes[2 * i]));
    }
}

void RecordReader::Get(std::vector<bool>& flags)
{
    flags.clear();
    uint32_t count = 0;
    if (!ReadSequenceHeader(count, 1))
        return;
    flags.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        bool flag = false;
        reader_.ReadBool(flag);  // the count check above guarantees the byte
        flags.push_back(flag);
    }
}

void RecordReader::Get(std::vector<uint8_t>& bytes)
{
    bytes.clear();
    uint32_t count = 0;
    if (!ReadSequenceHeader(count, 1))
        return;
    bytes.resize(count);
    if (count != 0)
        reader_.ReadBytes(bytes.data(), count);
}

}  // namespace DOF_RAZEV_Types
