// The descriptor's fields, page and channel number as the host's texts
// give them.
#include "adapters/kivas/core/OmParameterDescriptor.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct FieldCase {
    const char16_t* path;
    std::u16string fields[4];
};

TEST(OmParameterDescriptor, SplitsPathFieldsOnBars)
{
    const FieldCase cases[] = {
        {u"Mixer|3|Volume", {u"Mixer", u"3", u"Volume", u""}},
        {u" Mixer | 3 | Volume ", {u"Mixer", u"3", u"Volume", u""}},
        {u"|Mixer||7", {u"Mixer", u"7", u"", u""}},
        {u"Mixer | 12 | Fader", {u"Mixer", u"12", u"Fader", u""}},
        {u"", {u"", u"", u"", u""}},
        {u"||", {u"", u"", u"", u""}},
    };
    for (const FieldCase& c : cases) {
        OmParameterDescriptor descriptor;
        descriptor.SetPath(c.path);
        for (uint32_t n = 0; n < 4; ++n)
            EXPECT_EQ(descriptor.GetPathField(n), c.fields[n]) << "field " << n;
    }
}

TEST(OmParameterDescriptor, FieldsPastTheLastReadTheLast)
{
    OmParameterDescriptor descriptor;
    descriptor.SetPath(u"0|1|2|3|4|5|6|7|8|9|10|11|12");
    EXPECT_EQ(descriptor.GetPathField(12), u"9");
    EXPECT_EQ(descriptor.GetPathField(0xFFFFFFFFu), u"9");
    // Fields read after a later one come from the cache.
    EXPECT_EQ(descriptor.GetPathField(3), u"3");
}

TEST(OmParameterDescriptor, PageIsOneOfFourWholeNames)
{
    const std::pair<const char16_t*, int32_t> cases[] = {
        {u"Mixer|1", kOmPageMixer},       {u"Editor|x", kOmPageEditor}, {u"Monitor", kOmPageMonitor},
        {u"Machines|a", kOmPageMachines}, {u"mixer|1", kOmPageUnknown}, {u"Mixers|1", kOmPageUnknown},
        {u"|Mixer", kOmPageMixer},        {u"", kOmPageUnknown},
    };
    for (const auto& [path, page] : cases) {
        OmParameterDescriptor descriptor;
        descriptor.SetPath(path);
        descriptor.ParsePage();
        EXPECT_EQ(descriptor.pageKind, page) << std::string(path, path + std::char_traits<char16_t>::length(path));
    }
}

TEST(OmParameterDescriptor, ChannelNumberReadsLeadingDigitsAndSaturates)
{
    const std::pair<const char16_t*, int32_t> cases[] = {
        {u"Mixer|12|Fader", 12},
        {u"Mixer|abc", 0},
        {u"Mixer| -7x", -7},
        {u"Mixer|+3", 3},
        {u"Mixer|99999999999", std::numeric_limits<int32_t>::max()},
        {u"Mixer|-99999999999", std::numeric_limits<int32_t>::min()},
        {u"Mixer|-2147483648", std::numeric_limits<int32_t>::min()},
        {u"Mixer", 0},
    };
    for (const auto& [path, number] : cases) {
        OmParameterDescriptor descriptor;
        descriptor.SetPath(path);
        EXPECT_EQ(descriptor.GetChannelNumber(), number);
    }
}

TEST(OmParameterDescriptor, ResetKeepsTheValueType)
{
    OmParameterDescriptor descriptor;
    descriptor.SetPath(u"Mixer|1");
    descriptor.ParsePage();
    descriptor.parameterId = 5;
    descriptor.valueType = 8;
    descriptor.firstNumber = 2.0f;
    descriptor.Reset();
    EXPECT_EQ(descriptor.pageKind, kOmPageUnknown);
    EXPECT_EQ(descriptor.parameterId, -1);
    EXPECT_EQ(descriptor.GetPathField(0), u"*");
    EXPECT_EQ(descriptor.firstNumber, 0.0f);
    EXPECT_EQ(descriptor.valueType, 8);
}

}  // namespace
