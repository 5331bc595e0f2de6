// The push button: its darker colour, the picture and fill it shows by
// state and selection, the press, release and double click it reports, a
// disable during a press, and the icon-and-text layout of its label.
#include <gtest/gtest.h>

#include <vector>

#include "GuiTestApp.h"
#include "surfaceapp/draw/CIconAndTextLayoutManager.h"
#include "surfaceapp/draw/CQDButton.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/draw/CQV2ViewlessIconSubview.h"
#include "surfaceapp/draw/CQV2ViewlessTextDisplay.h"

namespace {

constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kDarkGrey = 0xFF535353u;  // 128 x 0.65 = 83.2
constexpr uint32_t kMarkBlue = 0xFF0000FFu;  // the test mark but its top-left pixel
constexpr uint16_t kMark = 27;               // a picture of the test's resources

// Each test gets a fresh window of 100 x 60, a root view over the whole of it and a button of 60 x
// 30 at (10, 10), so x from 10 to 69 and y from 10 to 39 hit the button.
class CQDPushButtonTest : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApplication();
        ASSERT_TRUE(window.Create(0, "ButtonTest", {0, 0, 100, 60}, 0));
        root.AttachToWindow(window, {0, 0, 100, 60});
        button.Create({10, 10, 60, 30}, root);
        button.ConnectEvent([this](CQDView* sender, CQDEventInfo* info, tQDEvent code) {
            EXPECT_EQ(sender, &button);
            events.push_back(code);
            shifts.push_back(info->shift);
        });
    }

    // The button's centre after the next tick.
    uint32_t Centre()
    {
        // Drawing comes first so that the pixel read reflects the button's current settings. (40,
        // 25) is the middle: 10 + 60 / 2 and 10 + 30 / 2.
        window.Draw(CQDWindow::kDrawTick);
        return window.PixelAt(40, 25);
    }

    struct Root : CQDView {};
    // Members are destroyed in reverse order, so the button goes before the root it was created
    // in, and the root before its window.
    CQDWindow window;
    Root root;
    CQDButton button;
    std::vector<tQDEvent> events;
    std::vector<uint32_t> shifts;
};

// The channels are scaled and truncated while alpha stays: 255 x 0.65 = 165.75 gives 0xA5 under an
// unchanged alpha of 0x80, and 0xC0 x 2 = 384 stops at 255.
TEST_F(CQDPushButtonTest, TheDarkerColourKeepsAlpha)
{
    button.SetColor(kGrey);
    EXPECT_EQ(button.GetColor(), kGrey);
    EXPECT_EQ(button.GetDarkerColor(), kDarkGrey);
    EXPECT_EQ(ScaledColour(0x80FFFFFFu, 0.65f), 0x80A5A5A5u);
    EXPECT_EQ(ScaledColour(0xFF102030u, 2.0f), 0xFF204060u);
    EXPECT_EQ(ScaledColour(0xFFC0C0C0u, 2.0f), 0xFFFFFFFFu) << "at most 255";
}

TEST_F(CQDPushButtonTest, PictureAndFillFollowStateAndSelection)
{
    button.SetColor(kGrey);
    struct Case {
        const char* what;
        uint32_t normal, pressed, disabled, selected;
        bool select, enabled;
        uint32_t centre;
    };
    // A picture of 0 means none. The last row has a normal picture and still shows the darker
    // fill, so a disabled button does not fall back to the normal picture the way a selected one
    // does.
    const Case cases[] = {
        {"normal, no pictures: the fill", 0, 0, 0, 0, false, true, kGrey},
        {"the normal picture over the fill", kMark, 0, 0, 0, false, true, kMarkBlue},
        {"selected: the selected picture", 0, 0, 0, kMark, true, true, kMarkBlue},
        {"selected without one: the normal picture, none here", 0, 0, 0, 0, true, true, kDarkGrey},
        {"disabled: the disabled picture", 0, 0, kMark, 0, false, false, kMarkBlue},
        {"disabled without one: the darker fill", kMark, 0, 0, 0, false, false, kDarkGrey},
    };
    for (const Case& c : cases) {
        // One button serves all rows, so pictures, selection and enabling are set again in each
        // pass and nothing carries over from the row before.
        button.SetImages(c.normal, c.pressed, c.disabled, c.selected);
        button.SetSelected(c.select);
        button.SetEnabled(c.enabled);
        EXPECT_EQ(Centre(), c.centre) << c.what;
        EXPECT_FALSE(button.IsDirty()) << c.what;
    }
    button.SetEnabled(true);
    button.SetSelected(false);
    button.ClearColor();
    button.SetImages(0, 0, 0, 0);
    EXPECT_EQ(Centre(), 0xFF000000u) << "without fill or picture: black";
}

