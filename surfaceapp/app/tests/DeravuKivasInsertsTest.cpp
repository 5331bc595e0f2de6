// A strip's insert slots through real processes: a simulated control unit,
// the Deravu program, the simulated workstation that reports the simulated
// host H (razev_host_sim with the adapter loaded, on Session A with
// inserts) as focused, and H. The unit's screen knobs open the stand-in
// root's "INSERTS" section, whose selector at 2 opens the VST delay's set
// ("MyDl"); its cell 3, "Time", asks H for the position of the turned
// index. Deravu pushes its "OpenPlugin" option to the adapter's system
// switch "Om-OpenPluginWindows" as the node is taken into use: while it is
// on, the selector opens the plug-in's window through the strip's focus.
// Runs inside the test namespace (scripts/common.sh: ensure_netns,
// ensure_avahi).
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <utility>

#include "surfaceapp/app/tests/DeravuMixRig.h"
#include "surfaceapp/app/tests/HostMessageLines.h"
#include "surfaceapp/draw/tests/GoldenPicture.h"

namespace {

constexpr uint32_t kDelayTime = 1100;
constexpr uint32_t kDelayWindow = 1102;
// The position request of a text cell's index (class 3 code 18).
constexpr uint32_t kPositionCode = 18;

// Deravu with its settings' "OpenPlugin" option as `openPlugin` gives it.
class DeravuKivasInsertsTest : public DeravuMixRig {
protected:
    explicit DeravuKivasInsertsTest(std::string openPlugin = {})
        : DeravuMixRig("KivasInserts", "kivasinserts", 0x5C, "1", "QV Control Sim"), openPlugin_(std::move(openPlugin))
    {}
    void SetUp() override { StartWithHost(std::string(KIVAS_FIXTURES) + "/session-a-inserts.json", "Brenica"); }
    std::string GeneralSettings() const override
    {
        return openPlugin_.empty() ? std::string() : "<OpenPlugin>" + openPlugin_ + "</OpenPlugin>";
    }
    // Screen knob N's centre switch (section 7, primitive 3) pressed and
    // released.
    void PressCentre(int knob)
    {
        const std::string address = "00070" + std::to_string(knob) + "03";
        UnitSends(address + "00000001" + address + "00000000");
    }
    // Screen knob 0's centre switch opens the stand-in root's first
    // section, "INSERTS"; screen knob 2's the selector at 2, the delay.
    void OpenTheDelay()
    {
        PressCentre(0);
        ASSERT_TRUE(DeravuProcess::WaitForLogged(home_.Path(), "ADDING to MAP /0 ", kLineMs / 1000))
            << "the inserts' root set was never built";
        PressCentre(2);
        ASSERT_TRUE(DeravuProcess::WaitForLogged(home_.Path(), "ADDING to MAP /0/", kLineMs / 1000))
            << "the delay's set was never built";
    }

    // Screen knob 3's cell as the unit's screen shows it (the left
    // column's fourth cell), taken until it equals the golden `name` or the
    // wait is over; compared with the golden by the caller.
    QImage CellThreeBecomingGolden(const std::string& name)
    {
        const std::string path = WrittenPicture(QImage(1, 1, QImage::Format_RGB32), name + "-screen");
        const QImage golden = QImage(QStringLiteral(RAZEV_GOLDEN_FOLDER "/") + QString::fromStdString(name) + ".png")
                                  .convertToFormat(QImage::Format_RGB32);
        QImage cell;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
        for (;;) {
            if (Succeeded(unit_->Command("picture screen " + path)))
                cell = QImage(QString::fromStdString(path)).copy(0, 360, 70, 120).convertToFormat(QImage::Format_RGB32);
            if ((!golden.isNull() && cell == golden) || std::chrono::steady_clock::now() >= end)
                return cell;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    const std::string openPlugin_;
};

// The option off in Deravu's settings.
class DeravuKivasInsertsNoWindowTest : public DeravuKivasInsertsTest {
protected:
    DeravuKivasInsertsNoWindowTest() : DeravuKivasInsertsTest("0") {}
};

}  // namespace

// Deravu's default: the option on. The selector's centre switch has H open
// the delay's window ("Show Window" set true) as it opens the set.
TEST_F(DeravuKivasInsertsTest, TheSelectorOpensThePlugInsWindowWhileTheOptionIsOn)
{
    OpenTheDelay();
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(h_->SeenOrLine(HostBool(1, kDelayWindow, true)).empty()) << "H never opened the delay's window";
}

// Screen knob 3 touched (primitive 2) and turned one step asks H for the
// position of the text cell's index: an index of the cell's 1024 steps.
// With the option off, the selector's press opened no window: H prints its
// messages in order, and the press came before the turn.
TEST_F(DeravuKivasInsertsNoWindowTest, TheUnitTurnsTheDelaysTimeAsAPositionRequest)
{
    OpenTheDelay();
    if (HasFatalFailure())
        return;
    UnitSends(
        "00070302"
        "00000001");
    ASSERT_FALSE(h_->Line(HostTouch(kDelayTime, true)).empty()) << "H never saw the time touched";
    UnitSends(
        "00070300"
        "00000001");
    const float position = NextHostFloat(*h_, kDelayTime, kPositionCode);
    ASSERT_FALSE(std::isnan(position)) << "H was never asked the time's position";
    EXPECT_GT(position, 0.0F);
    EXPECT_LT(position, 0.5F) << "one step from the start";
    const float steps = position * 1023.0F;
    EXPECT_NEAR(steps, std::round(steps), 1e-3F) << position;
    EXPECT_TRUE(h_->Seen(HostBool(1, kDelayWindow, true)).empty()) << "a window opened with the option off";
}

// The opened set's cell 3 shows the member's name, "Time", and then the
// value text H gives the time.
TEST_F(DeravuKivasInsertsNoWindowTest, TheDelaysCellShowsItsNameAndThenTheHostsValueText)
{
    OpenTheDelay();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(MatchesGolden(CellThreeBecomingGolden("deravu-kivas-delay-time"), "deravu-kivas-delay-time", true));
    const std::string answer = h_->Command("valuetext " + std::to_string(kDelayTime) + " 250 ms");
    ASSERT_EQ(answer.find("\"error\""), std::string::npos) << answer;
    EXPECT_TRUE(
        MatchesGolden(CellThreeBecomingGolden("deravu-kivas-delay-time-250"), "deravu-kivas-delay-time-250", true));
}
