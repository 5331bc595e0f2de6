// Cost of the pixel readers: a whole walk of a unit display's picture in
// its format (800 x 480 RGB565, 1920 x 340 column-packed, 128 x 64
// row-major 1-bit), each against a memcpy of the same source bytes, the two
// alternating in rounds in this process.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "surfaceapp/draw/CQDPixelIterator.h"

namespace {

using namespace Bench;

// A picture of stripes and steps, so that neither format packs only
// zeros.
std::vector<uint32_t> Picture(uint32_t width, uint32_t height)
{
    std::vector<uint32_t> words(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x)
            words[size_t(y) * width + x] =
                ((x / 3 + y) % 2 == 0) ? 0xFFFFFFFFu : 0xFF000000u | (x * 7 + y) % 0x1000000u;
    }
    return words;
}

template <typename Reader>
void Compare(const char* label, uint32_t width, uint32_t height)
{
    const std::vector<uint32_t> words = Picture(width, height);
    const auto* bytes = reinterpret_cast<const uint8_t*>(words.data());
    const size_t size = words.size() * 4;
    std::vector<uint8_t> copy(size);
    Reader reader(bytes, width, height);
    uint64_t sent = 0;
    const auto walk = [&](int) {
        reader.Begin(0, 0, width, height, CQDPixelIterator::kNoOrigin, CQDPixelIterator::kNoOrigin);
        while (reader.NextChunk())
            sent += reader.GetByteCount() + reader.GetBuffer()[0];
        reader.End();
        return true;
    };
    const auto copyAll = [&](int) {
        std::memcpy(copy.data(), bytes, size);
        sent += copy[size / 2];
        return true;
    };
    Rounds rounds;
    AlternateRounds(15, 200, walk, copyAll, rounds);
    char note[160];
    std::snprintf(note, sizeof note, "[walk %.1f us, memcpy %.1f us of %zu bytes; checksum %llu]",
                  Median(rounds.aMedians), Median(rounds.bMedians), size, static_cast<unsigned long long>(sent % 10));
    PrintRatio(label, rounds.ratios, note);
}

}  // namespace

int main()
{
    Compare<CQDPixelIterator565>("565 reader / memcpy ratio", 800, 480);
    Compare<CQDPixelIteratorMonoHW1>("hw1 reader / memcpy ratio", 1920, 340);
    Compare<CQDPixelIteratorMono>("mono reader / memcpy ratio", 128, 64);
    return 0;
}
