// The "Repeat" dialog over a soft key's real command-set entry, offscreen:
// the mode and numbers a stored repeat opens with, the fields that correct
// what is typed, what OK writes, and that the saved file holds it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/config/CFileFormatXML.h"
#include "surfaceapp/model/CQVAppSet.h"
#include "surfaceapp/model/CQVAppSetBank.h"
#include "surfaceapp/model/CQVAppSetControlEntry.h"
#include "surfaceapp/model/CQVAppSetSection.h"
#include "surfaceapp/settings/presenters/CKeyRepeatStore.h"
#include "surfaceapp/settings/src/CCmdEditor_RepeatDlg.h"
#include "surfaceapp/windows/tests/QtTestApplication.h"
#include "surfaceapp/windows/tests/WindowPicture.h"

namespace {

using Dialog = CCmdEditor_RepeatDlg;

// Runs the dialog; while it is open, act runs on it and closes it.
int RunRepeatDialog(Dialog& dialog, const std::function<void()>& act)
{
    // The zero-delay timer cannot fire until exec() runs its event loop, so act meets a dialog
    // that is already open. act has to end in accept() or reject(), otherwise exec() does not
    // return. With the dialog as the timer's context, act is dropped if the dialog is destroyed
    // first.
    QTimer::singleShot(0, &dialog, act);
    return dialog.exec();
}

// period and delay are in milliseconds: a period of 40 is 25 repeats a second. The store is built
// over the same shared entry, so a test reads what OK wrote straight from the pointer returned
// here.
std::shared_ptr<CQVAppSetControlEntry> RepeatingKey(bool repeat, int32_t period, int32_t delay)
{
    auto entry = std::make_shared<CQVAppSetControlEntry>(u"SoftKey1", u"SmartSwitch");
    entry->SetRepeat(repeat);
    entry->SetFrequency(period);
    entry->SetDelay(delay);
    return entry;
}

// Selecting the old text first makes the keys replace it; otherwise "45" would join the digits
// already there. The field must be enabled, as a disabled edit ignores keys, so the matching mode
// has to be chosen before this is called.
void TypeIntoField(QLineEdit* edit, const char* text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

TEST(CCmdEditorRepeatDlgTest, AStoredRepeatOpensInItsModeAndOkWritesItBack)
{
    // One stored repeat and what the dialog makes of it: the mode button checked on opening, the
    // three texts shown, and the period found in the entry after OK.
    struct Case {
        bool repeat;
        int32_t period;
        int32_t delay;
        int32_t mode;
        const char* shown[3];  // times per second, seconds, delay
        // Differs from period where the shown whole number cannot express it, because OK writes
        // back what the fields say.
        int32_t periodWritten;
    };
    // 16 and 5 both open in mode 1 and are written as 16. 2500 ms shows 2 seconds and comes back
    // as 2000. 40 ms is 1000 / 40 = 25 a second and survives unchanged, while 700 ms shows 2 a
    // second and becomes 1000 / 2 = 500. A number field that the mode does not use shows its
    // default, 10 or 1.
    const Case cases[] = {
        {true, 16, 200, 1, {"10", "1", "200"}, 16},     {true, 5, 200, 1, {"10", "1", "200"}, 16},
        {true, 1000, 500, 3, {"10", "1", "500"}, 1000}, {true, 2500, 500, 3, {"10", "2", "500"}, 2000},
        {true, 40, 500, 2, {"25", "1", "500"}, 40},     {true, 700, 500, 2, {"2", "1", "500"}, 500},
    };
    for (const Case& c : cases) {
        // The periods differ from row to row, so the period in a failure message is enough to find
        // the row.
        SCOPED_TRACE(c.period);
        const auto entry = RepeatingKey(c.repeat, c.period, c.delay);
        CControlEntryRepeatStore store(entry);
        int refreshed = 0;
        // Counts the refresh callback. The count of 1 after OK also shows that opening the dialog
        // did not call it. The other tests pass nullptr, so the callback is optional.
        Dialog dialog(nullptr, store, [&] { ++refreshed; });
        EXPECT_TRUE(dialog.ModeButton(c.mode)->isChecked());
        EXPECT_EQ(dialog.FieldAt(Dialog::kTimesPerSecond).edit->text(), c.shown[0]);
        EXPECT_EQ(dialog.FieldAt(Dialog::kSeconds).edit->text(), c.shown[1]);
        EXPECT_EQ(dialog.FieldAt(Dialog::kDelay).edit->text(), c.shown[2]);
        EXPECT_TRUE(dialog.FieldAt(Dialog::kDelay).edit->isEnabled());
        // The rate and seconds fields are usable only in their own modes, 2 and 3, whereas the
        // delay applies to all three repeating modes.
        EXPECT_EQ(dialog.FieldAt(Dialog::kTimesPerSecond).edit->isEnabled(), c.mode == 2);
        EXPECT_EQ(dialog.FieldAt(Dialog::kSeconds).up->isEnabled(), c.mode == 3);
        EXPECT_EQ(RunRepeatDialog(dialog, [&] { dialog.accept(); }), QDialog::Accepted);
        EXPECT_EQ(refreshed, 1);
        EXPECT_TRUE(entry->GetRepeat());
        EXPECT_EQ(entry->GetFrequency(), c.periodWritten);
        EXPECT_EQ(entry->GetDelay(), c.delay);
    }
}

TEST(CCmdEditorRepeatDlgTest, ARepeatThatIsOffOpensDisabledAndNoRepeatWritesOffNothingAndNothing)
{
    // The stored 40 and 300 must not show through while the repeat is off: the fields open with
    // the defaults 10, 1 and 500, not with 25 and 300.
    const auto entry = RepeatingKey(false, 40, 300);
    CControlEntryRepeatStore store(entry);
    Dialog dialog(nullptr, store, nullptr);
    EXPECT_TRUE(dialog.ModeButton(0)->isChecked());
    EXPECT_EQ(dialog.ModeButton(0)->text(), "No Repeat");
    EXPECT_EQ(dialog.ModeButton(1)->text(), "As Fast As Possible");
    EXPECT_EQ(dialog.FieldAt(Dialog::kTimesPerSecond).edit->text(), "10");
    EXPECT_EQ(dialog.FieldAt(Dialog::kSeconds).edit->text(), "1");
    EXPECT_EQ(dialog.FieldAt(Dialog::kDelay).edit->text(), "500");
    EXPECT_TRUE(SaveWindowPicture(dialog, "command_editor_repeat_dialog.png"));
    for (const auto index : {Dialog::kTimesPerSecond, Dialog::kSeconds, Dialog::kDelay}) {
        EXPECT_FALSE(dialog.FieldAt(index).edit->isEnabled()) << index;
        EXPECT_FALSE(dialog.FieldAt(index).down->isEnabled()) << index;
    }
    // Switched on behind the open dialog's selection, so that the false read afterwards proves OK
    // wrote it and is not just the starting value.
    entry->SetRepeat(true);
    RunRepeatDialog(dialog, [&] { dialog.accept(); });
    EXPECT_FALSE(entry->GetRepeat());
    EXPECT_EQ(entry->GetDelay(), 0);
    EXPECT_EQ(entry->GetFrequency(), 0);
}

TEST(CCmdEditorRepeatDlgTest, TypedNumbersAreCorrectedToTheirFieldsAndCancelWritesNothing)
{
    // A period of 100 ms is 10 a second, which opens in mode 2, where both the rate and the delay
    // can be typed.
    const auto entry = RepeatingKey(true, 100, 500);
    CControlEntryRepeatStore store(entry);
    Dialog dialog(nullptr, store, nullptr);
    QLineEdit* rate = dialog.FieldAt(Dialog::kTimesPerSecond).edit;
    QLineEdit* delay = dialog.FieldAt(Dialog::kDelay).edit;
    // The rate stops at 30 and the delay runs from 1 to 1000, so 45 drops to 30 and 0 rises to 1.
    TypeIntoField(rate, "45");
    EXPECT_EQ(rate->text(), "30");
    TypeIntoField(delay, "0");
    EXPECT_EQ(delay->text(), "1");
    // Larger than a 32-bit integer can hold; it must end at the maximum rather than wrap or be
    // read as nothing.
    TypeIntoField(delay, "99999999999");
    EXPECT_EQ(delay->text(), "1000") << "a number too large for the field takes its maximum";
    // At the maximum, up changes nothing, and down then takes one step from 1000 to 999.
    QTest::mouseClick(dialog.FieldAt(Dialog::kDelay).up, Qt::LeftButton);
    EXPECT_EQ(delay->text(), "1000");
    QTest::mouseClick(dialog.FieldAt(Dialog::kDelay).down, Qt::LeftButton);
    EXPECT_EQ(delay->text(), "999");
    QTest::mouseClick(dialog.FieldAt(Dialog::kTimesPerSecond).up, Qt::LeftButton);
    EXPECT_EQ(rate->text(), "30");

    QTest::mouseClick(dialog.ModeButton(1), Qt::LeftButton);
    EXPECT_EQ(dialog.Mode(), 1);
    EXPECT_FALSE(rate->isEnabled());
    EXPECT_TRUE(delay->isEnabled());
    EXPECT_EQ(RunRepeatDialog(dialog, [&] { dialog.reject(); }), QDialog::Rejected);
    // By now the dialog holds mode 1, a rate of 30 and a delay of 999; the entry keeps 100 and 500
    // because nothing reaches it before OK.
    EXPECT_EQ(entry->GetFrequency(), 100);
    EXPECT_EQ(entry->GetDelay(), 500);
}

// A key of section 1 read from the application's file, its repeat set to 25
// a second after 500 ms, and the set saved again.
TEST(CCmdEditorRepeatDlgTest, TheSavedFileHoldsTheRepeatOkWrote)
{
    KyTempFolder temp{"repeat-dialog-"};
    const std::filesystem::path path = temp.Path() / "TestApp.xml";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before LoadAppSet opens it.
    std::ofstream(path) << "<AppSet><ControlBindings><Section ID=\"1\" NAME=\"SoftKeys\"><Bank ID=\"0\"><NormalKeys>"
                           "<Control ID=\"SoftKey1\" TYPE=\"SmartSwitch\"><CommandSet/></Control>"
                           "</NormalKeys></Bank></Section></ControlBindings></AppSet>";
    const auto set = CQVAppSet::LoadAppSet(u"TestApp", path.string(), false);
    // These checks are ASSERTs because the following lines dereference the results; a failed load
    // then ends the test instead of crashing it.
    ASSERT_NE(set, nullptr);
    ASSERT_NE(set->GetSection(1), nullptr);
    ASSERT_GT(set->GetSection(1)->GetBankCount(), 0);
    const auto entry = set->GetSection(1)->GetBank(0)->GetEntry(0, 0);
    ASSERT_NE(entry, nullptr);
    CControlEntryRepeatStore store(entry);
    Dialog dialog(nullptr, store, nullptr);
    RunRepeatDialog(dialog, [&] {
        // The button has no text: a click on its circle.
        QRadioButton* rate = dialog.ModeButton(2);
        // Without a point, mouseClick aims at the middle of the widget, which can lie to the right
        // of the circle. Half the height as x stays near the left edge, where the circle is drawn.
        QTest::mouseClick(rate, Qt::LeftButton, {}, QPoint(rate->height() / 2, rate->height() / 2));
        // Must follow the click on mode 2, which enables this field. 25 a second is written as
        // 1000 / 25 = 40 ms.
        TypeIntoField(dialog.FieldAt(Dialog::kTimesPerSecond).edit, "25");
        TypeIntoField(dialog.FieldAt(Dialog::kDelay).edit, "500");
        dialog.accept();
    });
    EXPECT_EQ(entry->GetFrequency(), 40);
    EXPECT_EQ(entry->GetDelay(), 500);
    {
        // The block ends the writer's life before the same path is opened again for reading.
        CFileFormatXML writer(path.string(), CFileFormatXML::Mode::Write, u"AppSet", true);
        ASSERT_EQ(set->Serialize(writer), 0);
    }
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    // The file written at the start had none of these three attributes, so a match can only come
    // from the save.
    EXPECT_NE(text.str().find("FREQ=\"40\""), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("DELAY=\"500\""), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("RepeatEntry=\"True\""), std::string::npos) << text.str();
}

}  // namespace
