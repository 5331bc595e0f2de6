// The "Layouts" page offscreen over the node of this process attached to P
// ("mixer50.json"): a layout stored into an unused slot is named by its date
// and keeps that name when stored again, a double click on its number or
// its current mark recalls it so that fader 0 moves the stored track of P
// again, a name typed in place is renamed at the node and kept in P's
// surface data (Escape keeps the old one), a rebuild ends a rename without
// renaming, and "Cancel" in the clear-all question clears nothing. Needs the
// test namespace's DNS-SD daemon.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <regex>
#include <string>
#include <thread>

#include "platform/KyText.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CNodeLayouts.h"
#include "surfaceapp/settings/CTabDialogLayouts.h"
#include "surfaceapp/settings/src/CLayoutListCtrl.h"
#include "surfaceapp/settings/tests/peers/PagePeerFixture.h"
#include "surfaceapp/windows/tests/WindowPicture.h"

namespace {

using namespace NodeTest;

constexpr int kSlot = 2;
constexpr int kNumberColumn = 0;
constexpr int kCurrentColumn = 2;

class LayoutsPagePeerTest : public PagePeerFixture {
protected:
    void SetUp() override
    {
        PagePeerFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(ShowPage(page_, page_.List(), CNodeLayouts::kSlotCount))
            << "the node's layouts never reached the list";
    }
    void TearDown() override
    {
        page_.hide();
        PagePeerFixture::TearDown();
    }
    QString Cell(int row, int column) { return CellOf(page_.List(), row, column); }
    QPoint CellPoint(int row, int column) { return PointOf(page_.List(), row, column); }
    void Click(int row, int column)
    {
        QTest::mouseClick(page_.List()->viewport(), Qt::LeftButton, {}, CellPoint(row, column));
    }
    void DoubleClick(int row, int column)
    {
        Click(row, column);
        QTest::mouseDClick(page_.List()->viewport(), Qt::LeftButton, {}, CellPoint(row, column));
    }
    // The node's name of the slot, on the worker.
    std::string NodeName(int slot)
    {
        tString name;
        manager_.OnWorker([&] { node_->Layouts().GetLayout(slot, name); });
        return KyNarrowString(name);
    }
    // Waits for the worker's events to reach the page.
    void Settle()
    {
        manager_.OnWorker([] {});
        Pump();
    }
    void Pin(int32_t channel, int32_t strip)
    {
        manager_.OnWorker([&] { node_->Banking().PinStrip(channel, strip, 0); });
        Settle();
    }
    void Unpin(int32_t channel)
    {
        manager_.OnWorker([&] { node_->Banking().UnpinStrip(channel); });
        Settle();
    }
    // Types a new name into the editor of a double click on the slot's name.
    QLineEdit* TypeName(int slot, const QString& text)
    {
        DoubleClick(slot, CLayoutListCtrl::kNameColumn);
        QLineEdit* editor = page_.LayoutList()->Editor();
        if (editor == nullptr)
            return nullptr;
        editor->selectAll();
        QTest::keyClicks(editor, text);
        return editor;
    }

    // The size of the surface data P fetches from the node.
    size_t KeptSize()
    {
        const std::string kept = p_->Command("keepdata 0");
        const size_t at = kept.find("\"size\":");
        return at == std::string::npos ? 0 : size_t(std::stoul(kept.substr(at + 7)));
    }

