// The transport unit's display page as drawn into its window's picture,
// compared bit for bit (no smoothing) with the golden PNGs: the counters,
// the assignable knob's value, the show-function help and a key's name.
#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <optional>
#include <string>

#include "platform/KyThread.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/draw/tests/GoldenPicture.h"
#include "surfaceapp/draw/tests/GuiTestApp.h"
#include "surfaceapp/units/base/tests/SoftKeyBankTestSupport.h"
#include "surfaceapp/units/transport/src/CTransportUnitOLedWindow.h"

namespace {

// The test writes these fields directly, and the page takes them over only when the window passes
// it an event. IsShowing follows from the mode, so the two cannot disagree.
class ScriptedSource final : public CTransportUnitDisplaySource {
public:
    std::u16string GetRememberedFunctionName() const override { return {}; }
    int32_t DisplayMode() const override { return mode; }
    bool IsShowing() const override { return mode == kDisplayShow; }
    int32_t JogFunction() const override { return kNoJogFunction; }
    std::pair<int32_t, int32_t> ShownKey() const override { return {11, 3}; }
    std::optional<tShownLabel> CopyShownLabel() const override { return label; }
    int32_t mode = kDisplayNormal;
    std::optional<tShownLabel> label;
};

class TransportUnitOLedPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its GUI application before text can be drawn with fonts, so this precedes the
        // creation of the window.
        EnsureGuiApplication();
        SetMainThreadId();
        ASSERT_TRUE(window_.CreateDefault(1));
    }
    void TearDown() override { window_.Close(); }
    // Draws one whole flush period of ticks, so that the picture holds the page's latest state at
    // whatever tick the count stands, then cuts out the page's 128 by 64 pixels.
    QImage Page()
    {
        for (int i = 0; i < CQDWindow::kTicksPerFlush; ++i)
            window_.Draw(CQDWindow::kDrawTick);
        return window_.GetPicture().copy(0, 0, 128, 64);
    }
    // Setting the field alone leaves the page as it was. Event 80 makes it read the mode again.
    void Mode(int32_t mode)
    {
        source_->mode = mode;
        window_.OnNodeEvent(0, 80, 0, 0);
    }

    std::shared_ptr<ScriptedSource> source_ = std::make_shared<ScriptedSource>();
    CTransportUnitOLedWindow window_{nullptr, source_};
};

// The steps share one window and their order matters: each picture also shows that nothing of the
// state before it was left on the page. The label comes last, because event 81 replaces the help
// text with the key's name.
TEST_F(TransportUnitOLedPictureTest, EachStateDrawsItsGoldenPicture)
{
    EXPECT_TRUE(MatchesGolden(Page(), "transport-counters", true));
    Mode(CTransportUnitDisplaySource::kDisplayAssignableKnob);
    EXPECT_TRUE(MatchesGolden(Page(), "transport-knob", true));
    Mode(CTransportUnitDisplaySource::kDisplayShow);
    EXPECT_TRUE(MatchesGolden(Page(), "transport-show-help", true));
    source_->label = CTransportUnitDisplaySource::tShownLabel{u"Record", 0, u"", u"Arial Bold", 12};
    window_.OnNodeEvent(0, 81, 0, 0);
    EXPECT_TRUE(MatchesGolden(Page(), "transport-show-name", true));
}

// A label of TYPE "Icon" draws its icon alone, centred, beside the show
// icon.
TEST_F(TransportUnitOLedPictureTest, AnIconLabelDrawsItsIconAlone)
{
    KyTempFolder icons{"transport-picture-icons-"};
    QImage cross(20, 20, QImage::Format_ARGB32);
    cross.fill(Qt::transparent);
    // Two black diagonals on a transparent ground. For i = 0 they set (0, 0) and (19, 0). With an
    // even width they never share a pixel, so 40 pixels are set.
    for (int i = 0; i < 20; ++i) {
        cross.setPixel(i, i, 0xFF000000u);
        cross.setPixel(19 - i, i, 0xFF000000u);
    }
    ASSERT_TRUE(cross.save(QString::fromStdString((icons.Path() / "cross.png").string())));
    SoftKeyBankTest::PublishedStore store;
    // The folder has to be set before event 81, on which the page looks for the icon by its name.
    store->iconFolder = icons.Path().string();
    Mode(CTransportUnitDisplaySource::kDisplayShow);
    // The label still carries the name "Record", so a page that ignored type 3 would draw text and
    // miss its golden picture.
    source_->label = CTransportUnitDisplaySource::tShownLabel{u"Record", 3, u"cross.png", u"Arial Bold", 12};
    window_.OnNodeEvent(0, 81, 0, 0);
    EXPECT_TRUE(MatchesGolden(Page(), "transport-show-icon", true));
}

}  // namespace
