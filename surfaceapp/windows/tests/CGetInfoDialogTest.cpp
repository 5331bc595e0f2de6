// The get-info dialog offscreen: caption, read-only text with its line
// ends, at most 512 characters kept without halving one, modal, OK closes
// it accepted, and its picture (GetInfoDialog.png).
#include "surfaceapp/windows/CGetInfoDialog.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <string>

#include "surfaceapp/windows/tests/QtTestApplication.h"
#include "surfaceapp/windows/tests/WindowPicture.h"

namespace {

// Three line ends and none after the last line, which makes the four blocks counted below.
const std::string kUnitInfo = "Protocol:  1.4\r\nFirmware:  2.1.7\r\nPCB Rev:  3\r\nID:  00:0a:35:01:02:03";

TEST(GetInfoDialogTest, CaptionAndReadOnlyLines)
{
    CGetInfoDialog dialog("Mix Unit 1", kUnitInfo);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Mix Unit 1");
    EXPECT_TRUE(dialog.isModal());
    EXPECT_TRUE(dialog.TextEdit()->isReadOnly());
    // Text() returns the "\r\n" line ends as given, while the editor's own plain text has "\n";
    // hence the two comparisons.
    EXPECT_EQ(dialog.Text().toStdString(), kUnitInfo);
    EXPECT_EQ(dialog.TextEdit()->document()->blockCount(), 4);
    EXPECT_EQ(dialog.TextEdit()->toPlainText().toStdString(),
              "Protocol:  1.4\nFirmware:  2.1.7\nPCB Rev:  3\nID:  00:0a:35:01:02:03");
}

TEST(GetInfoDialogTest, KeepsAtMost512Characters)
{
    // Filler that makes the next character the 512th, so it must be kept and the "b" after it
    // dropped. The four-byte character takes two UTF-16 units, giving a kept QString of 513 units:
    // the limit counts neither bytes nor units.
    const std::string a511(511, 'a');
    const struct {
        std::string text;
        std::string kept;
    } cases[] = {
        {"", ""},
        {std::string(512, 'x'), std::string(512, 'x')},
        {std::string(513, 'x'), std::string(512, 'x')},
        {std::string(4000, 'x'), std::string(512, 'x')},
        // Characters, not bytes: two-byte and four-byte ones are kept whole.
        {a511 + "\xC3\xA9" + "b", a511 + "\xC3\xA9"},
        {a511 + "\xF0\x9F\x8E\xB9" + "b", a511 + "\xF0\x9F\x8E\xB9"},
        {std::string(600, 'x').replace(0, 2, "\r\n"), "\r\n" + std::string(510, 'x')},
    };
    // In the last row "\r\n" counts as two characters, leaving room for 510 of the 598 that
    // follow. Each text is also passed through a dialog, which must keep the same part as
    // KeptText.
    for (const auto& c : cases) {
        EXPECT_EQ(CGetInfoDialog::KeptText(c.text).toStdString(), c.kept) << c.text.size();
        CGetInfoDialog dialog("Caption", c.text);
        EXPECT_EQ(dialog.Text().toStdString(), c.kept);
    }
}

TEST(GetInfoDialogTest, OkClosesItAccepted)
{
    CGetInfoDialog dialog("Mix Unit 1", kUnitInfo);
    dialog.show();
    // The dialog has to be up first, or the hidden state checked after the click would prove
    // nothing.
    ASSERT_TRUE(ProcessEventsUntil([&] { return dialog.isVisible(); }));
    EXPECT_TRUE(dialog.OkButton()->isDefault());
    EXPECT_TRUE(SaveWindowPicture(dialog, "GetInfoDialog.png"));
    dialog.OkButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
