// The soft-key operation page over the bank model of a command set read
// from a file: its arrows by page, the paging, what a key shows by its
// label, the indicator, and the node events it follows.
#include "surfaceapp/units/control/CSoftKeyOperationView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/draw/CArrowButton.h"
#include "surfaceapp/units/base/SoftKeyLook.h"
#include "surfaceapp/units/base/tests/ChanInfoDrawing.h"
#include "surfaceapp/units/base/tests/SoftKeyBankTestSupport.h"
#include "surfaceapp/units/control/CSoftKeyButton.h"

namespace {

using namespace SoftKeyBankTest;

std::string KeyLabelled(int key, const std::string& attributes)
{
    return Key(key, "<Label " + attributes + "/>");
}

// Section 3 of `pages` pages; page p's first key is named "P<p>". Page 0
// also holds an icon label with text, a text label with icon, a key with
// neither and one in a face no system has.
std::string PageBindings(int pages)
{
    std::string all;
    for (int page = 0; page < pages; ++page) {
        std::string keys = KeyLabelled(1, "NAME=\"P" + std::to_string(page) + "\" COLOR=\"ff00c000\"");
        if (page == 0)
            keys += KeyLabelled(2, "NAME=\"Hidden\" TYPE=\"Icon\" COLOR=\"ff0000c0\"") +
                    KeyLabelled(3, "NAME=\"Text\" ICON=\"rec.png\" COLOR=\"ffc00000\"") + KeyLabelled(4, "") +
                    KeyLabelled(5, "NAME=\"Face\" FONT=\"NoSuchFace\"");
        all += Page(page, keys);
    }
    return Section(3, all);
}

class OperationPageTest : public testing::Test {
protected:
    void Make(int pages, uint16_t mode = 0)
    {
        store_->set = ReadSet(folder_.Path() / "TestApp.xml", PageBindings(pages));
        page_ = std::make_unique<CSoftKeyOperationView>(mode);
        page_->Create({0, 0, 660, 344}, canvas_, 0);
    }
    void PressArrow(int32_t which, uint32_t keys = 0)
    {
        page_->Arrow(which).Press(keys);
        page_->Arrow(which).Release(keys);
    }
    CSoftKeyButton& Button(int key) { return *page_->Key(key); }

