// CDecimalField: reads a number field's text as a decimal integer within
// the field's range, the way the soft-key editor's fields read their input.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

struct CDecimalField {
    int32_t minimum = 0;
    int32_t maximum = INT32_MAX;

    // The leading decimal number of `text` after blanks, with an optional
    // sign; reading stops at the first character that is not part of it.
    // None when no digit follows. A number beyond 32 bits answers the
    // nearer of INT32_MIN and INT32_MAX, so no digit count overflows.
    static std::optional<int32_t> Leading(std::u16string_view text);
    // The value clamped to the range.
    int32_t Clamp(int64_t value) const;
    // Leading(text) clamped, or `empty` (clamped) when the text holds no number.
    int32_t Read(std::u16string_view text, int32_t empty) const;
};
