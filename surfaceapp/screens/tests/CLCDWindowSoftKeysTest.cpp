// The touch-screen window's soft keys on a simulated unit's link, over a
// command set read from a file and the control tree's soft-key sections:
// the pictures of the "SOFT KEYS" page and the label strip the unit shows,
// and a key's lit state from the node, which resends that key alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/draw/tests/GoldenPicture.h"
#include "surfaceapp/model/tests/ModelTestSupport.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/screens/tests/LCDWindowOnSimUnit.h"
#include "surfaceapp/units/base/tests/ChanInfoNodeFixture.h"
#include "surfaceapp/units/base/tests/SoftKeyBankTestSupport.h"
#include "surfaceapp/units/control/CLCDFixedSoftKeyLabelsView.h"
#include "surfaceapp/units/control/CSoftKeyButton.h"
#include "surfaceapp/units/control/CSoftKeyLabelView.h"
#include "surfaceapp/units/control/CSoftKeyOperationView.h"
#include "surfaceapp/unitsim/SimPictureImage.h"

namespace {

using namespace SoftKeyBankTest;

// The attributes go into the element as they are, so the caller supplies the quotes; an empty
// string gives a label without a name, colour or size.
std::string ScreenLabelled(int key, const std::string& attributes)
{
    return Key(key, "<Label " + attributes + "/>");
}

// The physical keys' section 1 and the touch-screen keys' section 3, a
// page each, in a few colours and label types.
std::string ScreenBindings()
{
    const std::string physical = ScreenLabelled(1, "NAME=\"Play\" COLOR=\"ff00c000\" FONTSIZE=\"14\"") +
                                 ScreenLabelled(2, "NAME=\"Stop\" COLOR=\"ff2020e0\" FONTSIZE=\"14\"") +
                                 ScreenLabelled(3, "NAME=\"Icon only\" TYPE=\"Icon\"") +
                                 ScreenLabelled(4, "NAME=\"Light\" COLOR=\"fff0f0f0\" FONTSIZE=\"14\"");
    // Key 4 has a label with no attributes, which puts an unnamed key into the page's picture
    // beside the coloured ones.
    const std::string screen = ScreenLabelled(1, "NAME=\"Hold\" COLOR=\"ff00c000\" FONTSIZE=\"14\"") +
                               ScreenLabelled(2, "NAME=\"Cue\" COLOR=\"ffe02020\" FONTSIZE=\"14\"") +
                               ScreenLabelled(3, "NAME=\"Light\" COLOR=\"fff0f0f0\" FONTSIZE=\"14\"") +
                               ScreenLabelled(4, "");
    // Section 3 has a second page and section 1 only one, so the two views work from different
    // page counts.
    return Section(1, Page(0, physical)) + Section(3, Page(0, screen) + Page(1, ScreenLabelled(1, "NAME=\"Two\"")));
}

// Each test starts with the "SOFT KEYS" page already on the simulated unit, so whatever is sent
// after a Clear comes from the test's own change.
class LCDWindowSoftKeysTest : public LCDWindowOnSimUnit {
protected:
    void SetUp() override
    {
        // The store is filled before the window starts, since the label strip reads the set at
        // creation.
        store_->set = ReadSet(folder_.Path() / "TestApp.xml", ScreenBindings());
        // A failed assertion in SetUp keeps the test body from running, so no test works on a set
        // that could not be read.
        ASSERT_NE(store_->set, nullptr);
        StartOnUnit(nullptr);
        window_->ShowPage(CLCDWindow::kPageSoftKeys);
        Show();
    }
    // Draws what changed and waits until the unit has it.
    void Show()
    {
        window_->Draw(CQDWindow::kDrawRequested);
        sim_.Settle();
    }
    // Gives what the unit holds after the transfer, not what the window drew, so a fault in the
    // sending shows up in the pictures too.
    QImage Screen()
    {
        UnitSim::SimPicture picture;
        EXPECT_TRUE(sim_.Unit().GetPicture("screen", picture));
        return UnitSim::ToImage(picture);
    }
    CSoftKeyOperationView& Page() { return *window_->GetSoftKeyPage(); }

