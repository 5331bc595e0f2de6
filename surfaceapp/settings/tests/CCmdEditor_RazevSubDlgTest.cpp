// The protocol page offscreen over the switch hierarchy of a real node: the
// three lists, a stored path shown on all levels, children without switches
// left out, the splitter's limit, and a hierarchy rebuilt by the node's
// worker while the page shows.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTest>

#include "client/KyControlBrowser.h"
#include "platform/KyProcess.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/sections/CHierarchyNode.h"
#include "surfaceapp/settings/src/CCmdEditor_RazevSubDlg.h"
#include "surfaceapp/windows/tests/QtTestApplication.h"
#include "surfaceapp/windows/tests/WindowPicture.h"

namespace {

using namespace NodeTest;

// A leaf that stands for a switch of the application.
CHierarchyNode SwitchLeaf(const char16_t* name, const std::u16string& id)
{
    return CHierarchyNode(name, id, std::make_shared<KyControlBrowser>(), 0);
}

// A control that reads as a wheel-like (known) switch.
class WheelLikeControl : public KyControlBrowser {
public:
    tERR GetAttributeUint32Int32(uint32_t id, int32_t& value, bool, bool) override
    {
        if (id != CHierarchyNode::kKnownSwitchAttribute)
            return 5;
        value = 1;
        return 0;
    }
};

// Switches
//   Mixer: Channels {Mute 1, Solo 1}, Plain (no switch), Jog (wheel-like), Master
//   Transport: Play
//   Wheels: Shuttle (wheel-like)
void BuildMixer(CHierarchyNode& root)
{
    CHierarchyNode* mixer = root.AddChild(CHierarchyNode(u"Mixer"));
    CHierarchyNode* channels = mixer->AddChild(CHierarchyNode(u"Channels"));
    channels->AddChild(SwitchLeaf(u"Mute 1", u"App/Mixer/Mute1"));
    channels->AddChild(SwitchLeaf(u"Solo 1", u"App/Mixer/Solo1"));
    mixer->AddChild(CHierarchyNode(u"Plain"));
    mixer->AddChild(CHierarchyNode(u"Jog", u"App/Mixer/Jog", std::make_shared<WheelLikeControl>(), 0));
    mixer->AddChild(SwitchLeaf(u"Master", u"App/Mixer/Master"));
    root.AddChild(CHierarchyNode(u"Transport"))->AddChild(SwitchLeaf(u"Play", u"App/Transport/Play"));
    root.AddChild(CHierarchyNode(u"Wheels"))
        ->AddChild(CHierarchyNode(u"Shuttle", u"App/Wheels/Shuttle", std::make_shared<WheelLikeControl>(), 0));
}

QStringList Rows(const QListWidget& list)
{
    QStringList rows;
    for (int row = 0; row < list.count(); ++row)
        rows << list.item(row)->text();
    return rows;
}

class ProtocolPageTest : public ::testing::Test {
protected:
    ProtocolPageTest() : fixture_(CNodeManagerSettings{FakeMakers(journal_, {}), "", nullptr})
    {
        main_.SetOwnerThreadId(KyGetCurrentThreadId());
        KyWorkQueue::SetQueue(1, &main_);
        fixture_.Assign(App("ws1", u"TestApp", 12), std::make_shared<AppNodeState>());
        node_ = fixture_.NodeOf(0);
        fixture_.OnWorker([this] {
            KyScopedLock held(KyGlobalAppLock());
            BuildMixer(node_->SwitchHierarchy());
        });
        page_ = std::make_unique<CCmdEditor_RazevSubDlg>(nullptr, [this] { stored_.push_back(Path()); });
        page_->resize(500, 200);
        page_->show();
    }
    ~ProtocolPageTest() override
    {
        page_.reset();
        fixture_.DestroyManager();
        KyWorkQueue::SetQueue(1, nullptr);
    }
    std::u16string Path() const { return page_->Assistant().SelectedPath(); }
    void Click(int level, int row)
    {
        QListWidget* list = page_->List(level);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }

