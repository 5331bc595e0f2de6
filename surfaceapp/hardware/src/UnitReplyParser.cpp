#include "surfaceapp/hardware/UnitReplyParser.h"

#include "platform/QLSLog.h"

#include <algorithm>

namespace {
constexpr uint8_t kInfoReply = 11;
constexpr uint8_t kStoreReply = 13;
}  // namespace

UnitReplyParser::UnitReplyParser(uint32_t ringCapacity, uint32_t connection)
    : ringCapacity_(ringCapacity),
      connection_(connection),
      piece_(std::max<uint32_t>(1, std::min(kPiece, ringCapacity > 1 ? ringCapacity - 1 : 1)))
{}

uint32_t UnitReplyParser::Cap(uint8_t type) const
{
    switch (type) {
        case kInfoReply:
            return kInfoReplyCap;
        case kStoreReply:
            return kStoreReplyCap;
        default:
            return std::max(ringCapacity_, UnitWire::Shape(type).length);
    }
}

uint32_t UnitReplyParser::OnDataReady(UnitByteSource& source, UnitEvents& events)
{
    switch (state_) {
        case State::WaitType:
            return WaitType(source);
        case State::WaitSize:
            return WaitSize(source);
        case State::WaitData:
            return WaitData(source, events);
        case State::WaitPieces:
            return WaitPieces(source, events);
    }
    return 0;
}

bool UnitReplyParser::PeekExact(UnitByteSource& source, void* buffer, uint32_t count)
{
    uint32_t got = count;
    const uint32_t result = source.Peek(0, buffer, got);
    if (result == 0 && got == count)
        return true;
    source.Fail(result != 0 ? result : kShortRead);
    return false;
}

bool UnitReplyParser::ReadExact(UnitByteSource& source, void* buffer, uint32_t count)
{
    uint32_t got = count;
    const uint32_t result = source.Read(buffer, got);
    if (result == 0 && got == count)
        return true;
    source.Fail(result != 0 ? result : kShortRead);
    return false;
}

uint32_t UnitReplyParser::WaitType(UnitByteSource& source)
{
    if (!PeekExact(source, head_.data(), 1))
        return 0;
    type_ = head_[0];
    const UnitWire::MessageShape& shape = UnitWire::Shape(type_);
    if (type_ >= UnitWire::kTypeCount) {
        QLS::Log(QLS::kTags<QLS::kError, 121>, "dataSockDataReadyCB():  WAIT_TYPE ERROR: unknown message type");
        source.Fail(kBadType);
        return 0;
    }
    if (!shape.variable) {
        length_ = shape.length;
        state_ = State::WaitData;
        return length_;
    }
    state_ = State::WaitSize;
    return UnitWire::kSizeHeader;
}

uint32_t UnitReplyParser::WaitSize(UnitByteSource& source)
{
    if (!PeekExact(source, head_.data(), UnitWire::kSizeHeader))
        return 0;
    const uint32_t length = UnitWire::MessageLength(head_.data(), UnitWire::kSizeHeader);
    // A reply whose length ends inside its own header would leave the rest
    // of that header to be read as the next message.
    if (length == 0 || length > Cap(type_) || (type_ == kInfoReply && length < UnitWire::kSizeHeader)) {
        QLS::Log(QLS::kTags<QLS::kError, 121>,
                 "dataSockDataReadyCB():  WAIT_SIZE  ERROR: msgLen of zero, abort (type: %d, length: %u)", int(type_),
                 length);
        source.Fail(kBadLength);
        return 0;
    }
    length_ = length;
    if (length_ <= UnitWire::kMaxHeader) {
        state_ = State::WaitData;
        return length_;
    }
    taken_ = 0;
    content_.clear();
    if (type_ == kStoreReply)
        content_.reserve(length_ - UnitWire::kSizeHeader);  // at most the cap
    state_ = State::WaitPieces;
    return NextPiece();
}

uint32_t UnitReplyParser::NextPiece() const
{
    return std::min(piece_, length_ - taken_);
}

uint32_t UnitReplyParser::WaitData(UnitByteSource& source, UnitEvents& events)
{
    if (!ReadExact(source, head_.data(), length_))
        return 0;
    Dispatch(events, head_.data() + UnitWire::kSizeHeader);
    return Finish();
}

uint32_t UnitReplyParser::WaitPieces(UnitByteSource& source, UnitEvents& events)
{
    std::array<uint8_t, kPiece> piece;
    const uint32_t count = NextPiece();
    if (!ReadExact(source, piece.data(), count))
        return 0;
    // The head keeps the first 80 bytes; a store reply's content is kept
    // whole; the rest of any other message is dropped.
    if (taken_ < head_.size())
        std::copy_n(piece.begin(), std::min<uint32_t>(count, uint32_t(head_.size()) - taken_), head_.begin() + taken_);
    if (type_ == kStoreReply) {
        const uint32_t skip = taken_ < UnitWire::kSizeHeader ? std::min(count, UnitWire::kSizeHeader - taken_) : 0;
        content_.insert(content_.end(), piece.begin() + skip, piece.begin() + count);
    }
    taken_ += count;
    if (taken_ < length_)
        return NextPiece();
    Dispatch(events, content_.data());
    content_.clear();
    content_.shrink_to_fit();
    return Finish();
}

uint32_t UnitReplyParser::Finish()
{
    state_ = State::WaitType;
    length_ = 0;
    return 1;
}

void UnitReplyParser::Dispatch(UnitEvents& events, const uint8_t* storeData)
{
    const uint8_t* m = head_.data();
    const auto f = UnitWire::ReadNumbers(type_, m);
    const auto u = [&](size_t i) { return uint32_t(f[i]); };
    const auto s = [&](size_t i) { return int32_t(f[i]); };
    switch (type_) {
        case 0:
            events.OnControl(u(0), u(1), u(2), s(3));
            break;
        case 1:
            events.OnWheel(u(0), u(1), u(2), s(3), s(4));
            break;
        case 2:
            events.OnTrackball(u(0), u(1), u(2), s(3), s(4), s(5), s(6));
            break;
        case 3:
            events.OnOtherMessage(type_);
            break;
        case kInfoReply: {
            QLS::Log(QLS::kTags<QLS::kInfo, 121>, "RECV (con: %u) INFO REPLY, %u BYTES", connection_, length_);
            const UnitInfoRecord record(m, length_);
            events.OnInfoReply(record);
            break;
        }
        case kStoreReply:
            events.OnPersStoreReply(storeData, int32_t(length_ - UnitWire::kSizeHeader));
            break;
        case 15:
        case 16:
        case 17:
            events.OnScreenTouch(type_, 0, u(0), u(1));
            break;
        case 18:
            events.OnStatusInfo(u(0), u(1));
            break;
        case 27:
            events.OnTimedControl(u(0), u(1), u(2), s(3), u(4));
            break;
        default:
            QLS::Log(QLS::kTags<QLS::kInfo, 121>,
                     "QV2HardwareConnection::DataSockDataReadyCB() received unknown message type: %d", int(type_));
            break;
    }
}
