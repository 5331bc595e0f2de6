#include "surfaceapp/units/base/CSoftKeyOneAppSetBankMgr.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "SoftKeyBankTestSupport.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/commandsets/CCommand.h"
#include "surfaceapp/commandsets/CQV_LCDLabel.h"
#include "surfaceapp/config/CFileFormatXML.h"
#include "surfaceapp/model/CCustomWheelFunction.h"
#include "surfaceapp/model/CQVAppSetBank.h"
#include "surfaceapp/model/CQVAppSetControlEntry.h"
#include "surfaceapp/model/tests/ModelTestSupport.h"

using namespace SoftKeyBankTest;

namespace {

std::string BankLabel(const std::string& attributes)
{
    return "<Label " + attributes + "/>";
}

// Section 1 with three pages of 5, 2 and 1 keys; section 12 with one page
// of all 52 wheel keys.
std::string BankBindings()
{
    std::string first;
    for (int k = 1; k <= 5; ++k)
        first += Key(k, BankLabel("NAME=\"K" + std::to_string(k) + "\" TYPE=\"TextOverIcon\"" +
                                  (k == 1 ? " COLOR=\"ff302010\"" : "")));
    const std::string second = Key(1, BankLabel("NAME=\"Icon\" TYPE=\"Icon\" ICON=\"play.png\"")) +
                               Key(2, BankLabel("NAME=\"Away\" ICON=\"../x.png\""));
    const std::string third = Key(1, "", "<Command ID=\"1\" TYPE=\"Key\" RCTL=\"ON\" LALT=\"ON\">ab</Command>");
    std::string wheel;
    for (int k = 1; k <= 52; ++k)
        wheel += Key(k, BankLabel("NAME=\"W" + std::to_string(k) + "\""));
    return Section(1, Page(0, first) + Page(1, second) + Page(2, third)) + Section(12, Page(0, wheel));
}

struct BankFixture {
    KyTempFolder folder{"softkeybank"};
    PublishedStore store;
    CSoftKeyOneAppSetBankMgr bank{1, 12};

