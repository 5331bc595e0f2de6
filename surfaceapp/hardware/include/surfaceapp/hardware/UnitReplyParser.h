// UnitReplyParser: cuts the byte stream of a unit into messages, one step
// per call, and hands each to UnitEvents. Each call says how many bytes it
// needs before the next; 0 stops the calls (an error was reported). Long
// messages are taken in pieces, so no message waits to fit the read ring,
// and nothing is allocated from a length that was not checked.
#pragma once

#include "surfaceapp/hardware/UnitEvents.h"
#include "surfaceapp/unitwire/UnitMessages.h"

#include <array>
#include <cstdint>
#include <vector>

// Where the parser takes its bytes: the read ring of the link.
class UnitByteSource {
public:
    virtual ~UnitByteSource() = default;
    // Copies up to count bytes from offset on without consuming them;
    // count becomes the number copied. Non-zero: the ring refused.
    virtual uint32_t Peek(uint32_t offset, void* buffer, uint32_t& count) = 0;
    // Takes up to count bytes; count becomes the number taken.
    virtual uint32_t Read(void* buffer, uint32_t& count) = 0;
    // Reports an error that ends the link.
    virtual void Fail(uint32_t code) = 0;
};

class UnitReplyParser {
public:
    static constexpr uint32_t kShortRead = 70;
    static constexpr uint32_t kBadLength = 72;
    static constexpr uint32_t kBadType = 73;
    static constexpr uint32_t kInfoReplyCap = 4096;
    static constexpr uint32_t kStoreReplyCap = 8 + 65535;
    static constexpr uint32_t kPiece = 1024;

    // ringCapacity: the read ring's size, the cap of the other variable
    // messages; connection names the link in log lines.
    UnitReplyParser(uint32_t ringCapacity, uint32_t connection);

    // One step; returns the bytes needed before the next call, 0 to stop.
    uint32_t OnDataReady(UnitByteSource& source, UnitEvents& events);

    // The longest message of a type the parser accepts.
    uint32_t Cap(uint8_t type) const;

private:
    enum class State : uint8_t { WaitType, WaitSize, WaitData, WaitPieces };

    uint32_t WaitType(UnitByteSource& source);
    uint32_t WaitSize(UnitByteSource& source);
    uint32_t WaitData(UnitByteSource& source, UnitEvents& events);
    uint32_t WaitPieces(UnitByteSource& source, UnitEvents& events);
    // Peek/Read exactly count bytes; on failure the error is reported.
    bool PeekExact(UnitByteSource& source, void* buffer, uint32_t count);
    bool ReadExact(UnitByteSource& source, void* buffer, uint32_t count);
    void Dispatch(UnitEvents& events, const uint8_t* storeData);
    uint32_t NextPiece() const;
    uint32_t Finish();

    uint32_t ringCapacity_;
    uint32_t connection_;
    uint32_t piece_;
    State state_ = State::WaitType;
    uint8_t type_ = 0;
    uint32_t length_ = 0;
    uint32_t taken_ = 0;
    std::array<uint8_t, UnitWire::kMaxHeader> head_{};
    std::vector<uint8_t> content_;
};
