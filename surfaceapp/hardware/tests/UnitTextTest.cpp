// The printable form of a unit's texts: bounded, cut at a zero byte, with
// controls and broken UTF-8 escaped and the rest as it came.
#include "surfaceapp/hardware/src/UnitText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct TextCase {
    const char* name;
    // A std::string with its own size, so that a case can hold a zero byte in the middle.
    std::string bytes;
    // Counts bytes taken from the input, not characters written: with 4, the last case takes AB
    // and two bytes of a cut sequence and shows 10 characters.
    std::size_t maxBytes;
    std::string shown;
};

TEST(UnitTextTest, ControlsAndBrokenUtf8AreEscapedAndTheTextBounded)
{
    using namespace std::string_literals;
    // A backslash is doubled so that a unit's literal \x41 can't be mistaken for an escaped byte.
    // C2 9B is well-formed UTF-8 but encodes a control character, so it is escaped as well.
    const TextCase cases[] = {
        {"plain", "Mix 2", 32, "Mix 2"},
        {"cut at a zero byte", "Mix\0hidden"s, 32, "Mix"},
        {"bounded", std::string(65535, 'A'), 32, std::string(32, 'A')},
        {"escape sequence and bell", "A\x1B[2J\x07", 32, "A\\x1B[2J\\x07"},
        {"line breaks", "A\r\nMy Surfaces: B", 32, "A\\x0D\\x0AMy Surfaces: B"},
        {"delete", "A\x7F", 32, "A\\x7F"},
        {"backslash", "A\\x41", 32, "A\\\\x41"},
        {"UTF-8 kept", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\x9A", 32, "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\x9A"},
        {"C1 control",
         "A\xC2\x9B"
         "2J",
         32, "A\\xC2\\x9B2J"},
        {"lone continuation and 8-bit CSI", "A\x80\x9B", 32, "A\\x80\\x9B"},
        {"overlong and surrogate", "\xC0\xAF\xED\xA0\x80", 32, "\\xC0\\xAF\\xED\\xA0\\x80"},
        {"sequence cut by the bound", "AB\xE2\x82\xAC", 4, "AB\\xE2\\x82"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnitText(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), c.maxBytes), c.shown);
    }
    // A null pointer gives an empty text even with a length of 10.
    EXPECT_EQ(UnitText(nullptr, 10, 32), "");
}

}  // namespace
