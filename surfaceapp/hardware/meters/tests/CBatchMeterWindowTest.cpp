// The batched meter window: the height a level draws at, the columns as
// they reach the picture from the reader's records, the buttons as a user
// presses them (steps of the columns drawn and the strips shown, paging,
// the meter-stream commands, the format, starting the reader once), and
// the reader stopped and its port free once the window goes.
#include "surfaceapp/hardware/meters/CBatchMeterWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "MeterDatagrams.h"
#include "MeterPort.h"
#include "surfaceapp/draw/tests/GuiTestApp.h"
#include "surfaceapp/hardware/meters/src/BatchMeterScale.h"
#include "surfaceapp/node/CBatchMeterState.h"

namespace {

constexpr uint32_t kStream = 7;
// One leg of level and clip and a master peak: 3 words, slot class 0.
constexpr uint32_t kFormat = 1u << 27 | 0x1000u | 0x9u;
constexpr uint32_t kGreen = 0xFF00FF00u;

TEST(BatchMeterScaleTest, LevelToHeightInAColumn74High)
{
    // The column is 74 high and 11 of that is not used for the bar, which leaves 63 for full
    // scale, at 63 / 280 = 0.225 a unit.
    const float meterHeight = 74 - 11;
    const float perUnit = meterHeight / 280;
    struct Case {
        float level;
        int32_t height;
    };
    // The heights above 0 in this table are of the form 4n + 2, for example 62 = 4 x 15 + 2 and 18
    // = 4 x 4 + 2. That is why 60 becomes 62 and 17 becomes 18.
    const Case cases[] = {
        {0.0F, 62},    // 63, snapped
        {6.0F, 62},    // above the top: full scale
        {-3.0F, 62},   // 63 - 3 = 60, snapped up
        {-10.0F, 42},  // 63 - 21
        {-20.0F, 18},  // 63 - 46 = 17, snapped
        {-20.5F, 18},  // truncated toward zero: -20
        {-21.0F, 10}, {-27.0F, 10}, {-30.0F, 6}, {-37.0F, 6},  {-38.0F, 2},
        {-64.0F, 2},  {-65.0F, 0},  {-70.0F, 0}, {-120.0F, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BatchMeterScale::LevelToHeight(c.level, meterHeight, perUnit), c.height) << c.level;
}

TEST(BatchMeterSubViewTest, LegsAndFormat)
{
    struct Case {
        uint32_t legs;
        uint16_t kept;
        CBatchMeterSubView::Geometry geometry;
    };
    // Twelve legs are cut to 10, while 0 is kept as 0. One column serves the whole table, so
    // SetLegs has to replace what the row before it set.
    const Case cases[] = {
        {1, 1, {18, 9, 0}}, {2, 2, {9, 4.5F, 2}}, {4, 4, {4, 2, 1}},   {5, 5, {2, 1, 1}},
        {0, 0, {2, 1, 0}},  {8, 8, {2, 1, 0}},    {12, 10, {2, 1, 0}},
    };
    CBatchMeterSubView column;
    for (const Case& c : cases) {
        column.SetLegs(c.legs);
        EXPECT_EQ(column.GetLegs(), c.kept) << c.legs;
        EXPECT_EQ(column.GetGeometry(), c.geometry) << c.legs;
    }

    // No value here is silence, so a value that reads as silence later was silenced by
    // ApplyFormat.
    CBatchMeterValues values;
    values.level.fill(-3);
    values.peak.fill(-2);
    values.clip.fill(true);
    values.masterPeak = -1;
    values.masterClip = true;
    column.SetData(values);
    // The bits are level 0x1, clip 0x8 and master clip 0x2000. Peak and master peak are left out,
    // and their data is overwritten with silence rather than just hidden.
    column.ApplyFormat(0x1 | 0x8 | 0x2000);
    EXPECT_EQ(column.GetShowFlags(), (CBatchMeterSubView::ShowFlags{true, false, true, false, false, true}));
    const CBatchMeterValues kept = column.GetData();
    EXPECT_EQ(kept.level[9], -3) << "level shown: kept";
    EXPECT_EQ(kept.peak[0], CBatchMeterValues::kSilence) << "peak not shown: silenced";
    EXPECT_TRUE(kept.clip[0]);
    EXPECT_EQ(kept.masterPeak, CBatchMeterValues::kSilence);
    EXPECT_TRUE(kept.masterClip);
    // -1 has the bits used above set, and yet nothing is shown: it has to be recognised as no
    // format before its bits are looked at.
    column.ApplyFormat(-1);
    EXPECT_EQ(column.GetShowFlags(), (CBatchMeterSubView::ShowFlags{false, false, false, false, false, false}));
}

// What the buttons asked of the selection and the application.
struct Recorded {
    std::vector<std::pair<uint32_t, uint32_t>> sent;
    int readerStarts = 0;
};

// Stands in for the commands that act on the selection. Steps and paging are ignored, and a reader
// start is counted without opening a socket.
class RecordingCommands : public CBatchMeterCommands {
public:
    explicit RecordingCommands(std::shared_ptr<Recorded> recorded) : recorded_(std::move(recorded)) {}
    void SendMeterStreamCommand(uint32_t code, uint32_t value) override { recorded_->sent.emplace_back(code, value); }
    void StepDrawCount(bool) override {}
    void StepVisibleCount(bool) override {}
    void MoveFirstVisible(int32_t) override {}
    void StartReader() override { ++recorded_->readerStarts; }

private:
    // Shared with the test, because the window takes ownership of the commands object and the test
    // still has to read what was recorded.
    std::shared_ptr<Recorded> recorded_;
};

class BatchMeterWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApplication();
        // The selection is one object for the whole process, so it is reset before the test as
        // well as after it; counts left by another test would change the steps and the columns
        // drawn.
        ResetSelection();
    }
    void TearDown() override { ResetSelection(); }

