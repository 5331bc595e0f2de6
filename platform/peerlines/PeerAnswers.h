// PeerAnswers: what a test peer's client answers to the library's callbacks,
// as the commands set it: per event code a queue of answers (the last one
// repeats; none set keeps the library's preset), and per data code the size
// of the block it hands over when asked for data. Data blocks follow one
// pattern, so that the receiving side can tell whether they arrived intact.
// Callbacks arrive on library threads: every access takes the object's lock.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace RazevPeer {

class PeerAnswers {
public:
    // The answers for an event, given in order; the last one repeats.
    void SetAnswers(int32_t event, std::vector<int32_t> answers);
    // The next answer for the event, or none when none was set.
    std::optional<int32_t> NextAnswer(int32_t event);

    // The size of the block handed over for a data request with this code.
    void SetDataSize(int32_t code, int32_t size);
    std::optional<int32_t> DataSize(int32_t code);

private:
    std::mutex lock_;
    std::map<int32_t, std::vector<int32_t>> answers_;
    std::map<int32_t, int32_t> dataSizes_;
};

// A block of size bytes in the pattern of code.
std::vector<uint8_t> PatternBlock(int32_t code, size_t size);
// Whether the bytes are the pattern of code (an empty block is).
bool IsPatternBlock(int32_t code, const uint8_t* bytes, size_t size);

}  // namespace RazevPeer