    KyTempFolder folder_{"operationpage"};
    PublishedStore store_;
    ItemCanvas canvas_{660, 344};
    std::unique_ptr<CSoftKeyOperationView> page_;
};

TEST_F(OperationPageTest, TheArrowsFollowThePage)
{
    const struct {
        int pages;
        int32_t page;
        bool previous, next;
    } cases[] = {{1, 0, false, false}, {3, 0, false, true}, {3, 1, true, true}, {3, 2, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, page " << c.page);
        Make(c.pages);
        page_->SetPage(c.page);
        page_->Refresh(false, true);
        EXPECT_EQ(page_->GetPage(), c.page);
        EXPECT_EQ(page_->Arrow(CSoftKeyOperationView::kPreviousArrow).IsEnabled(), c.previous);
        EXPECT_EQ(page_->Arrow(CSoftKeyOperationView::kNextArrow).IsEnabled(), c.next);
        EXPECT_EQ(Button(0).GetText(), u"P" + std::u16string(1, char16_t(u'0' + c.page)));
    }
}

TEST_F(OperationPageTest, NextWithShiftJumpsToTheLastPageOnTheUnitOnly)
{
    Make(5);
    PressArrow(CSoftKeyOperationView::kNextArrow, CQDView::kKeyShift);
    EXPECT_EQ(page_->GetPage(), 4);
    EXPECT_EQ(Button(0).GetText(), u"P4");
    EXPECT_FALSE(page_->Arrow(CSoftKeyOperationView::kNextArrow).IsEnabled());
    PressArrow(CSoftKeyOperationView::kPreviousArrow);
    EXPECT_EQ(page_->GetPage(), 3);
    PressArrow(CSoftKeyOperationView::kPreviousArrow, CQDView::kKeyShift);
    EXPECT_EQ(page_->GetPage(), 0);
    PressArrow(CSoftKeyOperationView::kPreviousArrow);
    EXPECT_EQ(page_->GetPage(), 0) << "the arrow is disabled on the first page";

    Make(5, 1);
    PressArrow(CSoftKeyOperationView::kNextArrow, CQDView::kKeyShift);
    EXPECT_EQ(page_->GetPage(), 1) << "the editor steps by one";
}

TEST_F(OperationPageTest, AKeyShowsWhatItsLabelTypeAllows)
{
    Make(1);
    EXPECT_EQ(Button(1).GetText(), u"") << "an icon label shows no text";
    EXPECT_EQ(Button(1).GetDisplayMode(), CSoftKeyButton::kIconOnly);
    EXPECT_EQ(Button(1).GetKeyColor(), 0xFF000000u) << "a text it does not show is no content";
    EXPECT_EQ(Button(2).GetText(), u"Text");
    EXPECT_FALSE(Button(2).IsIconShown()) << "a text label shows no icon";
    EXPECT_EQ(Button(2).GetKeyColor(), 0xFF0000C0u) << "blue, stored with red exchanged";
    EXPECT_EQ(Button(3).GetKeyColor(), 0xFF000000u) << "neither text nor icon: black";
    EXPECT_EQ(Button(4).GetKeyFace(), "Arial");
    EXPECT_EQ(Button(0).GetKeyColor(), 0xFF00C000u);
    EXPECT_FALSE(Button(6).IsEnabled()) << "a key the page lacks is blank";
    EXPECT_EQ(Button(6).GetKeyColor(), CSoftKeyButton::kClearedColour);
    canvas_.PaintAll({});
    EXPECT_FALSE(canvas_.Save("soft-key-operation-page").empty());
    // Below the text and clear of the picture's frame: the key colour.
    const auto fillAt = [&](int key) {
        const tDrawRect frame = page_->KeyFrame(key);
        return canvas_.Pixel(int(frame.x) + 60, int(frame.y) + 45);
    };
    EXPECT_EQ(fillAt(0), 0xFF00C000u);
    EXPECT_EQ(fillAt(2), 0xFF0000C0u);
    EXPECT_EQ(fillAt(3), 0xFF000000u);
    Button(0).SetPressesHardware(false);
    Button(0).SetLit(true);
    Button(0).Press();
    canvas_.PaintAll({});
    EXPECT_EQ(fillAt(0), SoftKeyLook::Scaled(0xFF00C000u, 0.3f)) << "lit and pressed";
    Button(0).Release();
}

TEST_F(OperationPageTest, ALitPressedKeyIsFilledAtThirtyPerCent)
{
    Make(1);
    CSoftKeyButton& key = Button(0);
    key.SetPressesHardware(false);
    key.SetLit(true);
    key.Press();
    EXPECT_EQ(key.FillColour(), SoftKeyLook::Scaled(0xFF00C000u, 0.3f));
    EXPECT_EQ(key.TextColour(), SoftKeyLook::Scaled(0xFFFFFFFFu, 0.6f)) << "dimmed while pressed";
    key.Release();
    key.SetLit(false);
    EXPECT_EQ(key.FillColour(), 0xFF00C000u);
    key.SetColor(0xFFF0F0F0u);
    EXPECT_EQ(key.GetLabelColor(), 0xFF191919u) << "dark text on a light key";
    key.SetColor(0xFF101010u);
    EXPECT_EQ(key.GetLabelColor(), 0xFFFFFFFFu);
}

TEST_F(OperationPageTest, TheIndicatorNumbersThePageWithABlankBelowTen)
{
    const std::vector<std::pair<int32_t, std::string>> cases = {{0, " 1"}, {2, " 3"}, {8, " 9"}, {9, "10"}, {41, "42"}};
    for (const auto& [page, shown] : cases)
        EXPECT_EQ(CSoftKeyOperationView::IndicatorNumber(page), shown) << page;
}

TEST_F(OperationPageTest, ALabelEventReloadsItsKeyAndTheEditorIgnoresLitEvents)
{
    Make(1);
    const auto page = store_->set->GetSection(3)->GetBank(0);
    page->GetEntry(0, 0)->GetLabels().front()->SetText(u"Renamed", CQV_LCDLabel::kOwnText);
    page->GetEntry(0, 2)->GetLabels().front()->SetText(u"Other", CQV_LCDLabel::kOwnText);
    page_->OnNodeEvent(0, CSoftKeyOperationView::kKeyLabelEvent, 0, 0);
    EXPECT_EQ(Button(0).GetText(), u"Renamed");
    EXPECT_EQ(Button(2).GetText(), u"Text") << "not notified";
    page_->OnNodeEvent(0, CSoftKeyOperationView::kKeyLabelEvent, 24, 0);
    page_->SetIgnoreNodeEvents(true);
    page_->OnNodeEvent(0, CSoftKeyOperationView::kKeyLabelEvent, 2, 0);
    EXPECT_EQ(Button(2).GetText(), u"Text") << "ignored during a page change";
    page_->SetIgnoreNodeEvents(false);

    // In the editor a touched key is selected, not run; a lit event is not
    // its business.
    Make(1, 1);
    Button(2).Press();
    Button(2).Release();
    EXPECT_EQ(page_->GetSelectedKey(), 2);
    Button(0).SetLit(true);
    page_->OnNodeEvent(0, CSoftKeyOperationView::kKeyLitEvent, 0, 0);
    EXPECT_TRUE(Button(0).IsLit()) << "not read again";
}

}  // namespace