    static void ResetSelection()
    {
        CBatchMeterState& state = CBatchMeterState::Get();
        state.RemoveMeters(state.Entries());
        state.metersPerRead.store(CBatchMeterState::kAllMeters);
        state.firstVisible.store(0);
        state.shownStrips.store(1);
        state.stripCount.store(0);
    }

    // An open, shown window whose view's actions go to commands (the
    // selection's when null).
    static std::unique_ptr<CBatchMeterWindow> OpenWindow(std::unique_ptr<CBatchMeterCommands> commands = nullptr)
    {
        auto window = std::make_unique<CBatchMeterWindow>(std::move(commands));
        // An ASSERT cannot be used in a function that returns a value, so a failed Open is
        // reported and the window is returned all the same.
        EXPECT_TRUE(window->Open());
        window->SetShown(true);
        return window;
    }

    // A press and release in the middle of the button, as a user clicks it.
    static void Click(CBatchMeterWindow& window, int32_t id)
    {
        // The ASSERT below leaves this helper alone: after a missing button the test is marked as
        // failed but runs on.
        CMeterUIButton* button = window.GetView()->FindButton(id);
        ASSERT_NE(button, nullptr) << id;
        const tDrawRect frame = button->GetFrame();
        const tDrawPoint centre{frame.x + frame.width / 2, frame.y + frame.height / 2};
        window.InjectMouseDown(centre);
        window.InjectMouseUp(centre);
    }

    // Height of column k's first bar: from the column's bottom to its
    // highest green pixel; 0 when it has none.
    static int BarHeight(CBatchMeterWindow& window, int32_t k)
    {
        const tDrawRect frame = window.GetView()->Column(k).GetFrame();
        const int x = int(frame.x + frame.width / 2);
        const int bottom = int(frame.Bottom());
        // Searching from the top down makes the dark gaps between the dashes harmless, since the
        // first green pixel met is the bar's top. The colour must match exactly, so a bar in
        // another colour counts as 0.
        for (int y = int(frame.y); y < bottom; ++y) {
            if (window.PixelAt(x, y) == kGreen)
                return bottom - y;
        }
        return 0;
    }

    static std::string PicturePath(const std::string& name) { return testing::TempDir() + name; }
};

