// Printf-style formatting into UTF-16 that is safe inside a signal handler:
// no allocation, no locale, no locks. Used for every line of a crash report.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace KyCrash {

// Formats into out (capacity units, always zero-terminated when capacity > 0)
// and returns the number of units written, without the terminator.
// Conversions: %d %i %u %x %X %p %c %s %%, flags '-' and '0', a width, and the
// length modifiers h, l, ll and I64. %s and %hs take UTF-8 text (const char*),
// %ls takes UTF-16 text (const char16_t*), %c and %hc one byte.
// A null text prints "(null)". Output beyond the capacity is cut off.
size_t FormatV(char16_t* out, size_t capacity, const char* format, va_list args);

// Narrow formatting with the same conversions (UTF-8 and %ls converted back),
// for file names and the debugger channel.
size_t FormatNarrowV(char* out, size_t capacity, const char* format, va_list args);
size_t FormatNarrow(char* out, size_t capacity, const char* format, ...);

}  // namespace KyCrash
