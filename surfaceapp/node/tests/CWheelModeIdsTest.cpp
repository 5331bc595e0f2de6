/*
 * Runs wheel mode ids through NormalizeWheelModeId and checks the result, and that an id it
 * changed is one the wheel mode table knows.
 */
#include "surfaceapp/node/src/CWheelModeIds.h"

#include <gtest/gtest.h>

#include <string>

#include "surfaceapp/config/CWheelModeTable.h"

namespace {

TEST(NormalizeWheelModeIdTest, FirstMatchingWordGivesTheCommonId)
{
    struct Case {
        tString id;
        tString normalized;
    };
    // The order of the words tried decides, not their place in the id: "App/Scrub/Shuttle" becomes
    // Shuttle. Case counts, so "App/scrub" stays.
    const Case cases[] = {
        {u"App/Wheel/Scrub", u"*/129/Scrub"},
        {u"App/Wheel/Shuttle Scrub", u"*/129/Shuttle"},
        {u"App/Scrub/Shuttle", u"*/129/Shuttle"},
        {u"Zoom Horizontal", u"*/129/Zoom Horiz"},
        {u"App/Zoom Vert Scrub", u"*/129/Scrub"},
        {u"App/Zoom Vertical", u"*/129/Zoom Vert"},
        {u"App/scrub", u"App/scrub"},
        {u"App/Jog", u"App/Jog"},
        {u"", u""},
    };
    for (const Case& c : cases) {
        tString id = c.id;
        NormalizeWheelModeId(id);
        EXPECT_EQ(id, c.normalized) << std::string(c.id.begin(), c.id.end());
        if (id != c.id) {
            EXPECT_TRUE(CWheelModeTable::GetInstance().IsWheelModeId(id));
        }
    }
}

}  // namespace
