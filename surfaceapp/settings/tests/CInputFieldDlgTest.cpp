// The text input dialog: an empty entry gives an empty text, a preset text
// shows in the focused edit, typing and OK give the text, Cancel keeps the
// earlier one.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "surfaceapp/settings/src/CInputFieldDlg.h"
#include "surfaceapp/windows/tests/QtTestApplication.h"

namespace {

using InputFieldDlgTest = ::testing::Test;

// Runs the dialog; while it is open, act runs on it.
int RunDialog(CInputFieldDlg& dialog, const std::function<void()>& act)
{
    QTimer::singleShot(0, &dialog, act);
    return dialog.exec();
}

TEST_F(InputFieldDlgTest, AnEmptyEntryConfirmedGivesAnEmptyText)
{
    CInputFieldDlg dialog(nullptr, "New Custom Shuttle Command", "Enter a name for the new custom shuttle command.");
    const int result = RunDialog(dialog, [&] { QTest::mouseClick(dialog.OkButton(), Qt::LeftButton); });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(dialog.ResultText().isEmpty());
    EXPECT_EQ(dialog.windowTitle(), "New Custom Shuttle Command");
    EXPECT_EQ(dialog.Prompt()->text(), "Enter a name for the new custom shuttle command.");
}

TEST_F(InputFieldDlgTest, APresetTextShowsInTheFocusedEditAndTypingChangesIt)
{
    CInputFieldDlg dialog(nullptr, "Rename", "A new name.");
    dialog.initialText = "Shuttle 1";
    QString shown;
    bool focused = false;
    const int result = RunDialog(dialog, [&] {
        shown = dialog.Edit()->text();
        focused = dialog.focusWidget() == dialog.Edit();
        dialog.Edit()->selectAll();
        QTest::keyClicks(dialog.Edit(), "Scrub");
        QTest::keyClick(dialog.Edit(), Qt::Key_Return);
    });
    EXPECT_EQ(shown, "Shuttle 1");
    EXPECT_TRUE(focused);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(dialog.ResultText(), "Scrub");
}

TEST_F(InputFieldDlgTest, CancelKeepsTheEarlierText)
{
    CInputFieldDlg dialog(nullptr, "Rename", "A new name.");
    RunDialog(dialog, [&] {
        QTest::keyClicks(dialog.Edit(), "First");
        dialog.accept();
    });
    const int result = RunDialog(dialog, [&] {
        QTest::keyClicks(dialog.Edit(), "Second");
        QTest::keyClick(dialog.Edit(), Qt::Key_Escape);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(dialog.ResultText(), "First");
}

}  // namespace
