// The transport unit's OLED window on the OLED base window and page: its
// host window and one page, the display type it holds to 0..1 and hands to
// its page, the page's changes latched for sending, letting go of the unit,
// and the jog's function name read from the personality.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <QImage>

#include "platform/KyText.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/draw/QDWnd.h"
#include "surfaceapp/units/base/tests/SoftKeyBankTestSupport.h"
#include "surfaceapp/units/transport/src/CTransportUnitOLedWindow.h"
#include "surfaceapp/units/transport/src/CounterText.h"

namespace {

// The personality as the display reads it, scripted by the test.
class NameSource final : public CTransportUnitDisplaySource {
public:
    std::u16string GetRememberedFunctionName() const override { return name; }
    int32_t DisplayMode() const override { return mode; }
    bool IsShowing() const override { return mode == kDisplayShow; }
    int32_t JogFunction() const override { return jog; }
    std::pair<int32_t, int32_t> ShownKey() const override { return {11, 0}; }
    std::optional<tShownLabel> CopyShownLabel() const override { return label; }
    std::u16string name;
    int32_t mode = kDisplayNormal;
    // Function 0 is a real jog function, so "none" needs this value of its own and cannot be
    // tested as zero.
    int32_t jog = kNoJogFunction;
    // Empty stands for no shown key. Event 81 then leaves the page's text as it was.
    std::optional<tShownLabel> label;
};

// The window is constructed but not yet created, so a test can look at it, or set its display
// type, before CreateDefault makes the page.
class TransportUnitOLedWindowTest : public ::testing::Test {
protected:
    std::shared_ptr<NameSource> source_ = std::make_shared<NameSource>();
    CTransportUnitOLedWindow window_{nullptr, source_};
};

// Follows one window from before its creation to after its close. The number given to
// CreateDefault comes back as the host window's connection number. A refused second call must
// leave the first host and its single page alone, and Close ends updating and drops the host
// window while the page stays in the list.
TEST_F(TransportUnitOLedWindowTest, CreateMakesTheHostWindowAndOnePage)
{
    EXPECT_EQ(window_.GetPage(), nullptr);
    ASSERT_TRUE(window_.CreateDefault(7));
    const auto host = window_.GetHostWindow();
    ASSERT_TRUE(host);
    EXPECT_EQ(host->name, "OLEDWnd");
    EXPECT_EQ(host->frame, (tDrawRect{100, 500, 830, 140}));
    EXPECT_EQ(host->flags, 0xC0000002u);
    EXPECT_EQ(host->connectionNumber, 7u);
    ASSERT_EQ(window_.GetPages().size(), 1u);
    const std::shared_ptr<CTransportUnitOLedView> page = window_.GetPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsCreated());
    EXPECT_EQ(page->GetFrame(), (tDrawRect{0, 0, 128, 64}));
    EXPECT_FALSE(window_.CreateDefault(8)) << "one host window at a time";
    EXPECT_EQ(window_.GetPages().size(), 1u);

    window_.startUpdateProcessing();
    EXPECT_TRUE(window_.IsUpdating());
    window_.Close();
    EXPECT_FALSE(window_.IsUpdating());
    EXPECT_FALSE(window_.GetHostWindow());
    EXPECT_EQ(window_.GetPages().size(), 1u) << "the pages stay";
}

TEST_F(TransportUnitOLedWindowTest, ItsCloseBoxHidesItAndLeavesItAlive)
{
    ASSERT_TRUE(window_.CreateDefault(3));
    window_.SetVisible(true);
    // A second host is made by hand over the same window, so that its close handler can be called
    // directly, without a real click on a close box.
    CBackgroundWnd host;
    ASSERT_TRUE(host.CreateHost(&window_, nullptr, "OLEDWnd", nullptr, window_.GetFrame()));
    // Closing through the box is weaker than Close: it only takes away the visibility, while the
    // window, its own host and its page all stay created.
    host.OnClose();
    EXPECT_FALSE(window_.IsVisible());
    EXPECT_TRUE(window_.IsCreated());
    EXPECT_TRUE(window_.GetHostWindow());
    ASSERT_NE(window_.GetPage(), nullptr);
    EXPECT_TRUE(window_.GetPage()->IsCreated());
}

