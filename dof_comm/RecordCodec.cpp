// Reading side of the record visitors: bounds checks and the error texts.
#include "dof_comm/RecordCodec.h"

#include <algorithm>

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

template <class Text>
bool RecordReader::TextCount(Text& text, uint32_t& byteCount)
{
    byteCount = 0;
    if (!Take(4, "text count")) {
        text.clear();
        return false;
    }
    reader_.ReadUInt32(byteCount);
    if (!Take(byteCount, "text")) {
        text.clear();
        return false;
    }
    return true;
}

void RecordReader::Get(tString& text)
{
    uint32_t byteCount = 0;
    if (!TextCount(text, byteCount) || byteCount == 0)
        return;  // an empty text on the wire leaves the target as it was
    // Decoded in pieces through a small buffer, into the text's own storage.
    text.resize(byteCount / 2);
    uint8_t piece[256];
    std::size_t unit = 0;
    for (uint32_t done = 0; done < byteCount;) {
        const uint32_t n = std::min<uint32_t>(sizeof piece, byteCount - done);
        reader_.ReadBytes(piece, n);
        for (uint32_t i = 0; i + 1 < n; i += 2)
            text[unit++] = static_cast<char16_t>(KyDOF::LoadBigEndian<uint16_t>(&piece[i]));
        done += n;  // pieces are even, so only the last can end on the odd byte, which is dropped
    }
}

void RecordReader::Get(std::string& text)
{
    uint32_t byteCount = 0;
    if (!TextCount(text, byteCount) || byteCount == 0)
        return;  // as for wide texts
    text.resize(byteCount);
    reader_.ReadBytes(text.data(), byteCount);
}

void RecordReader::Get(std::vector<bool>& flags)
{
    uint32_t count = 0;
    if (!ReadSequenceHeader(count, 1)) {
        flags.clear();
        return;
    }
    flags.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        bool flag = false;
        reader_.ReadBool(flag);  // the count check above guarantees the byte
        flags[i] = flag;
    }
}

void RecordReader::Get(std::vector<uint8_t>& bytes)
{
    uint32_t count = 0;
    if (!ReadSequenceHeader(count, 1)) {
        bytes.clear();
        return;
    }
    bytes.resize(count);
    if (count != 0)
        reader_.ReadBytes(bytes.data(), count);
}

}  // namespace DOF_RAZEV_Types
