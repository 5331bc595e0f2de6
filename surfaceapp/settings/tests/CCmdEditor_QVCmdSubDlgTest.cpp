// The internal-action page offscreen over a node manager with one node: the
// actions of the action table, "Recall Layout" listing the focused node's
// layouts, and each choice handed on at once.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "surfaceapp/commandsets/CCommandInternal.h"
#include "surfaceapp/node/CNodeLayouts.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/settings/src/CCmdEditor_QVCmdSubDlg.h"
#include "surfaceapp/windows/tests/QtTestApplication.h"
#include "surfaceapp/windows/tests/WindowPicture.h"

namespace {

using namespace NodeTest;

constexpr int32_t kCollect = 0;
constexpr int32_t kRecall = 2;

class InternalActionPageTest : public ::testing::Test {
protected:
    InternalActionPageTest() : fixture_(CNodeManagerSettings{FakeMakers(journal_, {}), "", nullptr})
    {
        fixture_.Assign(App("ws1", u"TestApp", 11), std::make_shared<AppNodeState>());
        node_ = fixture_.NodeOf(0);
        page_.show();
    }
    ~InternalActionPageTest() override { fixture_.DestroyManager(); }

    void StoreLayout(const std::u16string& name, int32_t slot)
    {
        fixture_.OnWorker([&] { node_->Layouts().StoreLayout(name, slot); });
    }
    // Chooses a row of a combo as the user does, with the keyboard.
    static void Choose(QComboBox* combo, int row)
    {
        combo->setFocus();
        QTest::keyClick(combo, Qt::Key_Home);
        for (int step = 0; step < row; ++step)
            QTest::keyClick(combo, Qt::Key_Down);
    }

    Journal journal_;
    ManagerFixture fixture_;
    CKyNodeQV2* node_ = nullptr;
    int changes_ = 0;
    CCmdEditor_QVCmdSubDlg page_{nullptr, [this] { ++changes_; }};
};

TEST_F(InternalActionPageTest, TheActionsAreTheTablesWithRecallLayoutSelectedAtFirst)
{
    QComboBox* actions = page_.ActionCombo();
    ASSERT_EQ(actions->count(), 4);
    EXPECT_EQ(actions->itemText(0), "Parameter Collect");
    EXPECT_EQ(actions->itemText(3), "Toggle Read/Write All");
    EXPECT_EQ(actions->currentText(), "Recall Layout");
    EXPECT_EQ(page_.ActionPosition(), -1);
    EXPECT_EQ(changes_, 0);
}

TEST_F(InternalActionPageTest, RecallLayoutListsTheNodesLayoutsNumberedAndAnActionWithoutArgumentHidesThem)
{
    StoreLayout(u"Drums", 4);
    Choose(page_.ActionCombo(), kCollect);
    EXPECT_EQ(page_.ActionPosition(), kCollect);
    EXPECT_EQ(page_.ArgumentCount(), 0);
    EXPECT_FALSE(page_.ArgumentCombo()->isVisible());
    EXPECT_FALSE(page_.ArgumentLabel()->isVisible());
    const int afterCollect = changes_;
    EXPECT_GE(afterCollect, 1);

    Choose(page_.ActionCombo(), kRecall);
    EXPECT_EQ(page_.ActionPosition(), kRecall);
    EXPECT_GT(changes_, afterCollect);
    EXPECT_TRUE(page_.ArgumentCombo()->isVisible());
    EXPECT_EQ(page_.ArgumentLabel()->text(), "Layout:");
    QComboBox* layouts = page_.ArgumentCombo();
    ASSERT_EQ(layouts->count(), CNodeLayouts::kSlotCount);
    EXPECT_EQ(layouts->itemText(0), "1") << "a slot without a name shows its number alone";
    EXPECT_EQ(layouts->itemText(4), "5: Drums");
    EXPECT_TRUE(SaveWindowPicture(page_, "command_editor_internal_page.png"));
    EXPECT_EQ(layouts->currentIndex(), 0);
    EXPECT_EQ(page_.ArgumentPosition(), 0);

    const int beforeArgument = changes_;
    Choose(layouts, 4);
    EXPECT_EQ(page_.ArgumentPosition(), 4);
    EXPECT_GT(changes_, beforeArgument);
}

TEST_F(InternalActionPageTest, LoadingShowsTheCommandWithoutHandingItOn)
{
    page_.Load(CCommandInternal::kRecallLayout, 3);
    EXPECT_EQ(page_.ActionPosition(), kRecall);
    EXPECT_EQ(page_.ActionCombo()->currentIndex(), kRecall);
    EXPECT_EQ(page_.ArgumentPosition(), 3);
    EXPECT_EQ(page_.ArgumentCombo()->currentIndex(), 3);

    page_.Load(CCommandInternal::kRecallLayout, CNodeLayouts::kSlotCount + 5);
    EXPECT_EQ(page_.ArgumentPosition(), 0) << "a parameter beyond the list";
    EXPECT_EQ(page_.ArgumentCombo()->currentIndex(), -1);

    page_.Load(CCommandInternal::kParameterPunch, 0);
    EXPECT_EQ(page_.ActionPosition(), 1);
    EXPECT_FALSE(page_.ArgumentCombo()->isVisible());
    EXPECT_EQ(changes_, 0);

    page_.Clear();
    EXPECT_EQ(page_.ActionPosition(), -1);
    EXPECT_EQ(page_.ArgumentPosition(), -1);
    EXPECT_EQ(page_.ActionCombo()->currentIndex(), -1);
    EXPECT_EQ(page_.ArgumentCombo()->count(), 0);
}

TEST_F(InternalActionPageTest, WithoutAFocusedNodeRecallLayoutListsNothing)
{
    fixture_.OnWorker([&] { fixture_.Manager().DeactivateFocusedNode(); });
    page_.SelectAction(kRecall, true);
    EXPECT_EQ(page_.ArgumentCount(), 1);
    EXPECT_EQ(page_.ArgumentCombo()->count(), 0);
    EXPECT_EQ(page_.ArgumentCombo()->currentIndex(), -1);
    EXPECT_EQ(page_.ArgumentPosition(), 0);
}

}  // namespace
