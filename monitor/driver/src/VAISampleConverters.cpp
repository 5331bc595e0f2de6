/*
 * Converts blocks of samples between the hardware's formats and 32-bit floats, where full scale is
 * about -1.0 to 1.0. VAISelectConverters is the one way in: it maps a sample type to a reader and
 * writer pair, which the caller then runs on each block. Readers multiply by a scale; the integer
 * writers multiply by the matching factor and limit the result before storing it. The converters
 * keep no state between calls, so a block may be split at any sample.
 */
#include "VAISampleConverters.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The reciprocals as the 32-bit floats the products are formed with.
constexpr float kScale31 = 4.656613e-10F;
// The 16, 18, 20 and 24-bit scales are the reciprocals of the largest positive sample, not of a
// power of two. So 32767 reads as about 1.0 and -32768 as slightly less than -1.0.
constexpr float kScale16 = 3.0518509e-5F;
constexpr float kScale18 = 7.6294527e-6F;
constexpr float kScale20 = 1.9073523e-6F;
constexpr float kScale24 = 1.1920930e-7F;
// A power of two, unlike the factors below: 1.0 gives 2147483648, one more than an int32_t holds,
// so the writers must limit the value before converting it.
constexpr float kFactor31 = 2147483648.0F;
constexpr float kFactor16 = 32767.0F;
constexpr float kFactor18 = 131071.0F;
constexpr float kFactor20 = 524287.0F;
constexpr float kFactor24 = 8388607.0F;

// The product in 32-bit float, clamped as a 64-bit float, truncated.
template <int64_t Low, int64_t High>
int64_t Clamped(float product)
{
    // INT32_MAX has no exact 32-bit float, so the limit is applied as a double: 1.0 at 31 bits
    // arrives as 2147483648.0 and leaves as 2147483647. fmax prefers the number over a NaN, so a
    // NaN becomes Low.
    const double wide = static_cast<double>(product);
    // Truncation goes towards zero on both sides: 0.5 at 16 bits is 16383.5 and becomes 16383, and
    // -0.5 becomes -16383.
    return static_cast<int64_t>(std::trunc(std::fmin(std::fmax(wide, double(Low)), double(High))));
}

void ReadInt16(const void* source, float* destination, int32_t count)
{
    // Read through an int16_t pointer, so the source must be aligned for one; the 24-bit and
    // 32-bit readers have no such need.
    const auto* in = static_cast<const int16_t*>(source);
    for (int32_t k = 0; k < count; ++k)
        destination[k] = static_cast<float>(in[k]) * kScale16;
}

void WriteInt16(const float* source, void* destination, int32_t count)
{
    auto* out = static_cast<int16_t*>(destination);
    for (int32_t k = 0; k < count; ++k)
        out[k] = static_cast<int16_t>(Clamped<-32768, 32767>(source[k] * kFactor16));
}

void ReadInt24(const void* source, float* destination, int32_t count)
{
    const auto* in = static_cast<const uint8_t*>(source);
    for (int32_t k = 0; k < count; ++k, in += 3) {
        // Packed three-byte samples, lowest byte first. Bytes FF FF FF give 16777215; bit 23 is
        // set, so 16777216 is taken off and the sample is -1.
        int32_t value = int32_t(in[0]) | (int32_t(in[1]) << 8) | (int32_t(in[2]) << 16);
        if ((value & 0x800000) != 0)
            value -= 0x1000000;
        destination[k] = static_cast<float>(value) * kScale24;
    }
}

void WriteInt24(const float* source, void* destination, int32_t count)
{
    auto* out = static_cast<uint8_t*>(destination);
    for (int32_t k = 0; k < count; ++k, out += 3) {
        // The unsigned value keeps the two's complement bits, so -1 is stored as FF FF FF and the
        // reader gets -1 back.
        const auto value = static_cast<uint32_t>(Clamped<-8388608, 8388607>(source[k] * kFactor24));
        out[0] = static_cast<uint8_t>(value);
        out[1] = static_cast<uint8_t>(value >> 8);
        out[2] = static_cast<uint8_t>(value >> 16);
    }
}

// A 32-bit container read and written with a scale of its own.
template <const float& Scale>
void ReadInt32(const void* source, float* destination, int32_t count)
{
    int32_t value = 0;
    for (int32_t k = 0; k < count; ++k) {
        // Copied with memcpy, so the source need not be aligned to four bytes.
        std::memcpy(&value, static_cast<const char*>(source) + 4 * k, sizeof value);
        destination[k] = static_cast<float>(value) * Scale;
    }
}

