// A mix unit's channel display through real processes (DeravuMixRig): the
// simulated application P (razev_mixer_app) names its fourth strip
// "Kick"; the Deravu program's display manager draws it on the view of
// channel 3 and sends it to display 3 of the simulated mix unit
// (razevunitsim), whose picture of that display must equal the golden.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <chrono>
#include <string>
#include <thread>

#include "surfaceapp/app/tests/DeravuMixRig.h"
#include "surfaceapp/draw/tests/GoldenPicture.h"

namespace {

// P: eight strips "strip1" to "strip8" with a level fader and a name
// display, "Audio n", the fourth "Kick".
std::string Fixture(const std::string& name)
{
    std::string processors;
    for (int strip = 1; strip <= 8; ++strip) {
        const std::string n = std::to_string(strip);
        const std::string shown = strip == 4 ? "Kick" : "Audio " + n;
        processors += std::string(strip > 1 ? "," : "") + R"({"id": "strip)" + n + R"(", "name": ")" + shown +
                      R"(", "kind": 0, "attributes": {"44": "Audio", "47": )" + std::to_string(strip - 1) +
                      R"(, "76": 0}, "controls": [{"kind": "fader", "name": "Level", "id": 6, "layout": [[2, 6]],
  "tables": [{"type": "float", "size": 121, "interpolate": [-110, 10], "decimals": 1},
  {"primitive": 1, "size": 2, "interpolate": [0, 1]}]},
  {"kind": "textDisplay", "name": "Name", "id": 10033, "layout": [[2, 1]],
  "tables": [{"type": "text", "size": 1, "values": [")" +
                      shown + R"("]}]}]})";
    }
    return R"({"node": {"name": ")" + name + R"(", "persistenceId": ")" + name + R"(", "application": ")" + name +
           R"(", "type": "Mixer"}, "processors": [)" + processors + "]}";
}

class DeravuOledRoadTest : public DeravuMixRig {
protected:
    DeravuOledRoadTest() : DeravuMixRig("OledRoad" + std::to_string(getpid()), "oledroad", 0x0B) {}
    void SetUp() override { Start(Fixture(name_)); }
};

TEST_F(DeravuOledRoadTest, TheApplicationsTrackNameReachesTheMixUnitsDisplayAsItsGoldenShowsIt)
{
    const std::string path = WrittenPicture(QImage(1, 1, QImage::Format_RGB32), "deravu-oled-display-3");
    const QImage golden(QStringLiteral(RAZEV_GOLDEN_FOLDER "/deravu-oled-display-3.png"));
    QImage shown;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        if (Succeeded(unit_->Command("picture oled-3-6 " + path))) {
            shown = QImage(QString::fromStdString(path));
            if (!golden.isNull() &&
                shown.convertToFormat(QImage::Format_RGB32) == golden.convertToFormat(QImage::Format_RGB32))
                break;
        }
        if (std::chrono::steady_clock::now() >= end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_FALSE(shown.isNull()) << "display 3 never received a picture";
    EXPECT_TRUE(SamePicture(shown, golden, true, "deravu-oled-display-3"));
}

}  // namespace