TEST_F(TransportUnitOLedWindowTest, TheDisplayTypeIsHeldToZeroOrOneAndReachesThePage)
{
    EXPECT_EQ(window_.GetDisplayType(), 1) << "column-packed until told otherwise";
    struct Row {
        int32_t given, stored;
    };
    // Values outside the range go to the nearer end instead of being refused: -5 is stored as 0
    // and 7 as 1.
    for (const Row row : {Row{-5, 0}, Row{7, 1}, Row{0, 0}, Row{1, 1}}) {
        window_.SetDisplayType(row.given);
        EXPECT_EQ(window_.GetDisplayType(), row.stored) << row.given;
    }
    // Set to 0 before creation, because the default of 1 could not show whether the page took the
    // window's type or its own. The later 9 is held to 1 and must reach the page that already
    // exists.
    window_.SetDisplayType(0);
    ASSERT_TRUE(window_.CreateDefault(1));
    EXPECT_EQ(window_.GetPage()->GetDisplayType(), 0) << "a new page takes the window's type";
    window_.SetDisplayType(9);
    EXPECT_EQ(window_.GetPage()->GetDisplayType(), 1);
}

// LatchChanges hands out the changed area and clears it in one step, so a second call without a
// change between gives nullopt. ResetChannelItems marks the whole page as changed again, and that
// too is handed out once.
TEST_F(TransportUnitOLedWindowTest, ThePagesChangesAreLatchedOnce)
{
    ASSERT_TRUE(window_.CreateDefault(1));
    const std::shared_ptr<CTransportUnitOLedView> page = window_.GetPage();
    EXPECT_EQ(page->LatchChanges(), (tDrawRect{0, 0, 128, 64})) << "a new page is sent whole";
    EXPECT_EQ(page->LatchChanges(), std::nullopt);
    page->ResetChannelItems();
    EXPECT_EQ(page->LatchChanges(), (tDrawRect{0, 0, 128, 64}));
    EXPECT_EQ(page->LatchChanges(), std::nullopt);
}

TEST_F(TransportUnitOLedWindowTest, LettingGoOfTheUnitDetachesThePage)
{
    ASSERT_TRUE(window_.CreateDefault(1));
    EXPECT_TRUE(window_.GetPage()->IsAttached());
    // The page object outlives this call, still held by the window. What ends is its tie to the
    // unit.
    window_.LetGoOfUnit();
    EXPECT_FALSE(window_.GetPage()->IsAttached());
}

TEST_F(TransportUnitOLedWindowTest, ThePageReadsTheJogFunctionFromThePersonality)
{
    ASSERT_TRUE(window_.CreateDefault(1));
    EXPECT_EQ(window_.GetPage()->GetJogFunctionName(), u"");
    // No event is sent after these two lines: the page asks its source at the time of the call.
    // The name counts together with a jog function that is set, here function 0.
    source_->name = u"Scrub";
    source_->jog = 0;
    EXPECT_EQ(window_.GetPage()->GetJogFunctionName(), u"Scrub");
    // A page may be made without a source, and it then answers with an empty name.
    CTransportUnitOLedView alone(nullptr);
    EXPECT_EQ(alone.GetJogFunctionName(), u"") << "no personality";
}

// In the first row the blanks beside the colons go and the text is cut at the slash, which leaves
// "00:59:59:29". A point cuts in the same way, along with a blank before it. Blanks that stand
// beside no colon are kept, as between the bars and beats, but those at the ends go. " 1 : 2 " has
// 7 characters, so even its leading blank stays. "   12:30    " has 12 and is trimmed to 5.
TEST(CleanCounterTextTest, DropsBlanksAroundColonsAndATrailingFraction)
{
    struct Row {
        const char* given;
        const char* shown;
    };
    for (const Row row : {
             Row{" 00 : 59 : 59 : 29/2", "00:59:59:29"},
             Row{" 01 : 00 : 00 : 00.00", "01:00:00:00"},
             Row{"00:00:00:00", "00:00:00:00"},
             Row{" 1 : 2 ", " 1 : 2 "},  // under 10 characters: as it came
             Row{"        1    1    1      1", "1    1    1      1"},
             Row{"   12:30    ", "12:30"},  // short once trimmed
             Row{"10 : 20 : 30 . 5", "10:20:30"},
         })
        EXPECT_EQ(CleanCounterText(row.given), row.shown) << '"' << row.given << '"';
}

