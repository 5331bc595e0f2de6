#include "HuiTimeCode.h"

namespace {

constexpr uint32_t kFirstDigit = 7;
constexpr uint32_t kMaxDigits = 8;
constexpr int32_t kLast = 15;

}  // namespace

bool DecodeHuiTimeCode(const uint8_t* message, uint32_t length, char* text)
{
    if (length <= kFirstDigit)
        return false;
    uint32_t count = length - kFirstDigit < kMaxDigits ? length - kFirstDigit : kMaxDigits;
    for (uint32_t j = 0; j < count; ++j) {
        if (message[kFirstDigit + j] == 0xF7) {
            count = j + 1;
            break;
        }
    }
    bool changed = false;
    int32_t colons = 0;
    for (uint32_t j = 0; j < count; ++j) {
        const uint8_t b = message[kFirstDigit + j];
        if (b > 0x19 && b != 0x20)
            continue;
        const int32_t at = kLast - int32_t(j);
        if ((b & 0x10) != 0) {
            text[at - colons] = ':';
            ++colons;
        }
        text[at - colons] = b == 0x20 ? ' ' : char('0' + (b & 0x0F));
        changed = true;
    }
    return changed;
}