TEST_F(CQDPushButtonTest, PressAndReleaseReportAndADisableWaitsForTheRelease)
{
    window.InjectMouse(CQDWindow::kMouseLeftDown, CQDView::kKeyShift, 20, 20);
    EXPECT_EQ(button.GetState(), CQDButton::kPressed);
    window.InjectMouseUp({90, 55});  // outside: still the button's release
    EXPECT_EQ(button.GetState(), CQDButton::kNormal);
    EXPECT_EQ(events, (std::vector<tQDEvent>{kQDEventPressed, kQDEventReleased}));
    EXPECT_EQ(shifts, (std::vector<uint32_t>{1, 0}));

    events.clear();
    window.InjectMouseDown({20, 20});
    // A disable during a press is held back: the state stays pressed through SetEnabled and
    // SetState alike, and the release then moves it to disabled rather than normal.
    button.SetEnabled(false);
    EXPECT_EQ(button.GetState(), CQDButton::kPressed) << "until the release";
    button.SetState(CQDButton::kDisabled);
    EXPECT_EQ(button.GetState(), CQDButton::kPressed);
    window.InjectMouseUp({20, 20});
    EXPECT_EQ(button.GetState(), CQDButton::kDisabled);
    EXPECT_EQ(events, (std::vector<tQDEvent>{kQDEventPressed})) << "the release fires nothing";

    events.clear();
    window.InjectMouseDown({20, 20});
    window.InjectMouseUp({20, 20});
    EXPECT_TRUE(events.empty()) << "a disabled button ignores the mouse";
    EXPECT_EQ(button.GetState(), CQDButton::kDisabled);
    button.SetEnabled(true);
    EXPECT_EQ(button.GetState(), CQDButton::kNormal);

    events.clear();
    // A double click arrives as one event of its own, without a press or release report, and
    // leaves the button in its normal state.
    window.InjectMouse(CQDWindow::kMouseLeftDouble, 0, 20, 20);
    EXPECT_EQ(events, (std::vector<tQDEvent>{kQDEventDoubleClicked}));
    EXPECT_EQ(button.GetState(), CQDButton::kNormal);
}

TEST_F(CQDPushButtonTest, TheLabelIsACentredBoxOfTwentyTwo)
{
    CQV2ViewlessTextDisplay* label = button.GetLabelView();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->IsBottomAnchored());
    EXPECT_TRUE(label->transparent);
    // The box of 22 is centred in the height of 30, so its top is (30 - 22) / 2 = 4. A
    // bottom-anchored frame gives the lower edge as y, 4 + 22 = 26, while the area gives the top.
    EXPECT_EQ(label->GetFrame(), (tDrawRect{0, 26, 60, 22}));
    EXPECT_EQ(label->GetArea(), (tDrawRect{0, 4, 60, 22}));
    button.SetLabelFontSlot(26);
    EXPECT_EQ(label->GetFontSlot(), 26);
    EXPECT_EQ(label->alignment, 1u) << "the slot's alignment";
}

TEST_F(CQDPushButtonTest, IconAndTextSideBySide)
{
    CQV2ViewlessIconSubview icon;
    icon.SetFrame({0, 5, 30, 20});
    CQV2ViewlessTextDisplay text;
    text.SetFrame({0, 8, 50, 16});
    CIconAndTextLayoutManager layout;
    layout.SetArea({0, 0, 100, 40});
    layout.SetIcon(&icon);
    layout.SetTextView(&text);
    layout.SetIconWidthLimits(25, 25);
    layout.SetLeftInset(2);
    layout.SetRightInset(2);
    struct Case {
        uint32_t mode;
        tDrawRect icon, text;
        float centre;
        bool iconShown, textShown;
    };
    // Mode 2 puts the icon, cut from 30 to 25, at the left inset of 2 and the text at 2 + 25 + 1 =
    // 28, which leaves 98 - 28 = 70 up to the right inset. Mode 0 shows the text alone over 100 -
    // 2 - 2 = 96, mode 1 the icon alone, starting at 50 - 12.5 = 37.5.
    const Case cases[] = {
        {2, {2, 5, 25, 20}, {28, 8, 70, 16}, 14.5f, true, true},
        {0, {2, 5, 25, 20}, {2, 8, 96, 16}, 0, false, true},
        {1, {37.5f, 5, 25, 20}, {0, 8, 50, 16}, 50, true, false},  // the text as first given
        {7, {2, 5, 25, 20}, {28, 8, 70, 16}, 14.5f, true, true},
    };
    for (const Case& c : cases) {
        layout.SetMode(c.mode);
        EXPECT_EQ(icon.GetFrame(), c.icon) << "mode " << c.mode;
        EXPECT_EQ(text.GetFrame(), c.text) << "mode " << c.mode;
        EXPECT_EQ(icon.centre.x, c.centre) << "mode " << c.mode;
        EXPECT_EQ(icon.shown, c.iconShown) << "mode " << c.mode;
        EXPECT_EQ(text.IsShown(), c.textShown) << "mode " << c.mode;
    }
    layout.SetIconWidthLimits(10, 15);
    icon.SetFrame({0, 5, 12, 20});
    layout.SetMode(2);
    EXPECT_EQ(text.GetFrame().x, 18) << "a narrow icon: 6 more";
}

}  // namespace
