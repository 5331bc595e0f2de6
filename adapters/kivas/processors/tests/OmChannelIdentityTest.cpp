// A strip's identity from its first parameter's detail text: name, format,
// kind and colour.
#include <gtest/gtest.h>

#include "adapters/kivas/processors/OmChannel.h"
#include "client/KyClientText.h"

TEST(OmChannelIdentityTest, DetailTextsGiveNameFormatKindAndColour)
{
    struct Case {
        const char16_t* detail;
        const char* name;
        const char* format;
        const char* kind;
        int32_t color;
    };
    // Surround is reported as 5.1. Blanks around a name go, and a text without a bracketed dash
    // leaves the format empty and the kind Audio. A single word after the dash is the format, with
    // Audio again as the kind.
    const Case cases[] = {
        {u"Vocal (1 - Mono Audio)", "Vocal", "Mono", "Audio", 0xA8A8AE},
        {u"x (x - Surround Aux)", "x", "5.1", "Aux", 10066755},
        {u"x (x - Stereo Mix)", "x", "Stereo", "Mix", 10839648},
        {u"  Bus Two  ", "Bus Two", "", "Audio", 0xA8A8AE},
        {u"Drums (3 - Group)", "Drums", "Group", "Audio", 8487336},
        {u"Odd (3)", "Odd", "", "Audio", 0xA8A8AE},
    };
    for (const Case& c : cases) {
        const OmChannel::Identity identity = OmChannel::ParseIdentity(c.detail);
        EXPECT_EQ(Utf8FromWide(identity.name), c.name);
        EXPECT_EQ(Utf8FromWide(identity.format), c.format);
        EXPECT_EQ(Utf8FromWide(identity.kind), c.kind);
        // Drums has kind Audio but its own colour, so the kind alone does not decide it.
        EXPECT_EQ(OmChannel::ChannelColor(identity), c.color) << c.name;
    }
}