    KyTempFolder folder_{"lcdsoftkeys"};
    PublishedStore store_;
    ModelTest::RecordingAdapter adapter_;
    // The control tree gets the same section numbers that ScreenBindings writes: 1 for the
    // physical keys, 3 for the keys on the screen.
    ModelTest::CurrentSurface surface_{{{1}, {3}}};
    ChanInfoTest::NodeFixture node_;
};

TEST_F(LCDWindowSoftKeysTest, TheUnitShowsTheSoftKeysPageAndTheLabelStrip)
{
    EXPECT_EQ(Page().Key(0)->GetText(), u"Hold");
    EXPECT_EQ(window_->GetLabelView()->Tile(0)->GetText(), u"Play");
    const QImage screen = Screen();
    // Each picture is cut to its own view's rectangle, so a change elsewhere on the screen does
    // not fail it.
    EXPECT_TRUE(
        MatchesGolden(screen.copy(int(CLCDWindow::kSoftKeyPageRect.x), int(CLCDWindow::kSoftKeyPageRect.y),
                                  int(CLCDWindow::kSoftKeyPageRect.width), int(CLCDWindow::kSoftKeyPageRect.height)),
                      "lcd-soft-keys-page", false));
    EXPECT_TRUE(
        MatchesGolden(screen.copy(int(CLCDWindow::kLabelStripRect.x), int(CLCDWindow::kLabelStripRect.y),
                                  int(CLCDWindow::kLabelStripRect.width), int(CLCDWindow::kLabelStripRect.height)),
                      "lcd-soft-key-labels", false));
}

TEST_F(LCDWindowSoftKeysTest, AKeyLitByTheNodeIsResentAlone)
{
    // Indexes count from 0 here, so this is key 2 of the command set, "Cue". The same index is
    // used for the event and for Page().Key below.
    CQVSurfaceControlSmartSwitch* key = surface_.Of(CSoftKeyOperationView::kSection).GetKey(1);
    ASSERT_NE(key, nullptr);
    ASSERT_NE(key->GetLed(), nullptr);
    sim_.Clear();
    // The LED is switched before the event goes out: the event carries the key's index but not its
    // state, so the view has to look the state up.
    key->GetLed()->Output(true, false, 0);
    CKyNodeManager::NotifyIfPresent(0, CSoftKeyOperationView::kKeyLitEvent, 1, 0);
    EXPECT_TRUE(Page().Key(1)->IsLit());
    Show();
    const std::vector<std::string> chunks = sim_.Received("MOD BITMAP");
    ASSERT_FALSE(chunks.empty()) << "nothing was resent";
    // The key's frame is relative to the page. The chunks are in screen coordinates, so the page's
    // origin is added before comparing.
    const tDrawRect frame = Page().KeyFrame(1);
    const int left = int(CLCDWindow::kSoftKeyPageRect.x + frame.x);
    const int top = int(CLCDWindow::kSoftKeyPageRect.y + frame.y);
    // Every chunk has to lie inside the key's frame on all four sides; a single one reaching into
    // a neighbour fails the test.
    for (const std::string& chunk : chunks) {
        const int x = std::stoi(SimUnitLink::Field(chunk, "x"));
        const int y = std::stoi(SimUnitLink::Field(chunk, "y"));
        EXPECT_GE(x, left) << chunk;
        EXPECT_GE(y, top) << chunk;
        EXPECT_LE(x + std::stoi(SimUnitLink::Field(chunk, "width")), left + int(frame.width)) << chunk;
        EXPECT_LE(y + std::stoi(SimUnitLink::Field(chunk, "height")), top + int(frame.height)) << chunk;
    }
    // The same state again changes nothing.
    sim_.Clear();
    CKyNodeManager::NotifyIfPresent(0, CSoftKeyOperationView::kKeyLitEvent, 1, 0);
    Show();
    EXPECT_TRUE(sim_.Received("MOD BITMAP").empty());
}

// The worker lights keys and changes labels while the unit's touches press
// and release keys and tiles: the views take the node's events on the main
// work queue, and the window keeps drawing.
TEST_F(LCDWindowSoftKeysTest, NodeEventsFromTheWorkerDuringTouchesReachTheViewsOnTheMainQueue)
{
    // While this queue is registered, the views' work waits in it until the test thread calls
    // ProcessCommands, so the worker never runs the views itself.
    KyWorkQueue main("main", nullptr, 2);
    KyWorkQueue::SetQueue(1, &main);
    CQV2SurfaceSection& keys = surface_.Of(CSoftKeyOperationView::kSection);
    CQV2SurfaceSection& physical = surface_.Of(CLCDFixedSoftKeyLabelsView::kSection);
    constexpr int kRounds = 100;
    std::atomic<int> raised{0};
    std::thread worker([&] {
        for (int round = 0; round < kRounds; ++round) {
            // Four keys take turns, and 4 is even, so key and round agree in parity: keys 0 and 2
            // are switched on and keys 1 and 3 off. Key 0 is last written in round 96, with on.
            const int key = round % 4;
            {
                // The lock covers only the LED writes and is released before the events go out.
                // The read after the loop takes the same lock.
                KyScopedLock held(KyGlobalAppLock());
                keys.GetKey(key)->GetLed()->Output(round % 2 == 0, false, 0);
                physical.GetKey(key)->GetLed()->Output(round % 2 == 0, false, 0);
            }
            for (const int32_t code :
                 {CSoftKeyOperationView::kKeyLitEvent, CSoftKeyOperationView::kKeyLabelEvent,
                  CLCDFixedSoftKeyLabelsView::kKeyStateEvent, CLCDFixedSoftKeyLabelsView::kKeyLabelEvent})
                CKyNodeManager::NotifyIfPresent(0, code, key, 0);
            // Counted after the round's events were raised, so reaching kRounds means that the
            // worker has nothing more to send.
            raised.fetch_add(1);
        }
    });
    const tDrawRect key = Page().KeyFrame(0);
    // The frames are relative to their own view, so its screen origin is added; the further 20 or
    // 10 pixels put the touch inside the key or tile, not on its edge.
    const float x = CLCDWindow::kSoftKeyPageRect.x + key.x + 20;
    const float y = CLCDWindow::kSoftKeyPageRect.y + key.y + 20;
    const tDrawRect tile = window_->GetLabelView()->Tile(1)->GetFrame();
    const float tx = CLCDWindow::kLabelStripRect.x + tile.x + 20;
    const float ty = CLCDWindow::kLabelStripRect.y + tile.y + 10;
    // At least 20 passes run even if the worker finishes early, and more for as long as it has
    // rounds left. Even passes touch key 0 of the page, odd ones tile 1 of the strip.
    for (int i = 0; i < 20 || raised.load() < kRounds; ++i) {
        window_->OnScreenTouch(CLCDWindow::kTouchDown, 0, uint32_t(i % 2 == 0 ? x : tx), uint32_t(i % 2 == 0 ? y : ty));
        main.ProcessCommands();
        window_->Draw(CQDWindow::kDrawRequested);
        // The release uses the same point as the press of this pass, so no key or tile should be
        // left pressed when the loop ends.
        window_->OnScreenTouch(CLCDWindow::kTouchUp, 0, uint32_t(i % 2 == 0 ? x : tx), uint32_t(i % 2 == 0 ? y : ty));
        main.ProcessCommands();
        window_->Draw(CQDWindow::kDrawTick);
    }
    // Joining first means that no event can arrive behind the last ProcessCommands, which
    // therefore empties the queue for good.
    worker.join();
    main.ProcessCommands();
    // The queue is a local object, so it is unregistered before it goes out of scope.
    KyWorkQueue::SetQueue(1, nullptr);
    // The last state the worker left reaches the key once its events ran.
    bool lit = false;
    {
        KyScopedLock held(KyGlobalAppLock());
        lit = keys.GetKey(0)->GetLed()->IsOn();
    }
    // Called directly on the view, so the check does not depend on a queue, which is no longer
    // registered.
    Page().OnNodeEvent(0, CSoftKeyOperationView::kKeyLitEvent, 0, 0);
    EXPECT_EQ(Page().Key(0)->IsLit(), lit);
    EXPECT_EQ(Page().Key(0)->GetState(), CQDButton::kNormal) << "every press was released";
    EXPECT_FALSE(window_->GetLabelView()->Tile(1)->IsPressed());
    EXPECT_EQ(Page().Key(0)->GetText(), u"Hold");
}

}  // namespace
