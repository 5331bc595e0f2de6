// File names made from application names that arrive over the network: every
// name names one file of the folder.
#include <gtest/gtest.h>

#include <string>

#include "surfaceapp/service/include/ApplicationFileName.h"

namespace {

TEST(ApplicationFileNameTest, NamesNeverLeaveTheFolder)
{
    const struct {
        std::string name;
        std::string expected;
    } rows[] = {
        {"Mixer", "Mixer.xml"},
        {"Caf\xC3\xA9", "Caf\xC3\xA9.xml"},
        {"a..b", "a..b.xml"},
        {"../../etc/passwd", ".._.._etc_passwd.xml"},
        {"a/b", "a_b.xml"},
        {"a\\b", "a_b.xml"},
        {"C:\\Mixer", "C:_Mixer.xml"},
        {"", ".xml"},
        {"line\nbreak", "line_break.xml"},
        {"Mix\x7F", "Mix_.xml"},
        {std::string("a\0b", 3), "a_b.xml"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ApplicationFileName(row.name, ".xml"), row.expected) << row.name;
    EXPECT_EQ(ApplicationFileName(".", ""), "_.");
    EXPECT_EQ(ApplicationFileName("..", ""), "_..");
}

}  // namespace