TEST_F(BatchMeterWindowTest, ColumnsDrawTheLevelsAsBars)
{
    std::unique_ptr<CBatchMeterWindow> window = OpenWindow();
    CBatchMeterView& view = *window->GetView();
    // Three points of the scale: full height, a short bar and a level too low to show.
    const float levels[] = {0.0F, -30.0F, -70.0F};
    for (int32_t k = 0; k < 3; ++k) {
        CBatchMeterValues values;
        values.level[0] = levels[k];
        view.Column(k).SetData(values);
        // One leg with the level alone. The format goes on after the data because it silences the
        // values that it does not show.
        view.Column(k).ApplyFormat(int32_t(1u << 27 | 0x1u));
        view.Column(k).SetLegs(1);
    }
    view.Invalidate();
    ASSERT_FALSE(window->RenderList().empty());
    window->Draw(CQDWindow::kDrawTick);
    ASSERT_TRUE(window->SavePng(PicturePath("batch_meter_columns.png")));

    // The same heights as the scale gives for 0, -30 and -70 in a column 74 high.
    EXPECT_EQ(BarHeight(*window, 0), 62);
    EXPECT_EQ(BarHeight(*window, 1), 6);
    EXPECT_EQ(BarHeight(*window, 2), 0);
    // The level is dashed 2 on, 2 off from the bottom up.
    const tDrawRect frame = view.Column(0).GetFrame();
    const int bottom = int(frame.Bottom());
    const int x = int(frame.x + frame.width / 2);
    EXPECT_EQ(window->PixelAt(x, bottom - 1), kGreen);
    EXPECT_EQ(window->PixelAt(x, bottom - 5), 0xFF000000u);
    EXPECT_EQ(window->PixelAt(x, bottom - 7), kGreen);
    // The pixel just above the column still has the band's colour, so the bar has not run out of
    // its frame.
    EXPECT_EQ(window->PixelAt(x, int(frame.y) - 1), CBatchMeterView::kMeterBand);

    // "Draw White": the same bars in white.
    Click(*window, CBatchMeterPresenter::kDrawWhite);
    // Column 0 is marked by hand and is the one column looked at below.
    view.Column(0).SetDirty(true);
    view.Invalidate();
    ASSERT_FALSE(window->RenderList().empty());
    window->Draw(CQDWindow::kDrawTick);
    EXPECT_EQ(window->PixelAt(x, bottom - 1), 0xFFFFFFFFu);
    EXPECT_EQ(BarHeight(*window, 0), 0) << "no green left";
}

// Three ticks: the flush of the third refreshes the view, whose marks the
// next tick draws.
void FlushAndDraw(CBatchMeterWindow& window)
{
    // The <= gives one tick more than a flush period, the one that draws what the flush has
    // marked.
    for (int32_t tick = 0; tick <= CQDWindow::kTicksPerFlush; ++tick)
        window.Draw(CQDWindow::kDrawTick);
}

