// Number fields read their text as a decimal within their range: leading
// blanks, a sign, trailing text, no digits, and numbers beyond 32 bits.
#include "surfaceapp/settings/presenters/CDecimalField.h"

#include <gtest/gtest.h>

namespace {

TEST(CDecimalFieldTest, TheLeadingNumberIsReadAndANumberTooLargeTakesTheLimit)
{
    struct Case {
        const char16_t* text;
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        {u"12", 12},
        {u"  007", 7},
        {u"45x9", 45},
        {u"-4", -4},
        {u"+3", 3},
        {u"", std::nullopt},
        {u"abc", std::nullopt},
        {u"-", std::nullopt},
        {u"2147483647", INT32_MAX},
        {u"2147483648", INT32_MAX},
        {u"99999999999", INT32_MAX},
        {u"99999999999999999999999999999999", INT32_MAX},
        {u"-2147483648", INT32_MIN},
        {u"-99999999999999999999", INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDecimalField::Leading(c.text), c.value)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
}

TEST(CDecimalFieldTest, ReadingClampsToTheRangeAndAnEmptyFieldReadsAsGiven)
{
    const CDecimalField field{2, 30};
    EXPECT_EQ(field.Read(u"45", 10), 30);
    EXPECT_EQ(field.Read(u"0", 10), 2);
    EXPECT_EQ(field.Read(u"99999999999", 10), 30);
    EXPECT_EQ(field.Read(u"-99999999999", 10), 2);
    EXPECT_EQ(field.Read(u"", 10), 10);
    EXPECT_EQ(field.Read(u"", 99), 30) << "the empty value is clamped too";
    EXPECT_EQ(field.Clamp(INT64_MAX), 30);
}

}  // namespace
