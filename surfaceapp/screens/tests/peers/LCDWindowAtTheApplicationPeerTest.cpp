// The control unit's touch-screen window against the simulated application
// P (razev_mixer_app) with 50 strips ("mixer50.json"): the node of this
// process attaches to P with its real strip sections; the window's full
// refresh on the node's attachment has its track screen read P's strips,
// and a touch of the window on a tile turns P's select switch over. Needs
// the test namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/KyThread.h"
#include "surfaceapp/draw/tests/GuiTestApp.h"
#include "surfaceapp/node/tests/peers/PeerLibraryEnvironment.h"
#include "surfaceapp/node/tests/peers/SectionPeerFixture.h"
#include "surfaceapp/screens/src/CLCDWindow.h"
#include "surfaceapp/units/control/CTrackButtonView.h"
#include "surfaceapp/units/control/CTrackButtonsView.h"
#include "surfaceapp/units/control/CTrackScreenView.h"

namespace {

using namespace NodeTest;

constexpr int kStrips = 50;
// P's select switch of a strip.
constexpr int kSelectSwitch = 4;
// The first tile's middle on the screen: the grid lies at (122, 15) of the
// track screen, the tiles 66 apart.
constexpr float kFirstTileX = CLCDWindow::kTrackScreenRect.x + 122 + 30;
constexpr float kFirstTileY = CLCDWindow::kTrackScreenRect.y + 15 + 30;

// The offscreen application before any test's threads run: making it sets
// the environment.
class GuiApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { EnsureGuiApplication(); }
};
const ::testing::Environment* const theGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

class LCDWindowPeerTest : public SectionPeerFixture {
protected:
    void SetUp() override
    {
        SetMainThreadId();
        units_->AddUnit(2, 8, 8);
        Start("mixer50.json", "MixerFifty", "LCDWindowFifty");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_NE(AttachAs(u"Mixer Fifty"), nullptr) << "P's node never attached";
        ASSERT_TRUE(window_->CreateDefault(1));
    }
    void TearDown() override
    {
        window_->DisconnectAll();
        window_->Close();
        SectionPeerFixture::TearDown();
    }
    CTrackButtonView& Tile(int32_t index) { return *window_->GetTrackScreen()->Grid().Tile(index); }
    int32_t Switch(int strip, int control)
    {
        return p_->Index("strip" + std::to_string(strip), std::to_string(control));
    }

    std::shared_ptr<CLCDWindow> window_ = std::make_shared<CLCDWindow>(nullptr);
};

TEST_F(LCDWindowPeerTest, TheWindowsRefreshShowsPsStripsOnTheTracksPageAndItsTouchActsOnThem)
{
    ASSERT_NE(window_->GetTrackScreen(), nullptr);
    ASSERT_TRUE(WaitUntil(
        [&] {
            window_->OnNodeEvent(0, CTrackScreenView::kNodeAttachedEvent, 0, 0);
            return window_->GetTrackScreen()->Grid().GetStripCount() == kStrips &&
                   Tile(31).GetLook().name == "Track 32";
        },
        std::chrono::milliseconds(kLineMs)))
        << "P's strips never reached the tracks page";
    EXPECT_EQ(Tile(0).GetLook().name, "Track 1");
    EXPECT_EQ(Tile(0).GetColor(), 0xFF662929u) << "mixer50.json's colour of strip 1, made opaque";

    // A touch of the unit at the fifth tile, as the window takes it.
    const int32_t before = Switch(5, kSelectSwitch);
    ASSERT_GE(before, 0);
    window_->InjectMouse(CQDWindow::kMouseLeftDown, 0, kFirstTileX + 66 * 4, kFirstTileY);
    window_->InjectMouse(CQDWindow::kMouseLeftUp, 0, kFirstTileX + 66 * 4, kFirstTileY);
    EXPECT_TRUE(WaitUntil([&] { return Switch(5, kSelectSwitch) == 1 - before; }, std::chrono::milliseconds(kLineMs)))
        << "P's select switch of strip 5 never turned over";
}

}  // namespace
