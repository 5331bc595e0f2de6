// The page-switch page offscreen: the section and action the user chooses
// are handed on once per change, the page field shows for "Jump To Page"
// only and corrects what is typed into it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <vector>

#include "surfaceapp/settings/src/CCmdEditor_BankSubDlg.h"
#include "surfaceapp/windows/tests/QtTestApplication.h"
#include "surfaceapp/windows/tests/WindowPicture.h"

namespace {

// The page shown, with what each of its calls saw.
class PageSwitchPageTest : public ::testing::Test {
protected:
    PageSwitchPageTest()
        : page_(nullptr, {[this](int32_t what) {
                              changes_.push_back({what, page_.SectionCode(), page_.Action()});
                          },
                          [this] { pages_.push_back(page_.Page()); }})
    {
        page_.show();
    }
    struct Change {
        int32_t what;
        int32_t section;
        int32_t action;
        bool operator==(const Change&) const = default;
    };
    // Pastes over the field's text, one edit of the whole text.
    void PastePage(const char* text)
    {
        QApplication::clipboard()->setText(text);
        page_.PageField()->selectAll();
        QTest::keyClick(page_.PageField(), Qt::Key_V, Qt::ControlModifier);
    }

    CCmdEditor_BankSubDlg page_;
    std::vector<Change> changes_;
    std::vector<int32_t> pages_;
};

TEST_F(PageSwitchPageTest, SurfaceTouchscreenSurfaceHandsOnEachChangeOfSection)
{
    EXPECT_EQ(page_.SectionCode(), 1);
    QTest::keyClick(page_.SectionCombo(), Qt::Key_Down);
    EXPECT_EQ(page_.SectionCode(), 3);
    QTest::keyClick(page_.SectionCombo(), Qt::Key_Up);
    EXPECT_EQ(page_.SectionCode(), 1);
    QTest::keyClick(page_.SectionCombo(), Qt::Key_Up);
    const std::vector<Change> expected{{1, 3, 0}, {1, 1, 0}};
    EXPECT_EQ(changes_, expected) << "choosing the section shown again changes nothing";
    page_.SetSection(7);
    EXPECT_EQ(page_.SectionCode(), 1) << "an unknown code is the surface";
    page_.SetSection(3);
    EXPECT_EQ(page_.SectionCombo()->currentText(), "Touchscreen");
    EXPECT_EQ(changes_.size(), 2U) << "what the editor loads is not handed back";
}

TEST_F(PageSwitchPageTest, ThePageFieldShowsForJumpToPageOnly)
{
    EXPECT_FALSE(page_.PageField()->isVisible());
    EXPECT_EQ(page_.PageField()->text(), "1");
    page_.ActionCombo()->setFocus();
    QTest::keyClick(page_.ActionCombo(), Qt::Key_End);
    EXPECT_EQ(page_.Action(), 2);
    EXPECT_TRUE(page_.PageField()->isVisible());
    EXPECT_TRUE(page_.PageLabel()->isVisible());
    EXPECT_TRUE(SaveWindowPicture(page_, "command_editor_page_switch_page.png"));
    QTest::keyClick(page_.ActionCombo(), Qt::Key_Home);
    EXPECT_EQ(page_.Action(), 0);
    EXPECT_FALSE(page_.PageField()->isVisible());
    const std::vector<Change> expected{{2, 1, 2}, {2, 1, 0}};
    EXPECT_EQ(changes_, expected);
}

TEST_F(PageSwitchPageTest, TypedPagesCountFromOneAndAreCorrected)
{
    page_.SetAction(2);
    struct Case {
        const char* typed;
        int32_t page;
        const char* shown;
    };
    const Case cases[] = {
        {"12", 11, "12"},
        {"0", 0, "1"},
        {"007", 6, "7"},
        {"99999999999", INT32_MAX - 1, "2147483647"},
    };
    for (const Case& c : cases) {
        pages_.clear();
        PastePage(c.typed);
        EXPECT_EQ(page_.Page(), c.page) << c.typed;
        EXPECT_EQ(page_.PageField()->text(), c.shown) << c.typed;
        ASSERT_FALSE(pages_.empty()) << c.typed;
        EXPECT_EQ(pages_.back(), c.page) << c.typed;
    }
    page_.PageField()->selectAll();
    QTest::keyClick(page_.PageField(), Qt::Key_Backspace);
    EXPECT_EQ(page_.PageField()->text(), "1") << "an empty field reads as 1";
    EXPECT_EQ(page_.Page(), 0);
    QTest::keyClick(page_.PageField(), Qt::Key_0);
    EXPECT_EQ(page_.PageField()->text(), "10") << "each typed character is read at once";
    EXPECT_EQ(page_.Page(), 9);
    EXPECT_TRUE(changes_.empty()) << "a page edit does not store through the summary";
}

TEST_F(PageSwitchPageTest, ResetAndLoadingSetTheValuesWithoutHandingThemOn)
{
    page_.SetSection(3);
    page_.SetAction(2);
    page_.SetPage(-4);
    EXPECT_EQ(page_.Page(), 0);
    EXPECT_EQ(page_.PageField()->text(), "1");
    page_.SetPage(6);
    EXPECT_EQ(page_.PageField()->text(), "7");
    page_.Reset();
    EXPECT_EQ(page_.SectionCode(), 1);
    EXPECT_EQ(page_.Action(), 0);
    EXPECT_EQ(page_.Page(), 0);
    EXPECT_EQ(page_.ActionCombo()->currentText(), "Next Page");
    EXPECT_FALSE(page_.PageField()->isVisible());
    EXPECT_TRUE(changes_.empty());
    EXPECT_TRUE(pages_.empty());
}

}  // namespace