// Factor and limits belong together and set the width used inside the container. The value sits in
// the low bits with its sign extended: 1.0 with the 16-bit set is stored as 32767, not shifted up.
template <const float& Factor, int64_t Low, int64_t High>
void WriteInt32(const float* source, void* destination, int32_t count)
{
    for (int32_t k = 0; k < count; ++k) {
        const auto value = static_cast<int32_t>(Clamped<Low, High>(source[k] * Factor));
        std::memcpy(static_cast<char*>(destination) + 4 * k, &value, sizeof value);
    }
}

void ReadFloat(const void* source, float* destination, int32_t count)
{
    // Floats pass unchanged, without a limit, so values beyond 1.0 stay as they are. count must
    // not be negative: it would turn into a huge size here, while the loops of the other
    // converters would simply not run.
    std::memcpy(destination, source, sizeof(float) * static_cast<size_t>(count));
}

void WriteFloat(const float* source, void* destination, int32_t count)
{
    std::memcpy(destination, source, sizeof(float) * static_cast<size_t>(count));
}

#if defined(__SSE2__)
// Four samples a step, the rest one at a time.
void ReadInt32Vector(const void* source, float* destination, int32_t count)
{
    const auto* in = static_cast<const char*>(source);
    const __m128 scale = _mm_set1_ps(kScale31);
    int32_t k = 0;
    // With a count of 10 the loop takes samples 0 to 7 and leaves k at 8 for the last two. A count
    // below 4 skips it.
    for (; k + 4 <= count; k += 4) {
        const __m128i value = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * k));
        _mm_storeu_ps(destination + k, _mm_mul_ps(_mm_cvtepi32_ps(value), scale));
    }
    // The remainder uses the same scale, so a sample's value does not depend on its place in the
    // block.
    ReadInt32<kScale31>(in + 4 * k, destination + k, count - k);
}

// Clamped to -1.0..0.9999 as floats, scaled and rounded to the nearest.
void WriteInt32Vector(const float* source, void* destination, int32_t count)
{
    auto* out = static_cast<char*>(destination);
    const __m128 low = _mm_set1_ps(-1.0F);
    // Keeps the product near 2147268900, inside an int32_t. At 1.0 the conversion would overflow
    // and yield INT32_MIN, a full-scale jump to the other sign. The scalar writer reaches
    // 2147483647 instead, so the two differ near full scale.
    const __m128 high = _mm_set1_ps(0.9999F);
    const __m128 factor = _mm_set1_ps(kFactor31);
    int32_t k = 0;
    for (; k + 4 <= count; k += 4) {
        // The order of the operands matters for a NaN: _mm_max_ps returns its second operand then,
        // so the NaN becomes -1.0, as it does with fmax in the loop below.
        const __m128 clamped = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(source + k), low), high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * k), _mm_cvtps_epi32(_mm_mul_ps(clamped, factor)));
    }
    for (; k < count; ++k) {
        const float clamped = std::fmin(std::fmax(source[k], -1.0F), 0.9999F);
        // nearbyint follows the current rounding mode, as _mm_cvtps_epi32 does, so the last
        // samples round like the groups of four.
        const auto value = static_cast<int32_t>(std::nearbyint(clamped * kFactor31));
        std::memcpy(out + 4 * k, &value, sizeof value);
    }
}
#endif

}  // namespace

VAIConverters VAISelectConverters(int32_t type, bool vector)
{
    switch (type) {
        case kVAIInt16LSB:
            return {ReadInt16, WriteInt16};
        case kVAIInt24LSB:
            return {ReadInt24, WriteInt24};
        case kVAIInt32LSB:
#if defined(__SSE2__)
            // vector matters for this type alone; without SSE2 the scalar pair is used whatever it
            // says.
            if (vector)
                return {ReadInt32Vector, WriteInt32Vector};
#else
            (void)vector;
#endif
            return {ReadInt32<kScale31>, WriteInt32<kFactor31, INT32_MIN, INT32_MAX>};
        case kVAIFloat32LSB:
            return {ReadFloat, WriteFloat};
        case kVAIInt32LSB16:
            return {ReadInt32<kScale16>, WriteInt32<kFactor16, -32768, 32767>};
        case kVAIInt32LSB18:
            return {ReadInt32<kScale18>, WriteInt32<kFactor18, -131072, 131071>};
        case kVAIInt32LSB20:
            return {ReadInt32<kScale20>, WriteInt32<kFactor20, -524288, 524287>};
        case kVAIInt32LSB24:
            return {ReadInt32<kScale24>, WriteInt32<kFactor24, -8388608, 8388607>};
        default:
            // Both pointers are null here, so a caller has to test them before the first call.
            return {};
    }
}