    int answer_ = 0;
    int asked_ = 0;
    CTabDialogLayouts page_{[this] {
        ++asked_;
        return answer_;
    }};
};

TEST_F(LayoutsPagePeerTest, AStoredLayoutIsNamedByItsDateAndRecalledByADoubleClickOnItsNumber)
{
    EXPECT_EQ(Cell(kSlot, 0), QString::number(kSlot + 1));
    EXPECT_EQ(Cell(kSlot, 1), "<unused>");
    EXPECT_FALSE(page_.StoreButton()->isEnabled()) << "no selection";
    Pin(0, 4);
    ASSERT_EQ(StripOnChannel(0), 4);

    Click(kSlot, kNumberColumn);
    ASSERT_TRUE(page_.StoreButton()->isEnabled());
    EXPECT_FALSE(page_.ClearButton()->isEnabled()) << "nothing stored to clear";
    QTest::mouseClick(page_.StoreButton(), Qt::LeftButton);
    Settle();
    const std::string stored = NodeName(kSlot);
    EXPECT_TRUE(std::regex_match(stored, std::regex(R"(^Layout created on \w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4}$)")))
        << stored;
    EXPECT_EQ(Cell(kSlot, 1).toStdString(), stored);
    EXPECT_EQ(Cell(kSlot, kCurrentColumn), "*");
    EXPECT_EQ(Cell(kSlot + 1, kCurrentColumn), " ");
    EXPECT_TRUE(page_.ClearButton()->isEnabled());

    // Stored again, a second later or not, it keeps its name.
    page_.SetClock([] { return std::time(nullptr) + 3600; });
    QTest::mouseClick(page_.StoreButton(), Qt::LeftButton);
    Settle();
    EXPECT_EQ(NodeName(kSlot), stored);

    Unpin(0);
    ASSERT_EQ(StripOnChannel(0), 0);
    DoubleClick(kSlot, kNumberColumn);
    EXPECT_EQ(page_.LayoutList()->Editor(), nullptr) << "a double click on the number renames nothing";
    EXPECT_TRUE(ProcessEventsUntil([&] {
        Settle();
        return StripOnChannel(0) == 4;
    })) << "the layout was never recalled";
    EXPECT_TRUE(FaderMovesTrack(0, 5)) << "fader 0 never moved P's stored track";

    Unpin(0);
    DoubleClick(kSlot, kCurrentColumn);
    EXPECT_TRUE(ProcessEventsUntil([&] {
        Settle();
        return StripOnChannel(0) == 4;
    })) << "a double click on \"Current\" never recalled";
    EXPECT_TRUE(SaveWindowPicture(page_, "LayoutsTab.png"));
}

TEST_F(LayoutsPagePeerTest, ANameTypedInPlaceIsRenamedAtTheNodeAndInPsSurfaceDataEscapeKeepsTheOld)
{
    Click(kSlot, kNumberColumn);
    QTest::mouseClick(page_.StoreButton(), Qt::LeftButton);
    Settle();
    const std::string stored = NodeName(kSlot);
    ASSERT_NE(stored, "");
    const size_t keptBefore = KeptSize();
    ASSERT_GT(keptBefore, 0u);

    QLineEdit* editor = TypeName(kSlot, "Drums");
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(page_.LayoutList()->Editor(), nullptr);
    Settle();
    EXPECT_EQ(NodeName(kSlot), "Drums");
    EXPECT_EQ(Cell(kSlot, 1), "Drums");
    // P's surface data: the document with the new name instead of the old.
    const std::string kept = p_->Command("keepdata 0");
    EXPECT_NE(kept.find("\"status\":0"), std::string::npos) << kept;
    EXPECT_NE(kept.find("\"size\":" + std::to_string(keptBefore + 5 - stored.size()) + ","), std::string::npos)
        << kept << " after " << keptBefore;

    editor = TypeName(kSlot, "Never");
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(NodeName(kSlot), "Drums");
    EXPECT_EQ(Cell(kSlot, 1), "Drums");

    // A click elsewhere ends the edit with the new name.
    editor = TypeName(kSlot, "Bass");
    ASSERT_NE(editor, nullptr);
    Click(kSlot + 3, kNumberColumn);
    Settle();
    EXPECT_EQ(NodeName(kSlot), "Bass");

    // An unused slot is named by no rename.
    editor = TypeName(kSlot + 1, "Ghost");
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    EXPECT_EQ(NodeName(kSlot + 1), "");
    EXPECT_EQ(Cell(kSlot + 1, 1), "<unused>");
}

TEST_F(LayoutsPagePeerTest, ARebuildDuringARenameEndsItUnrenamedAndCancelClearsNothing)
{
    Click(kSlot, kNumberColumn);
    QTest::mouseClick(page_.StoreButton(), Qt::LeftButton);
    Settle();
    const std::string stored = NodeName(kSlot);
    ASSERT_NE(stored, "");

    QLineEdit* editor = TypeName(kSlot, "Lost");
    ASSERT_NE(editor, nullptr);
    std::thread([this] { manager_.Manager().Notify(0, 48, 0, 0); }).join();
    Pump();
    EXPECT_EQ(page_.LayoutList()->Editor(), nullptr) << "the rebuild ended the rename";
    Settle();
    EXPECT_EQ(NodeName(kSlot), stored);

    answer_ = 0;
    QTest::mouseClick(page_.ClearAllButton(), Qt::LeftButton);
    EXPECT_EQ(asked_, 1);
    Settle();
    EXPECT_EQ(NodeName(kSlot), stored) << "\"Cancel\" cleared a layout";
    answer_ = CLayoutsPresenter::kContinue;
    QTest::mouseClick(page_.ClearAllButton(), Qt::LeftButton);
    EXPECT_EQ(asked_, 2);
    EXPECT_TRUE(ProcessEventsUntil([&] {
        Settle();
        return NodeName(kSlot).empty() && Cell(kSlot, 1) == "<unused>";
    }));
}

}  // namespace
