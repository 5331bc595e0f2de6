// Time of a change of brightness: SetBrightness(1.2), which drops and
// filters again, then every picture of the image cache asked for, against
// the same with brightness 0 (no filtering), the two alternating in rounds
// in this process.
#include <QByteArray>
#include <QGuiApplication>

#include <cstdint>
#include <cstdio>

#include "bench/bench_support.h"
#include "surfaceapp/draw/CQDImageCache.h"

namespace {

using namespace Bench;

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QGuiApplication application(argc, argv);
    CQDImageCache* cache = GetImageCache();
    const auto brighten = [cache](float factor) {
        cache->SetBrightness(factor);
        int loaded = 0;
        for (uint16_t id = 1; id < CQDImageCache::kImageCount; ++id)
            loaded += cache->GetImage(id) ? 1 : 0;
        return loaded == CQDImageCache::kImageCount - 1;
    };
    if (!brighten(0.0F)) {
        std::fprintf(stderr, "pictures missing beside the program\n");
        return 1;
    }
    Rounds rounds;
    if (!AlternateRounds(
            9, 5, [&](int) { return brighten(1.2F); }, [&](int) { return brighten(0.0F); }, rounds))
        return 1;
    const double milliseconds = Median(rounds.aMedians) / 1000.0;
    std::printf("set brightness: %.2f ms\n", milliseconds);
    char note[160];
    std::snprintf(note, sizeof note, "[1.2: %.2f ms, 0: %.2f ms for all 154 pictures]", milliseconds,
                  Median(rounds.bMedians) / 1000.0);
    PrintRatio("set brightness 1.2 / unfiltered ratio", rounds.ratios, note);
    return 0;
}