TEST_F(BatchMeterWindowTest, TheUpdateDrawsTheReadersRecordsIntoEveryDrawnColumn)
{
    // 90 strips batched: the columns fill the first row and 10 of the
    // second, and every one of them is drawn.
    constexpr uint16_t kStrips = 90;
    CBatchMeterState& state = CBatchMeterState::Get();
    std::vector<CBatchMeterEntry> requests;
    // Strip n asks for class 0 meter n, so strip, meter and column numbers are the same in the
    // checks below.
    for (uint16_t strip = 0; strip < kStrips; ++strip)
        requests.push_back({strip, int32_t(MeterId(0, strip)), int32_t(kFormat), 0});
    state.AddMeters(requests);
    // Two datagrams carry them: strips 0 to 49 and 50 to 89.
    std::vector<std::vector<uint8_t>> datagrams;
    // Both ranges are inclusive: 50 and 40 meters make the 90, and neither datagram is enough
    // alone.
    for (const auto& [first, last] : {std::pair<uint16_t, uint16_t>{0, 49}, {50, kStrips - 1}}) {
        MeterDatagram datagram;
        datagram.header = {0, kStream, first, last, uint32_t(datagrams.size() + 1), 1};
        for (uint16_t strip = first; strip <= last; ++strip) {
            // Strips 1 and 2 differ from the rest so that a shift by one column would show in the
            // bar heights.
            const float level = strip == 1 ? -30.0F : strip == 2 ? -70.0F : 0.0F;
            // The words follow kFormat: level, clip, master peak. Strip 0 is the one that clips.
            datagram.words.push_back({Word(level), strip == 0 ? 1u : 0u, Word(-120.0F)});
        }
        datagrams.push_back(datagram.Bytes());
    }

    std::unique_ptr<CBatchMeterWindow> window = OpenWindow();
    EXPECT_TRUE(state.windowOpen.load()) << "shown once: the selection may initialise";
    CBatchMeterView& view = *window->GetView();
    // The selection's change has to come first: it makes the records and sets the expected stream,
    // and without records Process has nowhere to put the levels. Both are called on the test's own
    // thread, so no socket is involved.
    view.Reader().OnSelectionChanged(kStream);
    for (const std::vector<uint8_t>& bytes : datagrams)
        view.Reader().Process(bytes.data(), bytes.size());
    window->SetShown(false);
    FlushAndDraw(*window);
    // The count is still the one the view starts with, although the records are already filled.
    EXPECT_EQ(view.GetNumberDrawn(), CBatchMeterView::kColumns) << "a hidden window does not refresh";
    window->SetShown(true);
    FlushAndDraw(*window);
    ASSERT_TRUE(window->SavePng(PicturePath("batch_meter_refresh.png")));

    EXPECT_EQ(view.GetNumberDrawn(), kStrips);
    EXPECT_EQ(BarHeight(*window, 0), 62);
    EXPECT_EQ(BarHeight(*window, 1), 6);
    EXPECT_EQ(BarHeight(*window, 2), 0);
    EXPECT_EQ(BarHeight(*window, 79), 62) << "last of the first row";
    EXPECT_EQ(BarHeight(*window, 89), 62) << "last drawn";
    EXPECT_EQ(BarHeight(*window, 90), 0) << "not drawn";
    const tDrawRect first = view.Column(0).GetFrame();
    EXPECT_EQ(window->PixelAt(int(first.x + 10), int(first.y + 6)), 0xFFB20000u) << "strip 0 clips";
    // Strip 3 has the same level as strip 0 but no clip, so the black pixel shows that the red
    // comes from the clip and not from a high level.
    EXPECT_EQ(window->PixelAt(int(view.Column(3).GetFrame().x + 10), int(first.y + 6)), 0xFF000000u);

    // Fewer to draw: the columns no longer drawn are cleared.
    state.metersPerRead.store(4);
    FlushAndDraw(*window);
    EXPECT_EQ(view.GetNumberDrawn(), 4);
    EXPECT_EQ(BarHeight(*window, 3), 62);
    EXPECT_EQ(BarHeight(*window, 4), 0);
    EXPECT_EQ(BarHeight(*window, 89), 0);
}

