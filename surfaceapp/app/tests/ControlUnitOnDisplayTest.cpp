// The Deravu program on the shared test display (RAZEV_TEST_DISPLAY) over
// QApplication, with its windows, and a simulated control unit: the same
// session as without a display (ControlUnitSession.h). One at a time with
// the other users of the display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "surfaceapp/app/tests/ControlUnitSession.h"

namespace {

TEST(ControlUnitOnDisplayTest, TheSessionHoldsOverQApplication)
{
    const char* display = std::getenv("RAZEV_TEST_DISPLAY");
    ASSERT_TRUE(display != nullptr && *display != '\0')
        << "RAZEV_TEST_DISPLAY names no X display (scripts/common.sh ensure_xvfb)";
    RunControlUnitSession(
        "deravu-control-display", 0x02,
        {std::string("DISPLAY=") + display, "QT_QPA_PLATFORM=xcb", DeravuProcess::LeakOptionsWith(LSAN_SUPPRESSIONS)},
        {}, "");
}

}  // namespace
