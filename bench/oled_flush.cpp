// Cost of one OLED flush: the transport unit's page with a changed
// timecode latched, drawn and packed for display 0, in either packing,
// against a bare walk of the reader over the same 128 x 64 picture, the two
// alternating in rounds in this process; and the bytes a second a timecode
// running at 30 frames a second sends.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/OffscreenGui.h"
#include "bench/bench_support.h"
#include "platform/KyThread.h"
#include "surfaceapp/draw/CQDPixelIterator.h"
#include "surfaceapp/hardware/DeravuHWConnection.h"
#include "surfaceapp/units/transport/src/CTransportUnitOLedWindow.h"

namespace {

using namespace Bench;

// The header of an "UPDT CHAN DISP" message before its bytes.
constexpr uint32_t kMessageHeader = 20;

std::string Timecode(int frame)
{
    char text[32];
    std::snprintf(text, sizeof text, " 00 : 59 : %02d : %02d/2", (frame / 30) % 60, frame % 30);
    return text;
}

// The page's next timecode, marked changed as a timecode event marks it.
void NextTimecode(CTransportUnitOLedView& page, int frame)
{
    page.TimecodeLine().SetTextUtf8(Timecode(frame).c_str());
    page.TimecodeLine().needsResize = true;
    page.TimecodeLine().SetDirty(true);
    page.MarkItemChanged(page.TimecodeLine());
}

// The display bytes of one timecode change: its latched area packed.
uint64_t BytesOfOneChange(CTransportUnitOLedWindow& window, CTransportUnitOLedView& page, int32_t type)
{
    NextTimecode(page, 1);
    const std::optional<tDrawRect> area = page.LatchChanges();
    page.EndFlush();
    const std::unique_ptr<CQDPixelIterator> reader = window.MakePixelReader(type);
    if (!area || !reader)
        return 0;
    uint64_t bytes = 0;
    reader->Begin(uint32_t(area->x), uint32_t(area->y), uint32_t(area->width), uint32_t(area->height),
                  uint32_t(area->x), uint32_t(area->y));
    while (reader->NextChunk())
        bytes += kMessageHeader + reader->GetByteCount();
    reader->End();
    return bytes;
}

void Compare(const char* label, const char* ratioLabel, int32_t type)
{
    // A link without a unit: the bodies are built and dropped.
    auto link = std::make_shared<DeravuHWConnection>(4, 0, std::weak_ptr<LinkedUnit>());
    CTransportUnitOLedWindow window(link, nullptr);
    window.SetDisplayType(type);
    if (!window.CreateDefault(1))
        return;
    const std::shared_ptr<CTransportUnitOLedView> page = window.GetPage();
    window.Draw(CQDWindow::kDrawRequested);
    const std::unique_ptr<CQDPixelIterator> bare = window.MakePixelReader(type);
    uint64_t sum = 0;
    int frame = 0;
    const auto flush = [&](int) {
        NextTimecode(*page, ++frame);
        window.Draw(CQDWindow::kDrawRequested);
        return true;
    };
    const auto pack = [&](int) {
        bare->Begin(0, 0, 128, 64, 0, 0);
        while (bare->NextChunk())
            sum += bare->GetByteCount() + bare->GetBuffer()[0];
        bare->End();
        return true;
    };
    Rounds rounds;
    if (!AlternateRounds(15, 200, flush, pack, rounds))
        return;
    std::printf("%s: %.1f us\n", label, Median(rounds.aMedians));
    char note[96];
    std::snprintf(note, sizeof note, "[bare packing %.1f us; checksum %llu]", Median(rounds.bMedians),
                  static_cast<unsigned long long>(sum % 10));
    PrintRatio(ratioLabel, rounds.ratios, note);
    if (type == CQDWindow::kDisplayMonoHW1)
        std::printf("timecode 30 fps: %llu bytes per second\n",
                    static_cast<unsigned long long>(BytesOfOneChange(window, *page, type) * 30));
    window.Close();
}

}  // namespace

int main(int argc, char** argv)
{
    const std::unique_ptr<QGuiApplication> application = OffscreenGuiApplication(argc, argv);
    SetMainThreadId();
    Compare("oled flush hw1", "oled flush / bare packing", CQDWindow::kDisplayMonoHW1);
    Compare("oled flush mono", "oled flush mono / bare packing", CQDWindow::kDisplayMono);
    return 0;
}