    BankFixture() { store->set = ReadSet(folder.Path() / "TestApp.xml", BankBindings()); }
    std::string Written()
    {
        const auto path = folder.Path() / "Written.xml";
        {
            CFileFormatXML writer(path.string(), CFileFormatXML::Mode::Write, u"AppSet", true);
            EXPECT_EQ(store->set->Serialize(writer), 0);
        }
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

struct BankCase {
    const char* what;
    std::function<void(BankFixture&)> check;
};

const BankCase kBankCases[] = {
    {"a new process-wide instance shows nothing",
     [](BankFixture&) {
         auto& instance = CSoftKeyOneAppSetBankMgr::GetInstance();
         EXPECT_EQ(instance.GetPageCount(), 0);
         EXPECT_EQ(instance.GetKeyCount(), 0);
         EXPECT_EQ(instance.GetCurrentPage(), -1);
         EXPECT_EQ(instance.GetSelectedKey(), -1);
         EXPECT_EQ(&instance, &CSoftKeyOneAppSetBankMgr::GetInstance());
     }},
    {"loading without a set fails and shows no page",
     [](BankFixture& f) {
         f.store->set.reset();
         EXPECT_FALSE(f.bank.LoadSection(1, 0));
         EXPECT_EQ(f.bank.GetCurrentPage(), -1);
         EXPECT_EQ(f.bank.GetPageCount(), 0);
         EXPECT_FALSE(f.bank.ReloadFromAppSet());
     }},
    {"a load takes the page's keys as the count and the maximum",
     [](BankFixture& f) {
         ASSERT_TRUE(f.bank.LoadSection(1, 1));
         EXPECT_EQ(f.bank.GetPageCount(), 3);
         EXPECT_EQ(f.bank.GetCurrentPage(), 1);
         EXPECT_EQ(f.bank.GetKeyCount(), 2);
         EXPECT_EQ(f.bank.GetKeyMaximum(), 2u);
         EXPECT_EQ(f.bank.GetKeyText(0), u"Icon");
     }},
    {"selecting the page count clears the page and the selection",
     [](BankFixture& f) {
         ASSERT_TRUE(f.bank.LoadSection(1, 0));
         ASSERT_TRUE(f.bank.SelectKey(2));
         EXPECT_FALSE(f.bank.SelectPage(3));
         EXPECT_EQ(f.bank.GetSelectedKey(), -1);
         EXPECT_EQ(f.bank.GetCurrentPage(), -1);
         EXPECT_EQ(f.bank.GetKeyCount(), 0);
         EXPECT_EQ(f.bank.GetKeyEntry(0), nullptr);
     }},
    {"a negative page or key is refused",
     [](BankFixture& f) {
         ASSERT_TRUE(f.bank.LoadSection(1, 0));
         EXPECT_EQ(f.bank.GetKeyEntry(-1), nullptr);
         EXPECT_FALSE(f.bank.SelectKey(-1));
         EXPECT_FALSE(f.bank.SelectPage(-1));
         EXPECT_EQ(f.bank.GetCurrentPage(), -1);
         EXPECT_EQ(f.bank.GetKeyEntry(0), nullptr);
     }},
    {"a stored page outside the section shows the first page",
     [](BankFixture& f) {
         for (const int32_t stored : {7, 3, -1, -5}) {
             ASSERT_TRUE(f.bank.LoadSection(1, stored)) << stored;
             EXPECT_EQ(f.bank.GetCurrentPage(), 0) << stored;
             EXPECT_EQ(f.bank.GetKeyCount(), 5) << stored;
             EXPECT_EQ(f.bank.GetKeyText(4), u"K5") << stored;
         }
     }},
    {"section 12 takes keys 7 to 51 from a custom wheel function",
     [](BankFixture& f) {
         // The function's keys are those of the transport wheel section.
         ModelTest::CurrentSurface surface{{}};
         ASSERT_TRUE(f.bank.LoadSection(12, 0));
         ASSERT_EQ(f.bank.GetKeyCount(), 52);
         const auto page = f.store->set->GetSection(12)->GetBank(0);
         for (int k = 0; k < 52; ++k)
             EXPECT_EQ(f.bank.GetKeyEntry(k), page->GetEntry(0, k)) << "without function, key " << k;
         const auto function = CCustomWheelFunction::Make(u"Jog", CCustomWheelFunction::kJog, u"");
         f.bank.SetCustomWheelFunction(function);
         int fromFunction = 0;
         for (int k = 0; k < 52; ++k) {
             const auto expected = k >= 7 && k <= 51 ? function->GetEntry(0, k) : page->GetEntry(0, k);
             EXPECT_EQ(f.bank.GetKeyEntry(k), expected) << "key " << k;
             fromFunction += k >= 7 && expected != nullptr ? 1 : 0;
         }
         EXPECT_GT(fromFunction, 0) << "the function holds entries of the wheel's keys";
         EXPECT_EQ(f.bank.GetKeyText(3), u"W4");
     }},
    {"a key without label answers the defaults and takes no change",
     [](BankFixture& f) {
         ASSERT_TRUE(f.bank.LoadSection(1, 2));
         EXPECT_EQ(f.bank.GetKeyFontSize(0), 11);
         EXPECT_EQ(f.bank.GetKeyColor(0), 0xFF0000FFu);
         EXPECT_EQ(f.bank.GetKeyLabelType(0), 0);
         EXPECT_FALSE(f.bank.GetKeyShowFlag(0));
         f.bank.SetKeyText(0, std::string("ignored"));
         EXPECT_EQ(f.bank.GetKeyText(0), u"");
         EXPECT_EQ(f.bank.GetKeyFontSize(11), 11) << "a key beyond the page";
         EXPECT_FALSE(f.store->set->IsModified());
     }},
    {"label type 4 changes nothing",
     [](BankFixture& f) {
         ASSERT_TRUE(f.bank.LoadSection(1, 0));
         f.bank.SetKeyLabelType(0, 4);
         EXPECT_EQ(f.bank.GetKeyLabelType(0), CQV_LCDLabel::kTextOverIcon);
         EXPECT_FALSE(f.store->set->IsModified());
         f.bank.SetKeyLabelType(0, CQV_LCDLabel::kIcon);
         EXPECT_EQ(f.bank.GetKeyLabelType(0), CQV_LCDLabel::kIcon);
         EXPECT_TRUE(f.store->set->IsModified());
     }},
    {"reselecting the selected key keeps what it holds",
     [](BankFixture& f) {
         ASSERT_TRUE(f.bank.LoadSection(1, 0));
         ASSERT_TRUE(f.bank.SelectKey(1));
         CQV_LCDLabel* selected = f.bank.GetKeyLabel(1);
         ASSERT_NE(selected, nullptr);
         // The entry's label is replaced behind the bank's back: a reload
         // would find the new one.
         f.bank.GetKeyEntry(1)->AddLabel(std::make_unique<CQV_LCDLabel>(u"Other", 12.0f));
         EXPECT_TRUE(f.bank.SelectKey(1));
         EXPECT_EQ(f.bank.GetKeyLabel(1), selected);
         EXPECT_EQ(f.bank.GetSelectedKey(), 1);
     }},
    {"a key colour is stored with red and blue exchanged and read back",
     [](BankFixture& f) {
         ASSERT_TRUE(f.bank.LoadSection(1, 0));
         EXPECT_EQ(f.bank.GetKeyColor(0), 0xFF102030u) << "as read from the file";
         f.bank.SetKeyColor(1, 0xFF102030u);
         f.bank.SetKeyColor(2, 0x80405060u);
         EXPECT_EQ(f.bank.GetKeyColor(1), 0xFF102030u);
         EXPECT_EQ(f.bank.GetKeyColor(2), 0xFF405060u) << "read opaque";
         EXPECT_TRUE(f.store->set->IsModified());
         const std::string written = f.Written();
         const auto first = written.find("COLOR=\"ff302010\"");
         ASSERT_NE(first, std::string::npos) << written;
         EXPECT_NE(written.find("COLOR=\"ff302010\"", first + 1), std::string::npos) << "key 1 as key 0";
         EXPECT_NE(written.find("COLOR=\"80605040\""), std::string::npos) << "alpha kept in the file";
         f.store->set = CQVAppSet::LoadAppSet(u"TestApp", (f.folder.Path() / "Written.xml").string(), false);
         ASSERT_TRUE(f.bank.LoadSection(1, 0));
         EXPECT_EQ(f.bank.GetKeyColor(1), 0xFF102030u);
         EXPECT_EQ(f.bank.GetKeyColor(2), 0xFF405060u);
     }},
    {"repeat settings reach the entry and the unit's key",
     [](BankFixture& f) {
         ModelTest::CurrentSurface surface{{{1}}};
         ASSERT_TRUE(f.bank.LoadSection(1, 0));
         ASSERT_TRUE(f.bank.SelectKey(3));
         f.bank.SetSelectedKeyRepeat(true);
         f.bank.SetSelectedKeyRepeatFreq(3, 25);
         f.bank.SetSelectedKeyRepeatDelay(3, 400);
         EXPECT_TRUE(f.bank.GetKeyRepeat(3));
         EXPECT_EQ(f.bank.GetKeyRepeatFreq(3), 25);
         EXPECT_EQ(f.bank.GetKeyRepeatDelay(3), 400);
         EXPECT_FALSE(f.bank.GetKeyRepeat(2));
         CQVSurfaceControlSmartSwitch* key = surface.Of(1).GetKey(3);
         ASSERT_NE(key, nullptr);
         EXPECT_EQ(key->GetRepeatFrequency(0), 25);
         EXPECT_EQ(key->GetRepeatDelay(0), 400);
         EXPECT_TRUE(f.store->set->IsModified());
     }},
    {"an icon name that leaves the folder gives no path",
     [](BankFixture& f) {
         ASSERT_TRUE(f.bank.LoadSection(1, 1));
         EXPECT_EQ(f.bank.GetKeyIconPath(0), "/opt/deravu/res/images/icons/play.png");
         EXPECT_EQ(f.bank.GetKeyIconPath(1), "") << "../x.png";
         for (const char* name : {"sub/x.png", "..", "a\\b.png", "/etc/passwd"}) {
             f.bank.SetKeyIcon(0, name);
             EXPECT_EQ(f.bank.GetKeyIconPath(0), "") << name;
         }
         f.bank.SetKeyIcon(0, "..stop.png");
         EXPECT_EQ(f.bank.GetKeyIconPath(0), "/opt/deravu/res/images/icons/..stop.png");
         f.store->iconFolder.clear();
         EXPECT_EQ(f.bank.GetKeyIconPath(0), "") << "no folder";
     }},
    {"the stored page is the one the editing view selects",
     [](BankFixture& f) {
         f.store->set->GetSection(1)->SetCurrentBankIndex(2, 1);
         EXPECT_EQ(f.bank.GetStoredPage(1), 2);
         f.store->set.reset();
         EXPECT_EQ(f.bank.GetStoredPage(1), -1);
     }},
    {"a keystroke command reads its text and modifiers and writes the left-hand ones",
     [](BankFixture& f) {
         ASSERT_TRUE(f.bank.LoadSection(1, 2));
         CSoftKeyOneAppSetBankMgr::Keystroke keystroke;
         EXPECT_FALSE(f.bank.GetKeystrokeCommand(0, keystroke)) << "no key selected: no press list";
         ASSERT_TRUE(f.bank.SelectKey(0));
         ASSERT_EQ(f.bank.GetCommandCount(), 1u);
         EXPECT_EQ(f.bank.GetCommandKind(0), CCommand::kKey);
         ASSERT_TRUE(f.bank.GetKeystrokeCommand(0, keystroke));
         EXPECT_EQ(keystroke.text, u"ab");
         EXPECT_TRUE(keystroke.ctrl) << "RCTL";
         EXPECT_TRUE(keystroke.alt) << "LALT";
         EXPECT_FALSE(keystroke.shift);
         EXPECT_FALSE(keystroke.windows);
         EXPECT_FALSE(f.bank.GetKeystrokeCommand(1, keystroke)) << "beyond the list";
         EXPECT_EQ(f.bank.GetCommandKind(1), CCommand::kNull);
         keystroke = {u"x", false, true, false, true};
         EXPECT_FALSE(f.bank.SetKeystrokeCommand(1, 0, keystroke)) << "key 1 is not selected";
         ASSERT_TRUE(f.bank.SetKeystrokeCommand(0, 0, keystroke));
         EXPECT_TRUE(f.store->set->IsModified());
         const std::string written = f.Written();
         EXPECT_NE(written.find("LSHFT=\"ON\""), std::string::npos) << written;
         EXPECT_NE(written.find("LWIN=\"ON\""), std::string::npos);
         EXPECT_EQ(written.find("RCTL="), std::string::npos) << "the modifiers are replaced";
         ASSERT_TRUE(f.bank.GetKeystrokeCommand(0, keystroke));
         EXPECT_EQ(keystroke.text, u"x");
         EXPECT_FALSE(keystroke.ctrl);
     }},
    {"a page added is completed and counted",
     [](BankFixture& f) {
         ASSERT_TRUE(f.bank.LoadSection(1, 0));
         EXPECT_TRUE(f.bank.AddPage());
         EXPECT_EQ(f.bank.GetPageCount(), 4);
         EXPECT_TRUE(f.store->set->IsModified());
         ASSERT_TRUE(f.bank.SelectPage(3));
         EXPECT_EQ(f.bank.GetKeyCount(), 5) << "the key maximum of the load limits the default keys";
     }},
};

}  // namespace

TEST(CSoftKeyOneAppSetBankMgrTest, Table)
{
    for (const BankCase& c : kBankCases) {
        SCOPED_TRACE(c.what);
        BankFixture fixture;
        ASSERT_NE(fixture.store->set, nullptr);
        c.check(fixture);
    }
}
