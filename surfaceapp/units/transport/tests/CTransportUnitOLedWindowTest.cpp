// The transport unit's OLED window on the OLED base window and page: its
// host window and one page, the display type it holds to 0..1 and hands to
// its page, the page's changes latched for sending, letting go of the unit,
// and the jog's function name read from the personality.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "surfaceapp/draw/QDWnd.h"
#include "surfaceapp/units/transport/src/CTransportUnitOLedWindow.h"

namespace {

class NameSource final : public CTransportUnitDisplaySource {
public:
    std::u16string GetRememberedFunctionName() const override { return name; }
    std::u16string name;
};

class TransportUnitOLedWindowTest : public ::testing::Test {
protected:
    std::shared_ptr<NameSource> source_ = std::make_shared<NameSource>();
    CTransportUnitOLedWindow window_{nullptr, source_};
};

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
    CBackgroundWnd host;
    ASSERT_TRUE(host.CreateHost(&window_, nullptr, "OLEDWnd", nullptr, window_.GetFrame()));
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
    for (const Row row : {Row{-5, 0}, Row{7, 1}, Row{0, 0}, Row{1, 1}}) {
        window_.SetDisplayType(row.given);
        EXPECT_EQ(window_.GetDisplayType(), row.stored) << row.given;
    }
    window_.SetDisplayType(0);
    ASSERT_TRUE(window_.CreateDefault(1));
    EXPECT_EQ(window_.GetPage()->GetDisplayType(), 0) << "a new page takes the window's type";
    window_.SetDisplayType(9);
    EXPECT_EQ(window_.GetPage()->GetDisplayType(), 1);
}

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
    window_.LetGoOfUnit();
    EXPECT_FALSE(window_.GetPage()->IsAttached());
}

TEST_F(TransportUnitOLedWindowTest, ThePageReadsTheJogFunctionFromThePersonality)
{
    ASSERT_TRUE(window_.CreateDefault(1));
    EXPECT_EQ(window_.GetPage()->GetJogFunctionName(), u"");
    source_->name = u"Scrub";
    EXPECT_EQ(window_.GetPage()->GetJogFunctionName(), u"Scrub");
    CTransportUnitOLedView alone(nullptr);
    EXPECT_EQ(alone.GetJogFunctionName(), u"") << "no personality";
}

}  // namespace