// The page of a created window and the events it hears.
class TransportUnitOLedPageTest : public TransportUnitOLedWindowTest {
protected:
    // A new page counts as changed all over. Latching that here means that a later latch in a test
    // reports only what the test itself caused.
    void SetUp() override
    {
        ASSERT_TRUE(window_.CreateDefault(1));
        page_ = window_.GetPage();
        ASSERT_NE(page_, nullptr);
        page_->LatchChanges();
        page_->EndFlush();
    }
    // Only the event code varies in these tests. The other arguments stay 0.
    void Event(int32_t code) { window_.OnNodeEvent(0, code, 0, 0); }
    // What the next flush would send, and the items it shows.
    std::optional<tDrawRect> Latch()
    {
        // Latch and EndFlush go in pairs, as one complete flush, so that the next call begins a
        // new one.
        std::optional<tDrawRect> area = page_->LatchChanges();
        page_->EndFlush();
        return area;
    }
    std::shared_ptr<CTransportUnitOLedView> page_;
};

TEST_F(TransportUnitOLedPageTest, AFreshPageShowsTheTwoCountersAndTheLockIcon)
{
    EXPECT_EQ(page_->GetDisplayMode(), CTransportUnitOLedView::kModeCounters);
    // The comparison is by address and order: the page must list these very items, in this
    // sequence.
    EXPECT_EQ(page_->GetItems(),
              (std::vector<CQDViewless*>{&page_->TimecodeLine(), &page_->BarsBeatsLine(), &page_->LockIcon()}));
    // These are the texts the counters start with, before an event has brought a value.
    EXPECT_EQ(page_->TimecodeLine().GetText(), u"01:00:00:00");
    EXPECT_EQ(page_->BarsBeatsLine().GetText(), u"1    1    1      1");
}

TEST_F(TransportUnitOLedPageTest, EventsOutsideTheTableChangeNothing)
{
    std::vector<int32_t> codes{0, 1, 30, 82, 89, 200, -1};
    // Adds the 42 codes from 33 to 79 that remain once 41, 44, 50, 66 and 69 are left out. With
    // the seven above, 49 codes are tried.
    for (int32_t code = 33; code <= 79; ++code)
        if (code != 41 && code != 44 && code != 50 && code != 66 && code != 69)
            codes.push_back(code);
    // Taken once before the loop, so a change by one code would still show at the codes after it.
    const std::vector<CQDViewless*> items = page_->GetItems();
    for (int32_t code : codes) {
        Event(code);
        EXPECT_EQ(Latch(), std::nullopt) << code;
        EXPECT_EQ(page_->GetItems(), items) << code;
        EXPECT_EQ(page_->GetDisplayMode(), CTransportUnitOLedView::kModeCounters) << code;
    }
}

