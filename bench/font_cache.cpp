// Cost of a slot font from the font cache, whose toolkit font is made once,
// against making the same font for each label, the two alternating in
// rounds in this process.
#include <QByteArray>
#include <QFont>
#include <QGuiApplication>

#include <cstdint>
#include <cstdio>

#include "bench/bench_support.h"
#include "surfaceapp/draw/CQDFontCache.h"

namespace {

using namespace Bench;

constexpr uint32_t kSlot = 26;  // Arial bold of 14 pixels, centred

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    QGuiApplication application(argc, argv);
    CQDFontCache* cache = GetFontCache();
    const CQDFont& slot = cache->GetFont(kSlot);
    uint64_t seen = 0;
    const auto hit = [&](int) {
        const auto handle = cache->GetFont(kSlot).Realise();
        seen += handle->font ? uint64_t(handle->font->pixelSize()) : 0;
        return true;
    };
    const auto fresh = [&](int) {
        CQDFont font;
        CQDFontCache::InitFont(font, slot.GetFace(), slot.GetStyle(), slot.GetPixelSize(), slot.GetColor());
        const auto handle = font.Realise();
        seen += handle->font ? uint64_t(handle->font->pixelSize()) : 0;
        return true;
    };
    Rounds rounds;
    AlternateRounds(15, 2000, hit, fresh, rounds);
    char note[160];
    std::snprintf(note, sizeof note, "[hit %.2f us, new font %.2f us a call; checksum %llu]", Median(rounds.aMedians),
                  Median(rounds.bMedians), static_cast<unsigned long long>(seen % 10));
    PrintRatio("font cache hit / new font ratio", rounds.ratios, note);
    return 0;
}
