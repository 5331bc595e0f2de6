// Cost of fitting a 40-character label into 60 pixels, cutting a character
// at a time, with the text measure cache against measuring every prefix
// afresh, the two alternating in rounds in this process.
#include <QByteArray>
#include <QGuiApplication>

#include <cstdio>
#include <functional>

#include "bench/bench_support.h"
#include "surfaceapp/draw/CQDTextMeasureCache.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/draw/CQV2ViewlessTextDisplay.h"

namespace {

using namespace Bench;

constexpr const char* kLabel = "Aux Send 12 Pre Fader Level Left Channel";  // 40 characters
static_assert(std::char_traits<char>::length(kLabel) == 40);
constexpr float kRoom = 60;

// Runs the measuring on the context of its window's drawing.
class MeasuringView : public CQDView {
public:
    std::function<void(CQDGraphicsContext&)> work;

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect&) override { work(gc); }
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QGuiApplication application(argc, argv);
    CQDWindow window;
    if (!window.Create(0, "TextFit", {0, 0, 64, 32}, 0)) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    CQDTextMeasureCache& cache = GetTextMeasureCache();
    CQV2ViewlessTextDisplay label;
    label.fitting = true;
    label.SetFontSlot(26);
    label.SetFrame({0, 0, kRoom, 20});
    size_t shown = 0;
    Rounds rounds;
    bool ok = false;
    MeasuringView view;
    view.work = [&](CQDGraphicsContext& gc) {
        const auto fit = [&](bool cached) {
            cache.SetEnabled(cached);
            label.SetTextUtf8(kLabel);
            label.FitText(gc);
            shown = label.GetShownText().size();
            // Cut to what fits, not to nothing.
            return shown > 0 && shown < 40;
        };
        ok = AlternateRounds(
            15, 200, [&](int) { return fit(true); }, [&](int) { return fit(false); }, rounds);
    };
    view.AttachToWindow(window, {0, 0, 64, 32});
    view.Invalidate();
    window.Draw(CQDWindow::kDrawRequested);
    if (!ok) {
        std::fprintf(stderr, "the label did not fit as it should (%zu characters)\n", shown);
        return 1;
    }
    char note[160];
    std::snprintf(note, sizeof note, "[cached %.2f us, uncached %.2f us a fit; %zu characters shown]",
                  Median(rounds.aMedians), Median(rounds.bMedians), shown);
    PrintRatio("fit cached / uncached ratio", rounds.ratios, note);
    return 0;
}
