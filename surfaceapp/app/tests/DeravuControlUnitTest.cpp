// The Deravu program without a display and a simulated control unit: it
// draws offscreen through its QGuiApplication, takes the unit into use, its
// personality hears the page keys, and it ends on the exit signal with code
// 0 (ControlUnitSession.h). Runs inside the test namespace
// (scripts/common.sh: ensure_netns, ensure_avahi).
#include <gtest/gtest.h>

#include "surfaceapp/app/tests/ControlUnitSession.h"

namespace {

TEST(DeravuControlUnitTest, ScreenIsSetUpAndThePersonalityHearsThePageKeys)
{
    RunControlUnitSession("deravu-control", 0x01, {"DISPLAY=", "QT_QPA_PLATFORM="}, {"--headless"},
                          "Drawing offscreen: offscreen");
}

}  // namespace