    Journal journal_;
    ManagerFixture fixture_;
    KyWorkQueue main_{"main thr work queue", nullptr, -1};
    CKyNodeQV2* node_ = nullptr;
    std::unique_ptr<CCmdEditor_RazevSubDlg> page_;
    std::vector<std::u16string> stored_;
};

TEST_F(ProtocolPageTest, AFirstLevelNodeListsItsSwitchChildrenAndIsStored)
{
    page_->Reset();
    EXPECT_EQ(Rows(*page_->List(0)), (QStringList{"Mixer", "Transport"}));
    EXPECT_EQ(page_->List(0)->currentRow(), -1);
    Click(0, 0);
    EXPECT_EQ(Rows(*page_->List(1)), (QStringList{"Channels", "Master"})) << "Plain and Jog lead to no key's switch";
    EXPECT_EQ(page_->List(2)->count(), 0);
    ASSERT_EQ(stored_.size(), 1U);
    EXPECT_EQ(stored_[0], u"/Mixer");
    Click(1, 1);
    EXPECT_EQ(stored_.back(), u"*/Mixer/Master") << "the position counts switch children only";
    Click(1, 0);
    EXPECT_EQ(Rows(*page_->List(2)), (QStringList{"Mute 1", "Solo 1"}));
    Click(2, 1);
    EXPECT_EQ(stored_.back(), u"*/Mixer/Solo1");
    EXPECT_EQ(page_->Assistant().Depth(), 3);
    EXPECT_TRUE(SaveWindowPicture(*page_, "command_editor_protocol_page.png"));
}

TEST_F(ProtocolPageTest, AStoredPathIsShownOnAllLevelsWithoutBeingStored)
{
    page_->LoadCommand(u"*/Mixer/Solo1");
    EXPECT_EQ(page_->List(0)->currentItem()->text(), "Mixer");
    EXPECT_EQ(page_->List(1)->currentItem()->text(), "Channels");
    EXPECT_EQ(page_->List(2)->currentItem()->text(), "Solo 1");
    EXPECT_EQ(Path(), u"*/Mixer/Solo1");

    page_->LoadCommand(u"/Mixer");
    EXPECT_EQ(page_->List(0)->currentItem()->text(), "Mixer");
    EXPECT_EQ(Rows(*page_->List(1)), (QStringList{"Channels", "Master"}));
    EXPECT_EQ(page_->List(1)->currentRow(), -1);
    EXPECT_EQ(page_->List(2)->count(), 0);

    page_->LoadCommand(u"*/Gone");
    for (int level = 0; level < 3; ++level)
        EXPECT_EQ(page_->List(level)->count(), 0) << level;

    page_->LoadCommand(u"");
    EXPECT_EQ(Rows(*page_->List(0)), (QStringList{"Mixer", "Transport"})) << "a new command";
    EXPECT_TRUE(stored_.empty());
}

TEST_F(ProtocolPageTest, DraggingTheFirstBarStopsWhereTheSecondListWouldBeNarrowerThan36Pixels)
{
    QSplitterHandle* bar = page_->Splitter()->handle(1);
    const QPoint grip(bar->width() / 2, bar->height() / 2);
    QTest::mousePress(bar, Qt::LeftButton, {}, grip);
    QTest::mouseMove(bar, grip + QPoint(60, 0));
    EXPECT_EQ(page_->List(0)->width() + page_->List(1)->width(), 2 * 162) << "the pair shares what it had";
    QTest::mouseMove(bar, grip + QPoint(400, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, grip + QPoint(400, 0));
    EXPECT_EQ(page_->List(1)->width(), CCmdEditor_RazevSubDlg::kMinimumListWidth);
    EXPECT_EQ(page_->List(0)->width(), 2 * 162 - CCmdEditor_RazevSubDlg::kMinimumListWidth);
    EXPECT_EQ(page_->List(2)->width(), 162) << "the third list is not pushed";

    QSplitterHandle* second = page_->Splitter()->handle(2);
    QTest::mousePress(second, Qt::LeftButton, {}, grip);
    QTest::mouseMove(second, grip - QPoint(400, 0));
    QTest::mouseRelease(second, Qt::LeftButton, {}, grip - QPoint(400, 0));
    EXPECT_EQ(page_->List(1)->width(), CCmdEditor_RazevSubDlg::kMinimumListWidth) << "at its limit already";
    EXPECT_EQ(page_->List(0)->width(), 2 * 162 - CCmdEditor_RazevSubDlg::kMinimumListWidth)
        << "the first list is not pushed";
}

TEST_F(ProtocolPageTest, TheListsStayAtLeast36PixelsAndTheThirdTakesAWiderPage)
{
    page_->Splitter()->setSizes({2000, 1, 1});
    const QList<int> sizes = page_->Splitter()->sizes();
    EXPECT_GE(sizes[1], CCmdEditor_RazevSubDlg::kMinimumListWidth);
    EXPECT_GE(sizes[2], CCmdEditor_RazevSubDlg::kMinimumListWidth);
    page_->Splitter()->setSizes({162, 162, 162});
    const int third = page_->List(2)->width();
    const int first = page_->List(0)->width();
    page_->resize(page_->width() + 120, page_->height());
    EXPECT_EQ(page_->List(2)->width(), third + 120);
    EXPECT_EQ(page_->List(0)->width(), first);
}

TEST_F(ProtocolPageTest, AHierarchyRebuiltByTheWorkerIsReadAgainNotThroughTheOldNodes)
{
    page_->LoadCommand(u"*/Mixer/Solo1");
    fixture_.OnWorker([this] {
        KyScopedLock held(KyGlobalAppLock());
        CHierarchyNode& root = node_->SwitchHierarchy();
        root.Clear();
        root.AddChild(CHierarchyNode(u"Mixer"))->AddChild(SwitchLeaf(u"Solo 1", u"App/Mixer/Solo1"));
        node_->Notify(-1, CKyNodeManager::kSoftKeysChanged, 0, 0);
    });
    main_.ProcessCommands();
    EXPECT_EQ(Rows(*page_->List(0)), (QStringList{"Mixer"}));
    EXPECT_EQ(Rows(*page_->List(1)), (QStringList{"Solo 1"}));
    EXPECT_EQ(page_->List(1)->currentItem()->text(), "Solo 1");
    EXPECT_EQ(page_->List(2)->count(), 0);
    page_->Reset();
    Click(0, 0);
    ASSERT_EQ(stored_.size(), 1U);
    EXPECT_EQ(stored_.back(), u"/Mixer");
    EXPECT_EQ(Rows(*page_->List(1)), (QStringList{"Solo 1"}));
}

}  // namespace
