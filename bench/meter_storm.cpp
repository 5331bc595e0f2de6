// Cost of the mix unit's eight channel displays while the application's
// meters move: 8 channel views (OLED variant) at their places in one
// 1920 x 340 picture, each with 8 meters whose levels change at 30 Hz and a
// name that changes once a second, drawn on the 60 Hz update tick and
// flushed every third tick through the column-packed reader into a
// counting sink; against redrawing and flushing all eight displays whole at
// the meters' rate. Ten simulated seconds a run, alternating in rounds in
// this process.
#include <QGuiApplication>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "platform/KyThread.h"
#include "surfaceapp/draw/CQDPixelIterator.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/units/base/CChanInfoMultiMeter.h"
#include "surfaceapp/units/base/CChanInfoTrackName.h"
#include "surfaceapp/units/base/CChannelInfoView.h"
#include "surfaceapp/units/base/CFaderUnitStripPage.h"

namespace {

using namespace Bench;

constexpr float kWidth = 1920;
constexpr float kHeight = 340;
constexpr int kViews = CFaderUnitStripPage::kCount;
constexpr int kMeters = 8;
// Ten seconds of 60 Hz ticks; the meters move on every second tick.
constexpr int kTicks = 600;

// Sends each flushed area of a display as the mix unit's manager does,
// counting the bytes instead.
class CountingWindow : public CQDWindow {
public:
    uint64_t bytes = 0;

protected:
    void Flush(const std::vector<CQDDirtyRect>& list) override
    {
        for (const CQDDirtyRect& entry : list) {
            if (entry.display < 1 || entry.display > kViews)
                continue;
            const tDrawRect page = CFaderUnitStripPage(entry.display - 1).GetFrame();
            const tDrawRect rect = IntersectRects(entry.Rect(), page);
            if (rect.IsEmpty())
                continue;
            const std::unique_ptr<CQDPixelIterator> reader = MakePixelReader(kDisplayMonoHW1);
            reader->Begin(uint32_t(rect.x), uint32_t(rect.y), uint32_t(rect.width), uint32_t(rect.height),
                          uint32_t(rect.x - page.x), uint32_t(rect.y - page.y));
            while (reader->NextChunk())
                bytes += reader->GetByteCount();
            reader->End();
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QGuiApplication application(argc, argv);
    SetMainThreadId();
    CountingWindow window;
    if (!window.Create(0, "FaderOLEDWnd", {0, 0, kWidth, kHeight}, CQDWindow::kStyleHardwareFlush))
        return 1;
    CQDView root;
    root.AttachToWindow(window, {0, 0, kWidth, kHeight});
    std::vector<std::unique_ptr<CChannelInfoView>> views;
    for (int i = 0; i < kViews; ++i) {
        auto view = std::make_unique<CChannelInfoView>(CChannelInfoView::kOled, uint16_t(i), nullptr);
        const tDrawRect place = CFaderUnitStripPage(i).GetFrame();
        view->Create({place.x, place.y}, root, 1, CChannelInfoView::kOledMode);
        view->Meter()->SetMeterCount(kMeters);
        view->TrackName()->SetText("Channel " + std::to_string(i), std::to_string(i + 1));
        view->InvalidateAll();
        views.push_back(std::move(view));
    }
    window.Draw(CQDWindow::kDrawRequested);

    uint64_t stormBytes = 0;
    uint64_t fullBytes = 0;
    std::vector<double> stormTicks;
    int step = 0;
    // One simulated second of each, timed per tick.
    const auto storm = [&](int) {
        window.bytes = 0;
        for (int tick = 0; tick < kTicks / 10; ++tick, ++step) {
            const auto start = Clock::now();
            if (step % 2 == 0)
                for (int v = 0; v < kViews; ++v)
                    for (int m = 0; m < kMeters; ++m)
                        views[size_t(v)]->SetMeterLevel(m, -60 + (step * 7 + v * 5 + m * 3) % 60);
            if (step % 60 == 0)
                for (int v = 0; v < kViews; ++v) {
                    views[size_t(v)]->TrackName()->SetText("Track " + std::to_string(step / 60 + v), "1");
                    views[size_t(v)]->InvalidateItem(views[size_t(v)]->TrackName());
                }
            window.Draw(CQDWindow::kDrawTick);
            stormTicks.push_back(Microseconds(Clock::now() - start));
        }
        stormBytes += window.bytes;
        return true;
    };
    const auto full = [&](int) {
        window.bytes = 0;
        for (int tick = 0; tick < kTicks / 10; ++tick, ++step) {
            if (step % 2 == 0)
                for (int v = 0; v < kViews; ++v)
                    views[size_t(v)]->InvalidateAll();
            window.Draw(CQDWindow::kDrawTick);
        }
        fullBytes += window.bytes;
        return true;
    };
    Rounds rounds;
    if (!AlternateRounds(10, 1, storm, full, rounds))
        return 1;
    char note[160];
    std::snprintf(note, sizeof note, "[storm %.0f us, full %.0f us a simulated second]", Median(rounds.aMedians),
                  Median(rounds.bMedians));
    std::printf("meter storm ui/tick: %.1f us\n", Median(stormTicks));
    std::printf("meter storm bytes / full redraw ratio: %.3f\n",
                fullBytes == 0 ? 0.0 : double(stormBytes) / double(fullBytes));
    PrintRatio("meter storm time / full redraw ratio", rounds.ratios, note);
    window.Close();
    return 0;
}
