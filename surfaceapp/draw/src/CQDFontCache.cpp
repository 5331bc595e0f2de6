/*
 * Holds a table of numbered font slots, each with a font, an alignment and a wrap mode, and
 * answers lookups by slot number. The constructor points the slots at the default font and then
 * gives those after the first a font of their own from the rows. ApplyFace sets up a caller's font
 * from a face name that may carry style words. GetFontCache makes the one shared cache at its
 * first call.
 */
#include "surfaceapp/draw/CQDFontCache.h"

#include <QString>

#include <cmath>
#include <mutex>

namespace {

// One slot's settings. The size is in pixels, as InitFont passes it to SetPixelSize.
struct SlotRow {
    const char* face;
    uint32_t style;
    float size;
    uint32_t colour;
    uint32_t alignment;
    uint32_t wrap;
};

constexpr uint32_t R = CQDFont::kRegular;
constexpr uint32_t B = CQDFont::kBold;
constexpr uint32_t W = CQDFontCache::kWhite;
constexpr uint32_t Y = CQDFontCache::kYellow;
constexpr uint32_t K = CQDFontCache::kBlack;
constexpr uint32_t G = CQDFontCache::kDarkGrey;

// Slots 2 to 42 in order; slot 1 is the default font.
constexpr SlotRow kSlotRows[] = {
    {"Arial", R, 20, Y, 0, 2},
    {"Arial", R, 20, W, 0, 2},
    {"Arial", B, 12, K, 0, 2},
    {"Arial", B, 12, K, 0, 2},
    {"Arial", B, 16, Y, 0, 2},
    {"Arial", B, 16, W, 0, 2},
    {"Helvetica", R, 20, Y, 0, 2},
    {"Helvetica", R, 20, W, 0, 2},
    {"Helvetica", B, 12, W, 1, 2},
    {"Helvetica", B, 12, K, 1, 2},
    {"Arial", R, 18, W, 0, 2},
    {"Arial", B, 12, W, 0, 2},
    {"Arial", R, 12, Y, 0, 2},
    {"Arial", R, 12, Y, 0, 2},
    {"Arial", R, 14, Y, 0, 2},
    {"Arial", R, 14, Y, 0, 2},
    {"Arial", R, 12, Y, 0, 2},
    {"Arial", R, 12, Y, 0, 2},
    {"Arial", R, 12, Y, 1, 2},
    {"Arial", R, 11, Y, 1, 2},
    {"Arial", B, 13, W, 0, 1},
    {"Arial", B, 13, G, 0, 1},
    {"Arial", CQDFont::kBoldItalic, 11, Y, 2, 0},
    {"Arial", R, 11, W, 1, 0},
    {"Arial", B, 14, W, 1, 1},
    {"Arial", B, 11, W, 1, 1},
    {"Arial", B, 11, G, 1, 1},
    {"Arial", B, 13, W, 1, 1},
    {"Arial", B, 13, G, 1, 1},
    {"Arial", B, 13, W, 1, 1},
    {"Arial", B, 14, W, 1, 1},
    {"Arial", B, 16, W, 1, 1},
    {"Arial", B, 16, W, 1, 1},
    {"Arial", B, 20, W, 1, 1},
    {"Arial", B, 18, W, 1, 1},
    {"Arial", B, 20, W, 1, 1},
    {"Arial", B, 16, W, 1, 1},
    {"Arial", B, 14, W, 1, 1},
    {"Arial", B, 14, W, 1, 1},
    {"Arial", B, 14, W, 1, 1},
    {"Arial", B, 14, W, 1, 1},
};
static_assert(std::size(kSlotRows) == CQDFontCache::kLastSlot - 1, "one row for each of slots 2 to 42");

// Removes the first occurrence of suffix from face, in any case; whether
// there was one.
bool TakeSuffix(QString& face, const QString& suffix)
{
    const qsizetype at = face.indexOf(suffix, 0, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    face.remove(at, suffix.size());
    return true;
}

}  // namespace

bool IsBrightColor(uint32_t argb)
{
    const float red = float((argb >> 16) & 0xFF) / 255.0F;
    const float green = float((argb >> 8) & 0xFF) / 255.0F;
    const float blue = float(argb & 0xFF) / 255.0F;
    // Plain mean of the three channels, with alpha ignored: 0xFFAAAAAA gives about 0.67 and is
    // bright, 0xFFA0A0A0 gives about 0.63 and isn't.
    return (red + green + blue) / 3.0F >= 0.65F;
}

CQDFontCache::CQDFontCache() : defaultFont_(std::make_unique<CQDFont>())
{
    InitFont(*defaultFont_, CQDFont::kFallbackFace, CQDFont::kRegular, 20.0F, kWhite);
    // Gives the slots a valid pointer first, so GetFont can dereference those the rows don't
    // reach, such as slot 1.
    for (Slot& slot : slots_)
        slot.font = defaultFont_.get();
    uint32_t number = kFirstSlot + 1;
    for (const SlotRow& row : kSlotRows) {
        owned_[number] = std::make_unique<CQDFont>();
        InitFont(*owned_[number], row.face, row.style, row.size, row.colour);
        // The slot only borrows the font; owned_ keeps it alive as long as the cache.
        slots_[number] = {owned_[number].get(), row.alignment, row.wrap};
        ++number;
    }
}

CQDFontCache::~CQDFontCache() = default;

CQDFont& CQDFontCache::GetFont(uint32_t slot)
{
    // A number outside the range gets the default font here, and 0 from GetAlignment and
    // GetWrapMode, so callers needn't check it. The reference is to the shared font: changing it
    // changes the slot for everyone.
    if (slot < kFirstSlot || slot > kLastSlot)
        return *defaultFont_;
    return *slots_[slot].font;
}

uint32_t CQDFontCache::GetAlignment(uint32_t slot) const
{
    return slot < kFirstSlot || slot > kLastSlot ? 0 : slots_[slot].alignment;
}

uint32_t CQDFontCache::GetWrapMode(uint32_t slot) const
{
    return slot < kFirstSlot || slot > kLastSlot ? 0 : slots_[slot].wrap;
}

void CQDFontCache::InitFont(CQDFont& font, const std::string& face, uint32_t style, float size, uint32_t argb)
{
    // An unknown face is skipped, and the font keeps the face it had.
    if (CQDFont::FamilyExists(face))
        font.SetFace(face);
    font.SetPixelSize(std::fabs(size));
    font.SetStyle(style);
    font.SetColor(argb);
}

void CQDFontCache::ApplyFace(CQDFont& font, const std::string& face, int16_t size) const
{
    font.SetColor(kWhite);
    font.SetPixelSize(std::fabs(float(size)));
    QString name = QString::fromStdString(face);
    // Both words are cut out wherever they stand and in any case: "Arial Bold Italic" becomes
    // "Arial Bold", then "Arial", and the style is bold italic.
    const bool italic = TakeSuffix(name, QStringLiteral(" ITALIC"));
    const bool bold = TakeSuffix(name, QStringLiteral(" BOLD"));
    const std::string family = name.trimmed().toStdString();
    // For an unknown family the face and style come from the default font, while the white colour
    // and the requested size set above stay.
    if (!CQDFont::FamilyExists(family)) {
        font.SetFace(defaultFont_->GetFace());
        font.SetStyle(defaultFont_->GetStyle());
        return;
    }
    font.SetFace(family);
    font.SetStyle(bold && italic ? CQDFont::kBoldItalic
                  : bold         ? CQDFont::kBold
                  : italic       ? CQDFont::kItalic
                                 : CQDFont::kRegular);
}

CQDFontCache* GetFontCache()
{
    static std::once_flag made;
    static std::unique_ptr<CQDFontCache> cache;
    // Callers arriving at the same time wait until the cache is complete. The first call belongs
    // after the QGuiApplication is made: without one FamilyExists answers false, and the fonts
    // would keep their initial face for good.
    std::call_once(made, [] { cache = std::make_unique<CQDFontCache>(); });
    return cache.get();
}