TEST_F(BatchMeterWindowTest, StepButtonsMoveTheSelection)
{
    CBatchMeterState& state = CBatchMeterState::Get();
    // The upper limit of the strips shown, which the case starting at 96 runs into.
    state.stripCount.store(100);
    std::unique_ptr<CBatchMeterWindow> window = OpenWindow();
    struct Case {
        int32_t button;
        // Points at the counter the button changes, so that one loop can serve both counts.
        std::atomic<uint32_t>* count;
        uint32_t from;
        std::vector<uint32_t> steps;
    };
    // In these cases the count goes to the next multiple of 4 up to 40, and by 10 above it: 10
    // goes down to 8, 50 to 40 and then 36, and 44 goes up to 54. It stops at 1 below and at the
    // 100 strips above, where a further click changes nothing.
    const Case cases[] = {
        {CBatchMeterPresenter::kDrawDown, &state.metersPerRead, 10, {8, 4, 1, 1}},
        {CBatchMeterPresenter::kDrawDown, &state.metersPerRead, 50, {40, 36}},
        {CBatchMeterPresenter::kVisibleUp, &state.shownStrips, 1, {4, 8}},
        {CBatchMeterPresenter::kVisibleUp, &state.shownStrips, 40, {44, 54, 64}},
        {CBatchMeterPresenter::kVisibleUp, &state.shownStrips, 96, {100, 100}},
        {CBatchMeterPresenter::kVisibleDown, &state.shownStrips, 10, {8, 4, 1}},
    };
    for (const Case& c : cases) {
        c.count->store(c.from);
        std::vector<uint32_t> seen;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            Click(*window, c.button);
            seen.push_back(c.count->load());
        }
        EXPECT_EQ(seen, c.steps) << "button " << c.button << " from " << c.from;
    }

    // Each row goes on from where the one before it ended. A bank is 4 strips, so 2 - 4 stops at 0
    // and the next bank up gives 4; a nudge is 1.
    const std::pair<int32_t, int32_t> paging[] = {
        {CBatchMeterPresenter::kBankDown, 0},  // from 2: never below 0
        {CBatchMeterPresenter::kBankUp, 4},    {CBatchMeterPresenter::kNudgeUp, 5},
        {CBatchMeterPresenter::kNudgeDown, 4}, {CBatchMeterPresenter::kNudgeDown, 3},
    };
    state.firstVisible.store(2);
    for (const auto& [button, first] : paging) {
        Click(*window, button);
        EXPECT_EQ(state.firstVisible.load(), first) << "button " << button;
    }
}

TEST_F(BatchMeterWindowTest, CommandButtonsAndTheFormatReachTheApplication)
{
    auto recorded = std::make_shared<Recorded>();
    std::unique_ptr<CBatchMeterWindow> window = OpenWindow(std::make_unique<RecordingCommands>(recorded));
    CBatchMeterView& view = *window->GetView();

    Click(*window, CBatchMeterPresenter::kChangeFormat);
    EXPECT_TRUE(recorded->sent.empty()) << "no toggle on: nothing is sent";

    // Buttons 0 to 4 send a command on each click, while the toggles clicked after them send
    // nothing until the format button is used.
    for (int32_t id = 0; id <= 4; ++id)
        Click(*window, id);
    Click(*window, CBatchMeterPresenter::kLevel);
    Click(*window, CBatchMeterPresenter::kClip);
    Click(*window, CBatchMeterPresenter::kRms);
    Click(*window, CBatchMeterPresenter::kRms);  // on and off again
    Click(*window, CBatchMeterPresenter::kChangeFormat);
    // Buttons 0 to 4 give 500, 501, 503, 504 and 505, so the code is not simply 500 plus the id.
    // The format is level 0x1 with clip 0x8, which makes 0x9; RMS was switched off again and adds
    // nothing.
    EXPECT_EQ(recorded->sent, (std::vector<std::pair<uint32_t, uint32_t>>{
                                  {500, 0}, {501, 0}, {503, 0}, {504, 0}, {505, 0}, {512, 0x9}}));

    const CMeterUIButton& level = *view.FindButton(CBatchMeterPresenter::kLevel);
    const CMeterUIButton& rms = *view.FindButton(CBatchMeterPresenter::kRms);
    EXPECT_TRUE(level.IsToggled());
    EXPECT_EQ(level.GetBackgroundColor(), CQDButton::kNormalBackground);
    EXPECT_EQ(level.GetState(), CQDButton::kPressed) << "a toggle on stays pressed after the release";
    EXPECT_FALSE(rms.IsToggled());
    EXPECT_EQ(rms.GetState(), CQDButton::kNormal);

    // A toggle turned off takes its own colour while held.
    const tDrawRect frame = level.GetFrame();
    // The press flips the toggle off and sets the colour; the release then gets past its check for
    // a toggle that is on and restores the normal background.
    window->InjectMouseDown({frame.x + 1, frame.y + 1});
    EXPECT_EQ(level.GetBackgroundColor(), CMeterUIButton::kToggledOffBackground);
    EXPECT_EQ(level.GetLabelColor(), CQDButton::kLightLabel);
    window->InjectMouseUp({frame.x + 1, frame.y + 1});
    EXPECT_EQ(level.GetBackgroundColor(), CQDButton::kNormalBackground);
    // Switches level back on, as the format expected below includes it.
    Click(*window, CBatchMeterPresenter::kLevel);

    Click(*window, CBatchMeterPresenter::kMasterPeak);
    Click(*window, CBatchMeterPresenter::kMasterClip);
    Click(*window, CBatchMeterPresenter::kPeak);
    Click(*window, CBatchMeterPresenter::kChangeFormat);
    // Level 0x1, peak 0x2 and clip 0x8 make 0xB, and master peak 0x1000 with master clip 0x2000
    // makes 0x3000. Clip is still on from the first round.
    EXPECT_EQ(recorded->sent.back(), (std::pair<uint32_t, uint32_t>{512, 0x300B}));
}

