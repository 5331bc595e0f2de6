// The keystroke page offscreen: typed text, the "Insert Special" list and
// the toggles each hand the keystroke to the editor at once; Tab, Enter and
// Esc stay in the text field.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

#include "surfaceapp/settings/src/CCmdEditor_KeyCmdSubDlg.h"
#include "surfaceapp/settings/src/CCmdEditor_KeyCmdSubDlgEditCtl.h"
#include "surfaceapp/windows/tests/QtTestApplication.h"
#include "surfaceapp/windows/tests/WindowPicture.h"

namespace {

// The page inside a dialog with a default OK button and a second field,
// recording the keystroke each change hands over.
class KeystrokePageTest : public ::testing::Test {
protected:
    KeystrokePageTest()
    {
        auto* layout = new QVBoxLayout(&dialog_);
        page_ = new CCmdEditor_KeyCmdSubDlg(&dialog_, [this] { stored_.push_back(page_->Value()); });
        layout->addWidget(page_);
        other_ = new QLineEdit(&dialog_);
        layout->addWidget(other_);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog_);
        buttons->button(QDialogButtonBox::Ok)->setDefault(true);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog_, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog_, &QDialog::reject);
        layout->addWidget(buttons);
        dialog_.show();
        dialog_.activateWindow();
        page_->Edit()->setFocus();
    }

    // Opens the drop-down and chooses a row with the keyboard.
    void ChooseSpecial(int row)
    {
        QComboBox* list = page_->InsertSpecial();
        list->showPopup();
        list->view()->setCurrentIndex(list->model()->index(row, 0));
        QTest::keyClick(list->view(), Qt::Key_Return);
    }

    QDialog dialog_;
    CCmdEditor_KeyCmdSubDlg* page_ = nullptr;
    QLineEdit* other_ = nullptr;
    std::vector<CCmdEditor_KeyCmdSubDlg::Keystroke> stored_;
};

TEST_F(KeystrokePageTest, EachTypedCharacterIsStoredWithTheFieldsText)
{
    QTest::keyClicks(page_->Edit(), "ab");
    ASSERT_EQ(stored_.size(), 2U);
    EXPECT_EQ(stored_[0].text, "a");
    EXPECT_EQ(stored_[1].text, "ab");
    QTest::keyClick(page_->Edit(), Qt::Key_Backspace);
    ASSERT_EQ(stored_.size(), 3U);
    EXPECT_EQ(stored_.back().text, "a");
}

TEST_F(KeystrokePageTest, ASpecialKeyIsAppendedAndTheListShowsInsertSpecialAgain)
{
    QComboBox* list = page_->InsertSpecial();
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentText(), "Insert Special");
    QTest::keyClicks(page_->Edit(), "x");
    ChooseSpecial(7);
    EXPECT_EQ(page_->Value().text, "x\\f0") << "Function Key";
    ChooseSpecial(0);
    EXPECT_EQ(page_->Value().text, "x\\f0\\\\") << "the backslash row appends two";
    EXPECT_TRUE(SaveWindowPicture(dialog_, "command_editor_keystroke_page.png"));
    EXPECT_EQ(stored_.back().text, "x\\f0\\\\");
    EXPECT_EQ(stored_.size(), 3U);
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentText(), "Insert Special");
    list->showPopup();
    EXPECT_EQ(list->count(), 26) << "the rows fill in when the list opens";
    EXPECT_EQ(list->currentIndex(), 0);
    list->hidePopup();
}

TEST_F(KeystrokePageTest, ATogglesStateIsItsModifierAndIsStoredAtOnce)
{
    QTest::mouseClick(page_->Toggle(0), Qt::LeftButton);
    QTest::mouseClick(page_->Toggle(3), Qt::LeftButton);
    ASSERT_EQ(stored_.size(), 2U);
    EXPECT_TRUE(stored_.back().ctl);
    EXPECT_FALSE(stored_.back().shift);
    EXPECT_FALSE(stored_.back().alt);
    EXPECT_TRUE(stored_.back().cmd);
    QTest::mouseClick(page_->Toggle(0), Qt::LeftButton);
    EXPECT_FALSE(stored_.back().ctl);
    page_->Load({"q", false, true, true, false});
    EXPECT_EQ(stored_.size(), 3U) << "loading stores nothing";
    EXPECT_TRUE(page_->Toggle(1)->isChecked());
    EXPECT_TRUE(page_->Toggle(2)->isChecked());
    page_->Clear();
    const CCmdEditor_KeyCmdSubDlg::Keystroke cleared = page_->Value();
    EXPECT_TRUE(cleared.text.isEmpty());
    EXPECT_FALSE(cleared.ctl || cleared.shift || cleared.alt || cleared.cmd);
}

TEST_F(KeystrokePageTest, TabEnterAndEscStayInTheField)
{
    ASSERT_EQ(dialog_.focusWidget(), page_->Edit());
    QTest::keyClicks(page_->Edit(), "a");
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(page_->Edit(), key);
        EXPECT_EQ(dialog_.focusWidget(), page_->Edit()) << key;
        EXPECT_TRUE(dialog_.isVisible()) << key;
        EXPECT_EQ(dialog_.result(), 0) << key;
    }
    EXPECT_EQ(page_->Value().text, "a");
    QTest::keyClick(other_, Qt::Key_Escape);
    EXPECT_FALSE(dialog_.isVisible()) << "Esc elsewhere still closes the window";
}

}  // namespace
