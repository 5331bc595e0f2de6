// A touch-screen soft key against the simulated application P
// (razev_mixer_app, fixture "softkeys.json") whose node this process
// attaches: key 0 of the command set's section 3 runs a protocol command on
// P's momentary switch "Hold"; the touch-screen window, linked to a
// simulated control unit, shows it on its "SOFT KEYS" page, and the unit's
// touch of the key holds P's switch on until the touch ends. Needs the test
// namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/KyThread.h"
#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/draw/tests/GuiTestApp.h"
#include "surfaceapp/hardware/tests/SimUnitLink.h"
#include "surfaceapp/model/tests/ModelTestSupport.h"
#include "surfaceapp/node/tests/peers/PeerLibraryEnvironment.h"
#include "surfaceapp/node/tests/peers/SectionPeerFixture.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/screens/src/CLCDWindow.h"
#include "surfaceapp/units/base/CSoftKeyOneAppSetBankMgr.h"
#include "surfaceapp/units/base/tests/SoftKeyBankTestSupport.h"
#include "surfaceapp/units/control/CSoftKeyButton.h"
#include "surfaceapp/units/control/CSoftKeyOperationView.h"

namespace {

using namespace NodeTest;
using namespace SoftKeyBankTest;

// Key 0's middle on the unit's screen: the page lies at (70, 68), its first
// key at (13, 16) of it, 99 x 53.
constexpr uint32_t kKeyX = 132;
constexpr uint32_t kKeyY = 110;
// P's "Hold": control 11 of processor "softkeys".
constexpr const char* kHoldControl = "11";

class SoftKeyGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { EnsureGuiApplication(); }
};
const ::testing::Environment* const theSoftKeyGuiEnvironment =
    ::testing::AddGlobalTestEnvironment(new SoftKeyGuiEnvironment);

class SoftKeyTouchPeerTest : public SectionPeerFixture {
protected:
    void SetUp() override
    {
        SetMainThreadId();
        KyWorkQueue::SetQueue(1, &main_);
        units_->AddUnit(1, 8, 8);
        ASSERT_NO_FATAL_FAILURE(Start("softkeys.json", "SoftKeys", "SoftKeyTouch"));
        ASSERT_NE(AttachAs(u"Soft Keys"), nullptr) << "P's node never attached";

        // Key 0 of section 3 runs P's "Hold", put there as the editor does:
        // the release list follows.
        store_->set = ReadSet(home_.Path() + "/TestApp.xml",
                              Section(3, Page(0, Key(1, "<Label NAME=\"Hold\" COLOR=\"ff00c000\"/>"))));
        ASSERT_NE(store_->set, nullptr);
        CSoftKeyOneAppSetBankMgr bank(CSoftKeyOperationView::kSection, CSoftKeyOperationView::kKeyCount);
        ASSERT_TRUE(bank.LoadSection(CSoftKeyOperationView::kSection, 0));
        ASSERT_TRUE(bank.SelectKey(0));
        ASSERT_TRUE(bank.AddCommand(CCommand::kProtocol, CSoftKeyOperationView::kSection, CCompoundCommand::kAppend));
        ASSERT_TRUE(bank.SetProtocolCommandId(0, 0, u"*/softkeys/Hold"));
        // The unit's touch-screen section takes the set's section, as a load
        // of the command set puts it there.
        manager_.OnWorker([&] {
            CQV2SurfaceSection& keys = surface_.Of(CSoftKeyOperationView::kSection);
            keys.SetAppSetSection(store_->set->GetSection(CSoftKeyOperationView::kSection), 0);
            keys.SelectBank(0, 0);
        });

        ASSERT_NO_FATAL_FAILURE(sim_.Start());
        ASSERT_TRUE(window_->CreateDefault(1));
        window_->SetConnection(sim_.Link());
        sim_.Link()->SendResetBitmaps();
        sim_.Link()->SendInitBitmap();
        window_->SetSendingEnabled(true);
        window_->ShowPage(CLCDWindow::kPageSoftKeys);
        window_->Draw(CQDWindow::kDrawRequested);
    }
    void TearDown() override
    {
        window_->DisconnectAll();
        window_->Close();
        sim_.Stop();
        KyWorkQueue::SetQueue(1, nullptr);
        // The keys let go of their bindings, as the units' teardown has them.
        manager_.OnWorker([&] {
            CQV2SurfaceSection& keys = surface_.Of(CSoftKeyOperationView::kSection);
            keys.UnbindAll(true);
            keys.SetAppSetSection(nullptr, 0);
        });
        SectionPeerFixture::TearDown();
    }
    // Sends the unit's touch message and runs the main queue until P's
    // "Hold" reads `wanted`.
    bool TouchUntil(uint8_t message, int32_t wanted)
    {
        if (!sim_.Unit().SendMessage(message, {kKeyX, kKeyY}))
            return false;
        return WaitUntil(
            [&] {
                main_.ProcessCommands();
                return p_->Index("softkeys", kHoldControl) == wanted;
            },
            std::chrono::milliseconds(kLineMs));
    }

    KyWorkQueue main_{"main", nullptr, 2};
    ModelTest::CurrentSurface surface_{{{CSoftKeyOperationView::kSection}}};
    PublishedStore store_;
    SimUnitLink sim_{1};
    std::shared_ptr<CLCDWindow> window_ = std::make_shared<CLCDWindow>(nullptr);
};

TEST_F(SoftKeyTouchPeerTest, ATouchOfKeyZeroHoldsPsMomentarySwitchUntilItEnds)
{
    CSoftKeyOperationView* page = window_->GetSoftKeyPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Key(0)->GetText(), u"Hold");
    ASSERT_EQ(p_->Index("softkeys", kHoldControl), 0);

    EXPECT_TRUE(TouchUntil(CLCDWindow::kTouchDown, 1)) << "P's Hold never went on";
    EXPECT_EQ(page->Key(0)->GetState(), CQDButton::kPressed);
    EXPECT_TRUE(TouchUntil(CLCDWindow::kTouchUp, 0)) << "P's Hold never went off again";
    EXPECT_EQ(page->Key(0)->GetState(), CQDButton::kNormal);
}

}  // namespace