TEST_F(BatchMeterWindowTest, StartReaderTwiceStartsOneReader)
{
    auto recorded = std::make_shared<Recorded>();
    std::unique_ptr<CBatchMeterWindow> window = OpenWindow(std::make_unique<RecordingCommands>(recorded));
    Click(*window, CBatchMeterPresenter::kStartReader);
    Click(*window, CBatchMeterPresenter::kStartReader);
    EXPECT_EQ(recorded->readerStarts, 1);
    EXPECT_FALSE(window->GetView()->FindButton(CBatchMeterPresenter::kStartReader)->IsEnabled());
    // Goes past the disabled button straight to the view, which therefore needs a guard of its own
    // against a second start.
    window->GetView()->OnButton(CBatchMeterPresenter::kStartReader);
    EXPECT_EQ(recorded->readerStarts, 1) << "the action itself works once";
}

// Whether a UDP socket of this network namespace holds port 10001, read
// from the kernel's socket table: a probe that bound the port itself could
// take it in the instant the reader binds, and the reader would give up.
bool PortHeld()
{
    std::ifstream table("/proc/self/net/udp");
    char wanted[8];
    // The table writes ports as four hex digits, so 10001 is looked for as ":2711". That is five
    // characters and the terminator, which fit the eight bytes.
    std::snprintf(wanted, sizeof wanted, ":%04X", unsigned(CKyMeterReadThread::kPort));
    std::string line;
    std::getline(table, line);  // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local;
        // The second field is the local address with the port at its end. A table that cannot be
        // opened yields no lines, and the port then counts as free.
        if (fields >> slot >> local && local.size() > 5 && local.compare(local.size() - 5, 5, wanted) == 0)
            return true;
    }
    return false;
}

// Whether port 10001 is held, asked until it matches wanted or the deadline
// passes.
bool PortHeldBecomes(bool wanted)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        // The table is read before the clock, so a state reached late still counts if this look
        // finds it.
        if (PortHeld() == wanted)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
}

TEST_F(BatchMeterWindowTest, TheReaderRunsOnceAndStopsBeforeTheWindowGoes)
{
    // No commands are passed, so the window uses the real ones and the click starts a reader
    // thread with a socket.
    std::unique_ptr<CBatchMeterWindow> window = OpenWindow();
    ASSERT_TRUE(PortHeldBecomes(false)) << "port 10001 is taken before the test";
    Click(*window, CBatchMeterPresenter::kStartReader);
    Click(*window, CBatchMeterPresenter::kStartReader);
    EXPECT_TRUE(window->GetView()->IsReaderStarted());
    // The window may go only after the port is bound; otherwise the check at the end could pass
    // without a socket ever having been open.
    ASSERT_TRUE(PortHeldBecomes(true)) << "the reader never bound its port";

    window.reset();
    // Binding is tried once, without waiting, so the port has to be free by the time the window's
    // destructor returns. Taking the port is harmless here, as no reader is left to compete for
    // it.
    EXPECT_TRUE(PortSocket(true).Bound()) << "the reader's socket is closed and its thread joined";
}

}  // namespace