TEST_F(TransportUnitOLedPageTest, EventEightyMapsThePersonalitysDisplayMode)
{
    struct Row {
        int32_t personality;
        int32_t page;
    };
    // The order of the rows matters: each must differ from the mode the page is in, or the first
    // latch would be empty. The page starts among the counters, so the normal mode comes last. The
    // 9 is no mode the page knows and leads to the lock alone. With no jog function set, the
    // normal mode means the counters.
    for (const Row row : {Row{CTransportUnitDisplaySource::kDisplayAssignableKnob, CTransportUnitOLedView::kModeKnob},
                          Row{CTransportUnitDisplaySource::kDisplayMonitor, CTransportUnitOLedView::kModeMonitor},
                          Row{CTransportUnitDisplaySource::kDisplayShow, CTransportUnitOLedView::kModeShowFunction},
                          Row{9, CTransportUnitOLedView::kModeLockOnly},
                          Row{CTransportUnitDisplaySource::kDisplayNormal, CTransportUnitOLedView::kModeCounters}}) {
        source_->mode = row.personality;
        Event(80);
        EXPECT_EQ(page_->GetDisplayMode(), row.page) << row.personality;
        EXPECT_EQ(Latch(), (tDrawRect{0, 0, 128, 64})) << row.personality << ": a new mode sends the whole page";
        Event(80);
        EXPECT_EQ(Latch(), std::nullopt) << row.personality << ": the same mode again changes nothing";
    }
}

TEST_F(TransportUnitOLedPageTest, ModesShowTheirItemsAndShowFunctionHidesTheLock)
{
    // Show mode is entered first because it is the one that hides the lock. The change to the knob
    // mode then has to bring the lock back, which a fresh page could not prove.
    source_->mode = CTransportUnitDisplaySource::kDisplayShow;
    Event(80);
    EXPECT_EQ(page_->GetItems(),
              (std::vector<CQDViewless*>{&page_->FunctionText(), &page_->FunctionIcon(), &page_->ShowIcon()}));
    EXPECT_EQ(page_->FunctionText().GetText(), u"Press any key\nto show function.");
    EXPECT_FALSE(page_->LockIcon().IsVisible());

    source_->mode = CTransportUnitDisplaySource::kDisplayAssignableKnob;
    Event(80);
    EXPECT_EQ(page_->GetItems(), (std::vector<CQDViewless*>{&page_->TimecodeLine(), &page_->ValueName(),
                                                            &page_->ValueBar(), &page_->LockIcon()}));
    EXPECT_TRUE(page_->LockIcon().IsVisible());

    // Leaving with a jog function shows the wheel's function line.
    source_->mode = CTransportUnitDisplaySource::kDisplayNormal;
    // With a jog function set, the same normal mode that otherwise gives the counters gives the
    // wheel function mode, and the function's line takes the place of bars and beats.
    source_->jog = 0;
    source_->name = u"Scrub";
    Event(80);
    EXPECT_EQ(page_->GetDisplayMode(), CTransportUnitOLedView::kModeWheelFunction);
    EXPECT_EQ(page_->GetItems(),
              (std::vector<CQDViewless*>{&page_->TimecodeLine(), &page_->WheelFunctionLine(), &page_->LockIcon()}));
    EXPECT_EQ(page_->WheelFunctionLine().GetText(), u"Scrub");
}

TEST_F(TransportUnitOLedPageTest, BarsAndBeatsAreSentOnlyAmongTheCounters)
{
    // The positive case comes first: event 32 does cause a change while the line is shown, so the
    // silence in the other modes means something.
    Event(32);
    EXPECT_NE(Latch(), std::nullopt) << "mode 1 shows them";
    for (int32_t mode : {CTransportUnitDisplaySource::kDisplayAssignableKnob,
                         CTransportUnitDisplaySource::kDisplayMonitor, CTransportUnitDisplaySource::kDisplayShow}) {
        source_->mode = mode;
        Event(80);
        // Takes away the whole-page change that the new mode caused. Without it the latch after
        // event 32 would report that area.
        Latch();
        Event(32);
        const std::optional<tDrawRect> area = Latch();
        // An empty rectangle is accepted as well as no area, since neither has a pixel to send.
        EXPECT_TRUE(!area || area->IsEmpty()) << "mode " << mode << " sends nothing for them";
    }
}

