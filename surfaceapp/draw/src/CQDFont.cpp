/*
 * Describes a font by face, style, size and colour and turns it into a QFont on demand. Setters
 * store the values; Realise builds the font at first use and hands out a shared handle, which
 * later setters update in place. Whoever holds the handle therefore sees the changes without
 * asking again.
 */
#include "surfaceapp/draw/CQDFont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Names that every machine's font configuration maps to an installed face.
constexpr std::array<const char*, 2> kAliases = {"Arial", "Helvetica"};

bool HaveFontDatabase()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

CQDFont::CQDFont() : handle_(std::make_shared<Handle>()) {}

CQDFont::~CQDFont() = default;

bool CQDFont::FamilyExists(const std::string& face)
{
    if (face.empty() || !HaveFontDatabase())
        return false;
    const QString name = QString::fromStdString(face);
    // The aliases count as present even when the database doesn't list them by name.
    for (const char* alias : kAliases) {
        if (name.compare(QLatin1String(alias), Qt::CaseInsensitive) == 0)
            return true;
    }
    return QFontDatabase::families().contains(name, Qt::CaseInsensitive);
}

void CQDFont::SetFace(const std::string& face)
{
    face_ = face;
    ResetHandle();
}

void CQDFont::SetStyle(uint32_t style)
{
    style_ = style;
    ResetHandle();
}

void CQDFont::SetColor(uint32_t argb)
{
    colour_ = argb;
    handle_->colour = QColor::fromRgba(argb);
}

void CQDFont::SetPointSize(float points)
{
    if (!std::isfinite(points))
        return;
    points_ = points;
    // Points and pixels are kept in step: 72 points make kDotsPerInch pixels.
    pixels_ = points / 72.0f * kDotsPerInch;
    ResetHandle();
}

void CQDFont::SetPixelSize(float pixels)
{
    if (!std::isfinite(pixels))
        return;
    pixels_ = pixels;
    points_ = pixels / kDotsPerInch * 72.0f;
    ResetHandle();
}

void CQDFont::MakeFont()
{
    QFont font(QString::fromStdString(FamilyExists(face_) ? face_ : std::string(kFallbackFace)));
    // Styles are single codes, not flags to combine; one above kStrikeout counts as regular.
    const uint32_t style = style_ <= kStrikeout ? style_ : kRegular;
    font.setBold(style == kBold || style == kBoldItalic);
    font.setItalic(style == kItalic || style == kBoldItalic);
    font.setUnderline(style == kUnderline);
    font.setStrikeOut(style == kStrikeout);
    handle_->font = font;
    // The QFont gets no size here. The pixel size travels beside it, and the drawing context
    // converts it for its own device.
    handle_->pixels = std::fabs(pixels_);
}

std::shared_ptr<CQDFont::Handle> CQDFont::Realise()
{
    if (!handle_->font)
        MakeFont();
    handle_->colour = QColor::fromRgba(colour_);
    return handle_;
}

void CQDFont::ResetHandle()
{
    // Before the first Realise there is nothing to rebuild, so setting up a font costs no database
    // lookups here.
    if (handle_->font)
        MakeFont();
}
