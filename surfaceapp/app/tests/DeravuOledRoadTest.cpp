// A mix unit's channel display through real processes (DeravuMixRig): the
// simulated application P (razev_mixer_app) on its twelve-strip mixer names
// its fourth strip "Kick"; the Deravu program's display manager draws it on
// the view of channel 3 and sends it to display 3 of the simulated mix unit
// (razevunitsim), whose picture of that display must equal the golden: the
// name with the strip's number, 4, in its box.
#include <gtest/gtest.h>

#include <QImage>

#include <string>

#include "surfaceapp/app/tests/DeravuMixRig.h"
#include "surfaceapp/app/tests/UnitPicture.h"

namespace {

class DeravuOledRoadTest : public DeravuMixRig {
protected:
    DeravuOledRoadTest() : DeravuMixRig("OledRoad" + std::to_string(getpid()), "oledroad", 0x0B) {}
    // P on its twelve-strip mixer, named as this test's application.
    void SetUp() override
    {
        const std::string fixture = KickFixture();
        ASSERT_FALSE(fixture.empty()) << "the mixer fixture changed its node or its fourth strip";
        Start(fixture);
    }
};

TEST_F(DeravuOledRoadTest, TheApplicationsTrackNameReachesTheMixUnitsDisplayAsItsGoldenShowsIt)
{
    const QImage shown = UnitPictureBecomingGolden(*unit_, "oled-3-6", "deravu-oled-display-3");
    ASSERT_FALSE(shown.isNull()) << "display 3 never received a picture";
    EXPECT_TRUE(MatchesGolden(shown, "deravu-oled-display-3", true));
}

}  // namespace
