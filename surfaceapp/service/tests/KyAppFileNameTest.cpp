// File names made from application names that arrive over the network: a
// name either names one file of the folder or none.
#include <gtest/gtest.h>

#include <string>

#include "surfaceapp/service/include/KyAppFileName.h"

namespace {

TEST(KyAppFileName, OnlyNamesOfOneFileOfTheFolder)
{
    struct Case {
        tString application;
        std::string expected;
    } const cases[] = {
        {u"Mixer", "Mixer.xml"},
        {u"Audio Editor 7", "Audio Editor 7.xml"},
        {u"Caf\u00e9", "Caf\xC3\xA9.xml"},
        {u"...", "....xml"},
        {u"a..b", "a..b.xml"},
        {u"", ""},
        {u".", ""},
        {u"..", ""},
        {u"../Mixer", ""},
        {u"sub/Mixer", ""},
        {u"/etc/passwd", ""},
        {u"..\\Mixer", ""},
        {u"C:\\Mixer", ""},
        {tString(u"Mix\0er", 6), ""},
        {u"Mix\ner", ""},
        {u"Mix\x7F", ""},
        {tString(251, u'a'), std::string(251, 'a') + ".xml"},
        {tString(252, u'a'), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KyAppFileName(c.application, ".xml"), c.expected)
            << std::string(c.application.begin(), c.application.end());
}

}  // namespace