TEST_F(TransportUnitOLedPageTest, TheShownKeysLabelTypeChoosesIconOrName)
{
    source_->mode = CTransportUnitDisplaySource::kDisplayShow;
    Event(80);
    struct Row {
        int32_t type;
        bool icon;
        bool text;
    };
    // Type 0 shows the name alone and type 3 the icon alone, while types 1 and 2 show both. The
    // show icon stays in all four.
    for (const Row row : {Row{0, false, true}, Row{3, true, false}, Row{1, true, true}, Row{2, true, true}}) {
        source_->label = CTransportUnitDisplaySource::tShownLabel{u"Record", row.type, u"rec.png", u"Arial Bold", 10};
        Event(81);
        const std::vector<CQDViewless*> items = page_->GetItems();
        // Looks for the item by address in the list taken after the event. It tells whether the
        // page lists the item, not whether an image was loaded into it.
        const auto has = [&](CQDViewless* item) { return std::find(items.begin(), items.end(), item) != items.end(); };
        EXPECT_EQ(has(&page_->FunctionIcon()), row.icon) << row.type;
        EXPECT_EQ(has(&page_->FunctionText()), row.text) << row.type;
        EXPECT_TRUE(has(&page_->ShowIcon())) << row.type;
        if (row.text) {
            EXPECT_EQ(page_->FunctionText().GetText(), u"Record") << row.type;
        }
    }
    // The label is a copy: the personality may let its own go at once.
    source_->label.reset();
    // The page keeps its own text, so "Record" is still there after the source's label is gone,
    // and an event that finds no label does not clear it.
    Event(81);
    EXPECT_EQ(page_->FunctionText().GetText(), u"Record") << "no shown key: nothing happens";
}

// A label's icon, as a command set names it, is read from the icon folder
// only: a name that leads elsewhere shows no icon, even where its file is
// there to read.
TEST_F(TransportUnitOLedPageTest, AShownIconIsReadFromTheIconFolderOnly)
{
    KyTempFolder temp{"transport-icons-"};
    // One picture goes into the icon folder and one beside it. Both saves are asserted, so a
    // refused name cannot pass merely because its file was not there.
    std::filesystem::create_directories(temp.Path() / "icons");
    QImage cross(12, 12, QImage::Format_ARGB32);
    cross.fill(0xFF000000u);
    ASSERT_TRUE(cross.save(QString::fromStdString((temp.Path() / "icons" / "rec.png").string())));
    ASSERT_TRUE(cross.save(QString::fromStdString((temp.Path() / "outside.png").string())));
    SoftKeyBankTest::PublishedStore store;
    store->iconFolder = (temp.Path() / "icons").string();
    source_->mode = CTransportUnitDisplaySource::kDisplayShow;
    Event(80);
    struct Row {
        std::string icon;
        std::string path;  // what the page reads; empty for none
    };
    const std::string folder = store->iconFolder;
    // The good name comes first, so the row after it also shows that a refused name clears the
    // path and image of the icon before. The refused ones are a step up to the parent, an absolute
    // path, a name with a backslash, the parent folder itself and an empty name.
    for (const Row& row :
         {Row{"rec.png", folder + "/rec.png"}, Row{"../outside.png", ""},
          Row{(temp.Path() / "outside.png").string(), ""}, Row{"icons\\rec.png", ""}, Row{"..", ""}, Row{"", ""}}) {
        source_->label = CTransportUnitDisplaySource::tShownLabel{u"Record", 3, KyWideString(row.icon), u"", 10};
        Event(81);
        EXPECT_EQ(page_->FunctionIcon().iconPath, row.path) << row.icon;
        EXPECT_EQ(page_->FunctionIcon().HasImage(), !row.path.empty()) << row.icon;
        // A 12 pixel icon on the 128 pixel page starts at (128 - 12) / 2 = 58.
        if (!row.path.empty()) {
            // Centred at its own width: a frame of no width is never sent.
            EXPECT_EQ(page_->FunctionIcon().GetFrame(), (tDrawRect{58, 6, 12, 12}));
        }
    }
    // The same plain name that loaded in the first row finds nothing once the folder setting is
    // empty.
    store->iconFolder.clear();
    source_->label = CTransportUnitDisplaySource::tShownLabel{u"Record", 3, u"rec.png", u"", 10};
    Event(81);
    EXPECT_FALSE(page_->FunctionIcon().HasImage()) << "no icon folder";
}

}  // namespace
