// Runs arbitrary bytes, cut into pieces of a size the first byte chooses,
// through the unit link's reply parser over a read ring of the link's size.
// The parser never asks for more than the ring can hold, never stalls with
// a full ring, stops for good after it reported an error, and hands on no
// store content longer than the largest store.
#include "surfaceapp/hardware/UnitReplyParser.h"

#include "FuzzCheck.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kRing = 51200;

// The link's read ring: bytes arrive at the back and are read from the
// front. Its storage is made once, twice the ring's size, so that the bytes
// held move to the start only when the back reaches the end.
class Ring : public UnitByteSource {
public:
    int failures = 0;

    void Clear()
    {
        front_ = back_ = 0;
        failures = 0;
    }
    size_t Size() const { return back_ - front_; }
    void Append(const uint8_t* data, size_t count)
    {
        if (back_ + count > bytes_.size()) {
            std::memmove(bytes_.data(), bytes_.data() + front_, Size());
            back_ -= front_;
            front_ = 0;
        }
        std::memcpy(bytes_.data() + back_, data, count);
        back_ += count;
    }
    uint32_t Peek(uint32_t offset, void* buffer, uint32_t& count) override
    {
        count = offset < Size() ? std::min<uint32_t>(count, uint32_t(Size() - offset)) : 0;
        if (count > 0)
            std::memcpy(buffer, bytes_.data() + front_ + offset, count);
        return 0;
    }
    uint32_t Read(void* buffer, uint32_t& count) override
    {
        count = std::min<uint32_t>(count, uint32_t(Size()));
        std::memcpy(buffer, bytes_.data() + front_, count);
        front_ += count;
        return 0;
    }
    void Fail(uint32_t) override { ++failures; }

private:
    std::vector<uint8_t> bytes_ = std::vector<uint8_t>(2 * size_t{kRing});
    size_t front_ = 0;
    size_t back_ = 0;
};

class Events : public UnitEvents {
public:
    void OnControl(uint32_t s, uint32_t c, uint32_t p, int32_t) override { Check(s < 256 && c < 256 && p < 256); }
    void OnWheel(uint32_t, uint32_t, uint32_t, int32_t, int32_t) override {}
    void OnTrackball(uint32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t sx, int32_t sy) override
    {
        Check(sx >= -32768 && sx < 32768 && sy >= -32768 && sy < 32768);
    }
    void OnTimedControl(uint32_t, uint32_t, uint32_t, int32_t, uint32_t) override {}
    void OnScreenTouch(uint32_t m, uint32_t, uint32_t x, uint32_t y) override
    {
        Check(m >= 15 && m <= 17 && x < 65536 && y < 65536);
    }
    void OnOtherMessage(uint32_t) override {}
    void OnInfoReply(const UnitInfoRecord& record) override { Check(record.TotalLength() <= 4096); }
    void OnStatusInfo(uint32_t percent, uint32_t) override { Check(percent < 256); }
    void OnPersStoreReply(const uint8_t* data, int32_t length) override
    {
        Check(length >= 0 && length <= 65535);
        volatile uint8_t sum = 0;
        for (int32_t i = 0; i < length; ++i)
            sum = uint8_t(sum + data[i]);  // the whole content is readable
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = size_t(data[0]) + 1;
    static Ring& ring = *new Ring;
    ring.Clear();
    Events events;
    UnitReplyParser parser(kRing, 1);
    uint32_t threshold = 1;
    for (size_t at = 1; at < size && threshold > 0;) {
        // The pieces that arrive before the ring holds what the parser asked
        // for go in at once: the parser is not called between them.
        const size_t wanted = threshold > ring.Size() ? threshold - ring.Size() : 1;
        const size_t pieces = (wanted + piece - 1) / piece;
        const size_t n = std::min({pieces * piece, size - at, size_t(kRing) - ring.Size()});
        ring.Append(data + at, n);
        at += n;
        while (threshold > 0 && ring.Size() >= threshold) {
            threshold = parser.OnDataReady(ring, events);
            Check(threshold < kRing);
        }
        Check(n > 0 || ring.Size() < kRing);  // a full ring is always parsed
    }
    Check(ring.failures == (threshold == 0 ? 1 : 0));
    return 0;
}
