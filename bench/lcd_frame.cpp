// Cost of one full frame of the control unit's 800 x 480 touch screen: a
// view that fills every pixel and draws 40 lines of text, a requested draw
// (which flushes at once), the RGB565 conversion and the emission of every
// chunk into a counting sink, against a memcpy of the frame's 768,000 bytes
// of 565 pixels, alternating in rounds in this process; then the p99 of the
// whole frame and its stages, the same for a 64 x 48 change, and the merge
// of the render list while 8 threads invalidate random areas at 2 kHz each
// and this thread draws every 16 ms. Then a frame of the screen's own views
// (the track screen with 32 named and coloured tiles, and eight knob cells
// with rings, lamps and texts), drawn, converted and chunked, against a bare
// conversion of the same picture (RGB16, byte swap, 2800-byte chunks),
// alternating in rounds.
#include <QGuiApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "surfaceapp/draw/CQDFont.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/CQDPixelIterator.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/units/control/CKnobCellView.h"
#include "surfaceapp/units/control/CTrackButtonView.h"
#include "surfaceapp/units/control/CTrackButtonsView.h"
#include "surfaceapp/units/control/CTrackScreenView.h"

namespace {

using namespace Bench;

constexpr float kWidth = 800;
constexpr float kHeight = 480;
constexpr size_t kFrameBytes = 800 * 480 * 2;

// Every pixel, then 40 lines of text.
class FrameView : public CQDView {
public:
    FrameView()
    {
        font_.SetFace("Arial");
        font_.SetPixelSize(10);
        font_.SetColor(0xFFFFFFFFu);
    }
    uint32_t frame = 0;

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override
    {
        gc.SetFillColor(0xFF000000u | (frame * 0x010203u & 0xFFFFFFu));
        gc.FillRect(clip);
        gc.SelectFont(font_);
        for (int line = 0; line < 40; ++line)
            gc.DrawTextAt("Channel " + std::to_string(line) + " frame " + std::to_string(frame), {4, float(line * 12)});
    }

private:
    CQDFont font_;
};

// Converts the flushed areas as the touch screen's window does and counts
// what it would send; times the stages of the last frame.
class CountingWindow : public CQDWindow {
public:
    uint64_t chunks = 0;
    uint64_t bytes = 0;
    double convertMicroseconds = 0;

protected:
    void Flush(const std::vector<CQDDirtyRect>& list) override
    {
        const auto start = Clock::now();
        const std::unique_ptr<CQDPixelIterator> reader = MakePixelReader(kDisplayRgb565);
        for (const CQDDirtyRect& entry : list) {
            reader->Begin(uint32_t(entry.x), uint32_t(entry.y), uint32_t(entry.width), uint32_t(entry.height),
                          CQDPixelIterator::kNoOrigin, CQDPixelIterator::kNoOrigin);
            while (reader->NextChunk()) {
                ++chunks;
                bytes += reader->GetByteCount() + reader->GetBuffer()[0] % 2;
            }
            reader->End();
        }
        convertMicroseconds = Microseconds(Clock::now() - start);
    }
};

// The screen's views with content, as a unit shows them.
class ViewsFrame {
public:
    explicit ViewsFrame(CQDWindow& window)
    {
        root_.AttachToWindow(window, {0, 0, kWidth, kHeight});
        page_.Create({70, 120, 660, 360}, root_, 0);
        for (int32_t i = 0; i < CTrackButtonsView::kTileCount; ++i) {
            CTrackButtonView& tile = *page_.Grid().Tile(i);
            tile.SetHasContent(true);
            tile.SetNameText("Track " + std::to_string(i + 1));
            tile.SetColor(i % 2 == 0 ? 0xFFE0D0A0u : 0xFF203080u);
            tile.SetMuted(i % 5 == 0);
            tile.SetSelected(i == 3);
        }
        for (uint16_t knob = 0; knob < 8; ++knob) {
            auto cell = std::make_unique<CKnobCellView>(nullptr);
            cell->Create({knob < 4 ? 0.0f : 730.0f, 0.0f + 120.0f * float(knob % 4)}, knob, root_, 0);
            cell->ResetRingRange();
            cell->SetLabelText("Pan " + std::to_string(knob));
            cell->SetValueText("L" + std::to_string(knob * 7));
            cell->SetRingMode(2 + knob % 5);
            cell->SetDialStyle(knob);
            cell->SetRingValue(knob * 30);
            cell->SetUpperLed(knob % 2 == 0);
            cells_.push_back(std::move(cell));
        }
    }
    void Change(uint32_t frame)
    {
        for (size_t knob = 0; knob < cells_.size(); ++knob)
            cells_[knob]->SetRingValue(int32_t((frame * 13 + knob * 30) % 256));
        root_.Invalidate();
    }

private:
    CQDView root_;
    CTrackScreenView page_{nullptr};
    std::vector<std::unique_ptr<CKnobCellView>> cells_;
};

// The picture as the unit takes it with no views or readers in between:
// RGB16, each pixel's bytes swapped, walked in chunks of 2800 bytes.
uint64_t BareConversion(const QImage& picture)
{
    QImage rgb = picture.convertToFormat(QImage::Format_RGB16);
    uint64_t sum = 0;
    const size_t bytes = size_t(rgb.sizeInBytes());
    uint8_t* data = rgb.bits();
    for (size_t i = 0; i + 1 < bytes; i += 2)
        std::swap(data[i], data[i + 1]);
    for (size_t at = 0; at < bytes; at += 2800)
        sum += data[at];
    return sum;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QGuiApplication application(argc, argv);
    CountingWindow window;
    if (!window.Create(0, "LCDWindow", {0, 0, kWidth, kHeight}, CQDWindow::kStyleHardwareFlush))
        return 1;
    FrameView view;
    view.AttachToWindow(window, {0, 0, kWidth, kHeight});
    std::vector<uint8_t> source(kFrameBytes, 0x5A);
    std::vector<uint8_t> copy(kFrameBytes);
    uint64_t sink = 0;
    std::vector<double> frames;
    std::vector<double> converts;
    const auto frame = [&](int) {
        ++view.frame;
        view.Invalidate();
        const auto start = Clock::now();
        window.Draw(CQDWindow::kDrawRequested);
        frames.push_back(Microseconds(Clock::now() - start));
        converts.push_back(window.convertMicroseconds);
        return true;
    };
    const auto copyAll = [&](int) {
        std::memcpy(copy.data(), source.data(), kFrameBytes);
        sink += copy[kFrameBytes / 2];
        return true;
    };
    Rounds rounds;
    if (!AlternateRounds(10, 20, frame, copyAll, rounds))
        return 1;
    const double p99 = Percentile(frames, 0.99) / 1000.0;
    const double convertP99 = Percentile(converts, 0.99) / 1000.0;
    std::vector<double> drawOnly;
    for (size_t i = 0; i < frames.size(); ++i)
        drawOnly.push_back(frames[i] - converts[i]);
    char note[200];
    std::snprintf(note, sizeof note, "[frame %.2f ms, memcpy %.1f us; %llu chunks, %llu bytes; checksum %llu]",
                  Median(rounds.aMedians) / 1000.0, Median(rounds.bMedians),
                  static_cast<unsigned long long>(window.chunks / frames.size()),
                  static_cast<unsigned long long>(window.bytes / frames.size()),
                  static_cast<unsigned long long>(sink % 10));
    std::printf("lcd full frame p99: %.2f ms (goal 5)\n", p99);
    std::printf("lcd full frame draw p99: %.2f ms\n", Percentile(drawOnly, 0.99) / 1000.0);
    std::printf("lcd full frame convert and emit p99: %.2f ms\n", convertP99);
    PrintRatio("lcd full frame / memcpy ratio", rounds.ratios, note);

    // A 64 x 48 change.
    std::vector<double> small;
    for (int i = 0; i < 400; ++i) {
        ++view.frame;
        view.InvalidateRect({float(i % 10) * 70, float(i % 8) * 50, 64, 48});
        const auto start = Clock::now();
        window.Draw(CQDWindow::kDrawRequested);
        small.push_back(Microseconds(Clock::now() - start));
    }
    std::printf("lcd 64x48 change p99: %.3f ms\n", Percentile(small, 0.99) / 1000.0);

    // 8 writers at 2 kHz each for a second while this thread draws.
    constexpr int kWriters = 8;
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> marked{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            std::mt19937 random(uint32_t(w + 1));
            std::uniform_real_distribution<float> x(0, kWidth - 40);
            std::uniform_real_distribution<float> y(0, kHeight - 40);
            auto next = std::chrono::steady_clock::now();
            while (!stop) {
                view.InvalidateRect({x(random), y(random), 40, 30});
                ++marked;
                next += std::chrono::microseconds(500);
                std::this_thread::sleep_until(next);
            }
        });
    }
    size_t longest = 0;
    const auto begin = Clock::now();
    while (Clock::now() - begin < std::chrono::seconds(1)) {
        longest = std::max(longest, window.RenderList().size());
        window.Draw(CQDWindow::kDrawTick);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    stop = true;
    for (std::thread& writer : writers)
        writer.join();
    const double seconds = Microseconds(Clock::now() - begin) / 1e6;
    std::printf("merge under 8 writers: %.0f rects/s, max list %zu\n", double(marked.load()) / seconds, longest);
    window.Close();

    CountingWindow viewsWindow;
    if (!viewsWindow.Create(0, "LCDWindow", {0, 0, kWidth, kHeight}, CQDWindow::kStyleHardwareFlush))
        return 1;
    ViewsFrame views(viewsWindow);
    uint32_t viewsFrame = 0;
    std::vector<double> viewFrames;
    const auto drawViews = [&](int) {
        views.Change(++viewsFrame);
        const auto start = Clock::now();
        viewsWindow.Draw(CQDWindow::kDrawRequested);
        viewFrames.push_back(Microseconds(Clock::now() - start));
        return true;
    };
    const QImage picture = viewsWindow.GetPicture();
    const auto bare = [&](int) {
        sink += BareConversion(picture);
        return true;
    };
    Rounds viewRounds;
    if (!AlternateRounds(10, 20, drawViews, bare, viewRounds))
        return 1;
    std::snprintf(note, sizeof note, "[views %.2f ms, bare %.2f ms; checksum %llu]",
                  Median(viewRounds.aMedians) / 1000.0, Median(viewRounds.bMedians) / 1000.0,
                  static_cast<unsigned long long>(sink % 10));
    std::printf("lcd frame with views p50: %.2f ms\n", Percentile(viewFrames, 0.5) / 1000.0);
    PrintRatio("lcd frame with views / bare conversion", viewRounds.ratios, note);
    viewsWindow.Close();
    return 0;
}
