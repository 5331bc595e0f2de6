/*
 * Carries out the drawing calls on a QPainter, either its own on an image or one lent between Lend
 * and Detach. Fill, pen, antialiasing, font and text settings live in the context and are applied
 * with each drawing call, so they can be set while no painter is there; drawing without one does
 * nothing. SaveState and RestoreState keep the context's stack in step with the painter's. Shapes
 * become paths that go through FillPath or StrokePath, and text goes through TextFont and
 * DrawTextWithEffect.
 */
#include "CQDGraphicsContextQt.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "surfaceapp/draw/CQDTextMeasureCache.h"
#include "surfaceapp/draw/src/CQDImage.h"

namespace {

QColor ColourOf(uint32_t argb)
{
    return QColor::fromRgba(argb);
}

QRectF RectOf(const tDrawRect& rect)
{
    return {rect.x, rect.y, rect.width, rect.height};
}

bool HaveFontDatabase()
{
    // Qt's font classes need a QGuiApplication; without one, text measures as zero and isn't
    // drawn.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Moves what is drawn meanwhile by the pixel-centre offset on the device.
// Antialiased drawing covers pixel x from x to x + 1, so it needs the
// offset; drawing without antialiasing already samples at whole numbers.
class PixelCentres {
public:
    PixelCentres(QPainter& painter, bool antialias) : painter_(painter), world_(painter.transform()), moved_(antialias)
    {
        if (moved_)
            painter_.setTransform(world_ * QTransform::fromTranslate(CQDGraphicsContextQt::kPixelCentre,
                                                                     CQDGraphicsContextQt::kPixelCentre));
    }
    ~PixelCentres()
    {
        if (moved_)
            painter_.setTransform(world_);
    }
    PixelCentres(const PixelCentres&) = delete;
    PixelCentres& operator=(const PixelCentres&) = delete;

private:
    QPainter& painter_;
    QTransform world_;
    bool moved_;
};

// Qt's arcs turn counter-clockwise from their start; the corners' arcs are
// given clockwise on the screen, from the left (180), the top (270), the
// right (0) and the bottom (90).
void AddCorner(QPainterPath& path, const QRectF& box, double clockwiseStart)
{
    // Turns a clockwise start into Qt's counter-clockwise one: 270 becomes 90, the top, and 0
    // stays 0 through fmod. The sweep of -90 runs clockwise.
    path.arcTo(box, std::fmod(360.0 - clockwiseStart, 360.0), -90.0);
}

constexpr float kUnbounded = 1.0e6f;

}  // namespace

CQDGraphicsContextQt::CQDGraphicsContextQt(QImage& target) : owned_(std::make_unique<QPainter>(&target))
{
    painter_ = owned_.get();
    pen_.setColor(QColor(0, 0, 0));
    pen_.setWidthF(1.0);
    // Qt's default square cap would lengthen each line by half the pen's width at both ends.
    pen_.setCapStyle(Qt::FlatCap);
    SetTextEffectWidth(effectWidth_);
}

CQDGraphicsContextQt::CQDGraphicsContextQt()
{
    // No painter yet: until Lend gives one, settings are kept and drawing calls return at once.
    pen_.setColor(QColor(0, 0, 0));
    pen_.setWidthF(1.0);
    pen_.setCapStyle(Qt::FlatCap);
    SetTextEffectWidth(effectWidth_);
}

CQDGraphicsContextQt::~CQDGraphicsContextQt()
{
    // Undoes the saves still open, so a lent painter goes back in the state it came in. That
    // painter must still exist here unless Detach was called.
    while (painter_ != nullptr && !saved_.empty())
        RestoreState();
    if (owned_)
        owned_->end();
}

void CQDGraphicsContextQt::Lend(QPainter& painter)
{
    // A context with its own painter keeps it; Lend and Detach do nothing there.
    if (!owned_)
        painter_ = &painter;
}

void CQDGraphicsContextQt::Detach(bool restoreState)
{
    if (owned_)
        return;
    // Undoes one saved state at most, and must come before painter_ is cleared, since RestoreState
    // needs the painter.
    if (restoreState)
        RestoreState();
    font_.reset();
    painter_ = nullptr;
}

void CQDGraphicsContextQt::SetAntialias(bool on)
{
    // Kept even without a painter, because path drawing and the text's style strategy read it
    // later.
    antialias_ = on;
    if (painter_ == nullptr)
        return;
    painter_->setRenderHint(QPainter::Antialiasing, on);
    painter_->setRenderHint(QPainter::TextAntialiasing, on);
}

void CQDGraphicsContextQt::SetInterpolation(uint32_t quality)
{
    // Goes only to the painter and isn't remembered, so it has no effect while no painter is
    // there.
    if (painter_ != nullptr)
        painter_->setRenderHint(QPainter::SmoothPixmapTransform, quality != kNearest);
}

void CQDGraphicsContextQt::SetTextEffectWidth(float width)
{
    effectWidth_ = width;
    // Radius and shadow strength both follow the width: 2 gives radius 5 and alpha 127, the colour
    // 0x7F000000. From width 4 on, alpha stays at 255.
    glow_.SetRadius(static_cast<int>(static_cast<double>(width) * 2.5));
    const double alpha = std::clamp(static_cast<double>(width) * 255.0 * 0.25, 0.0, 255.0);
    glow_.SetGlowColour(static_cast<uint32_t>(alpha) << 24);
}

void CQDGraphicsContextQt::SaveState()
{
    if (painter_ == nullptr)
        return;
    painter_->save();
    // The painter's own save doesn't know these three, so they are stacked beside it. Font,
    // alignment, wrap and text effect aren't saved and outlast a RestoreState.
    saved_.push_back({fill_, pen_, antialias_});
}

void CQDGraphicsContextQt::RestoreState()
{
    // A restore without a matching save is ignored, so the two stacks stay equally deep.
    if (saved_.empty() || painter_ == nullptr)
        return;
    painter_->restore();
    fill_ = saved_.back().fill;
    pen_ = saved_.back().pen;
    antialias_ = saved_.back().antialias;
    saved_.pop_back();
}

void CQDGraphicsContextQt::SetFillColor(uint32_t argb)
{
    fill_ = ColourOf(argb);
}

void CQDGraphicsContextQt::FillRect(const tDrawRect& rect)
{
    if (rect.IsEmpty() || painter_ == nullptr)
        return;
    // Goes without the pixel-centre shift, so that a rectangle at whole device coordinates fills
    // whole pixels with no blended edge.
    painter_->fillRect(RectOf(rect), fill_);
}

void CQDGraphicsContextQt::FillPath(const QPainterPath& path)
{
    if (painter_ == nullptr)
        return;
    PixelCentres centres(*painter_, antialias_);
    painter_->fillPath(path, fill_);
}

void CQDGraphicsContextQt::StrokePath(const QPainterPath& path)
{
    if (painter_ == nullptr)
        return;
    PixelCentres centres(*painter_, antialias_);
    painter_->strokePath(path, pen_);
}

void CQDGraphicsContextQt::FillEllipse(const tDrawRect& rect)
{
    QPainterPath path;
    path.addEllipse(RectOf(rect));
    FillPath(path);
}

QPainterPath CQDGraphicsContextQt::RoundRectPath(const tDrawRect& rect, float cornerWidth, float cornerHeight) const
{
    const qreal x = rect.x;
    const qreal y = rect.y;
    const qreal cw = cornerWidth;
    const qreal ch = cornerHeight;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    // Starts at the left end of the top left corner. Each arcTo draws the straight side up to its
    // own start, and closing the path adds the left side. The corner sizes are those of the full
    // ellipse: a width of 10 rounds by 5.
    path.arcMoveTo(QRectF(x, y, cw, ch), 180.0);
    AddCorner(path, QRectF(x, y, cw, ch), 180.0);
    AddCorner(path, QRectF(x + rect.width - cw, y, cw, ch), 270.0);
    AddCorner(path, QRectF(x + rect.width - cw, y + rect.height - ch, cw, ch), 0.0);
    AddCorner(path, QRectF(x, y + rect.height - ch, cw, ch), 90.0);
    path.closeSubpath();
    return path;
}

void CQDGraphicsContextQt::FillRoundRect(const tDrawRect& rect, float cornerWidth, float cornerHeight)
{
    // With either size zero there is no curve to draw, so the plain rectangle is used.
    if (cornerWidth == 0 || cornerHeight == 0) {
        FillRect(rect);
        return;
    }
    FillPath(RoundRectPath(rect, cornerWidth, cornerHeight));
}

void CQDGraphicsContextQt::FillPolygon(const tDrawPoint* points, size_t count)
{
    // Fewer than three points enclose no area.
    if (points == nullptr || count < 3)
        return;
    QPolygonF polygon;
    for (size_t i = 0; i < count; ++i)
        polygon.append(QPointF(points[i].x, points[i].y));
    QPainterPath path;
    // Where the outline crosses itself, an area enclosed twice stays empty.
    path.setFillRule(Qt::OddEvenFill);
    path.addPolygon(polygon);
    path.closeSubpath();
    FillPath(path);
}

void CQDGraphicsContextQt::SetLineColor(uint32_t argb)
{
    pen_.setColor(ColourOf(argb));
}

void CQDGraphicsContextQt::SetLineWidth(float width)
{
    pen_.setWidthF(width);
    // Also ends a dash pattern set before, so SetLineDash has to come after this call, not ahead
    // of it.
    pen_.setStyle(Qt::SolidLine);
}

void CQDGraphicsContextQt::SetLineDash(float width, const float* dashes, size_t count, float offset)
{
    pen_.setWidthF(width);
    // No usable pattern means a solid line; the width test also keeps the divisions below from
    // dividing by zero.
    if (count == 0 || dashes == nullptr || width <= 0) {
        pen_.setStyle(Qt::SolidLine);
        return;
    }
    // The pen measures its pattern in pen widths.
    QList<qreal> pattern;
    // With width 2, dashes of 6 and 4 pixels become 3 and 2, and an offset of 2 becomes 1.
    for (size_t i = 0; i < count; ++i)
        pattern.append(std::max(0.0f, dashes[i]) / width);
    // Qt wants pairs of dash and gap, so an odd list repeats its last entry: 3, 2, 1 becomes 3, 2,
    // 1, 1.
    if (pattern.size() % 2 != 0)
        pattern.append(pattern.back());
    // Setting a pattern also switches the pen to Qt's custom dash style, so no setStyle is needed.
    pen_.setDashPattern(pattern);
    pen_.setDashOffset(offset / width);
}

void CQDGraphicsContextQt::DrawLine(tDrawPoint from, tDrawPoint to)
{
    QPainterPath path(QPointF(from.x, from.y));
    path.lineTo(QPointF(to.x, to.y));
    StrokePath(path);
}

void CQDGraphicsContextQt::DrawRect(const tDrawRect& rect)
{
    QPainterPath path;
    path.addRect(RectOf(rect));
    StrokePath(path);
}

void CQDGraphicsContextQt::DrawEllipse(const tDrawRect& rect)
{
    QPainterPath path;
    path.addEllipse(RectOf(rect));
    StrokePath(path);
}

void CQDGraphicsContextQt::DrawRoundRect(const tDrawRect& rect, float cornerWidth, float cornerHeight)
{
    if (cornerWidth == 0 || cornerHeight == 0) {
        DrawRect(rect);
        return;
    }
    StrokePath(RoundRectPath(rect, cornerWidth, cornerHeight));
}

void CQDGraphicsContextQt::CacheImage(CQDImage& image)
{
    image.Cache();
}

void CQDGraphicsContextQt::DrawImageAt(CQDImage& image, tDrawPoint point, float opacity)
{
    DrawImage(image, {point.x, point.y, float(image.GetWidth()), float(image.GetHeight())}, opacity);
}

void CQDGraphicsContextQt::DrawImage(CQDImage& image, const tDrawRect& rect, float opacity)
{
    if (painter_ == nullptr || !image.HasBitmap())
        return;
    // The cached copy at its own size and full opacity needs no scaling or blending setup. Its
    // corner is cut to whole numbers, 10.7 to 10, so that pixels aren't resampled between two
    // places. The sizes are compared exactly; a slightly different rectangle takes the scaling
    // path below.
    if (image.IsCached() && opacity == 1.0f && rect.width == float(image.GetWidth()) &&
        rect.height == float(image.GetHeight())) {
        painter_->drawImage(QPointF(std::trunc(rect.x), std::trunc(rect.y)), image.Cached());
        return;
    }
    const qreal before = painter_->opacity();
    // Multiplies with the painter's opacity instead of replacing it: 0.5 inside 0.5 draws at 0.25.
    // The old value is put back below.
    if (opacity != 1.0f)
        painter_->setOpacity(before * std::clamp(static_cast<qreal>(opacity), 0.0, 1.0));
    painter_->drawImage(RectOf(rect), image.IsCached() ? image.Cached() : image.Bitmap());
    painter_->setOpacity(before);
}

void CQDGraphicsContextQt::SelectFont(CQDFont& font)
{
    // Shares the font's handle, so a later change of the CQDFont's colour, size or face shows in
    // the next text drawn, and the handle outlives the CQDFont itself.
    font_ = font.Realise();
}

bool CQDGraphicsContextQt::TextFont(QFont& font) const
{
    if (!font_ || !font_->font || painter_ == nullptr || painter_->device() == nullptr || !HaveFontDatabase())
        return false;
    font = *font_->font;
    const int dpi = std::max(1, painter_->device()->logicalDpiY());
    // Converts pixels to points for this device, 12 pixels at 96 dpi being 9 points, because Qt's
    // pixel size takes whole numbers only and would lose fractions. The lower limit is there
    // because Qt refuses a size of zero.
    font.setPointSizeF(std::max(0.01, static_cast<double>(font_->pixels) * 72.0 / dpi));
    font.setStyleStrategy(antialias_ ? QFont::PreferAntialias : QFont::NoAntialias);
    return true;
}

float CQDGraphicsContextQt::GetFontHeight()
{
    QFont font;
    if (!TextFont(font))
        return 0;
    return static_cast<float>(QFontMetricsF(font, painter_->device()).lineSpacing());
}

void CQDGraphicsContextQt::MeasureText(const std::string& text, tDrawPoint point, tDrawRect& box)
{
    // With no text, font or painter the box keeps its place and has no size, which DrawTextAt
    // takes as nothing to draw.
    box = {point.x, point.y, 0, 0};
    QFont font;
    if (text.empty() || !TextFont(font))
        return;
    const QFontMetricsF metrics(font, painter_->device());
    const QRectF laid = metrics.boundingRect(QRectF(0, 0, kUnbounded, kUnbounded), Qt::AlignLeft | Qt::AlignTop,
                                             QString::fromStdString(text));
    // Adds the padding on both sides that DrawTextWithEffect takes off again, so text drawn in its
    // measured box has the width it needs.
    box.width = static_cast<float>(laid.width()) + 2 * font_->pixels * kTextPaddingPerEm;
    // A line's height is the font's line spacing, as GetFontHeight says.
    const auto lines = std::count(text.begin(), text.end(), '\n') + 1;
    box.height = static_cast<float>(metrics.lineSpacing() * static_cast<double>(lines));
}

void CQDGraphicsContextQt::MeasureTextWithFont(tDrawSize& size, const std::string& text, const std::string& face,
                                               float pixelSize)
{
    size = {};
    if (painter_ == nullptr || painter_->device() == nullptr || !HaveFontDatabase())
        return;
    // The key holds what the result depends on, including the device's dpi and antialiasing, since
    // TextFont uses both; a new influence on the measure has to be added here too.
    const CQDTextMeasureCache::Key key{face, std::fabs(pixelSize), painter_->device()->logicalDpiY(), antialias_, text};
    CQDTextMeasureCache& cache = GetTextMeasureCache();
    const bool cached = cache.IsEnabled();
    if (cached && cache.Find(key, size))
        return;
    // The base method selects its own font to measure with, so the caller's selection is held here
    // and put back after it.
    const std::shared_ptr<CQDFont::Handle> selected = font_;
    CQDGraphicsContext::MeasureTextWithFont(size, text, face, pixelSize);
    font_ = selected;
    if (cached)
        cache.Store(key, size);
}

int CQDGraphicsContextQt::FormatFlags() const
{
    static constexpr Qt::Alignment kAcross[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignLeft};
    static constexpr Qt::Alignment kDown[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom, Qt::AlignTop};
    // Value 3 acts like near in both directions, and the mask keeps the index inside the tables.
    int flags = static_cast<int>(kAcross[align_ & 3] | kDown[lineAlign_ & 3]);
    if (!noWrap_)
        flags |= Qt::TextWordWrap;
    return flags;
}

void CQDGraphicsContextQt::DrawTextOnce(QPainter& painter, const QString& text, const QRectF& rect, int flags,
                                        const QColor& colour, float dx, float dy) const
{
    painter.setPen(colour);
    painter.drawText(rect.translated(dx, dy), flags, text);
}

void CQDGraphicsContextQt::DrawTextWithEffect(const QString& text, const QRectF& rect, int flags)
{
    QFont font;
    if (!TextFont(font))
        return;
    const float pad = font_->pixels * kTextPaddingPerEm;
    // Insets the text by the padding that MeasureText counted into the width.
    const QRectF inner = rect.adjusted(pad, 0, -pad, 0);
    painter_->save();
    painter_->setFont(font);
    const QColor colour = font_->colour;
    if (effect_ == kEffectOutline) {
        const float d = effectWidth_;
        // The outline is the text drawn eight times in the outline colour, shifted by the effect
        // width to each side and corner, with the text itself on top.
        const float offsets[8][2] = {{-d, -d}, {0, -d}, {d, -d}, {d, 0}, {d, d}, {0, d}, {-d, d}, {-d, 0}};
        for (const auto& offset : offsets)
            DrawTextOnce(*painter_, text, inner, flags, outline_, offset[0], offset[1]);
        DrawTextOnce(*painter_, text, inner, flags, colour, 0, 0);
    } else if (effect_ == kEffectGlow) {
        // The text's area in device pixels, glowed on the filter's canvas
        // and drawn back at the area's place.
        const QRectF device = painter_->transform().mapRect(rect);
        // Rounds a part of a pixel up, 10.2 to 11, while a whole size stays as it is.
        const int width = static_cast<int>(device.width() + 0.999);
        const int height = static_cast<int>(device.height() + 0.999);
        // An empty area, or one with a side over 16384 pixels, is left out, which bounds the
        // canvas's memory.
        if (width > 0 && height > 0 && width <= 0x4000 && height <= 0x4000) {
            glow_.PrepareCanvas(width, height);
            {
                QPainter canvas(&glow_.Canvas());
                QFont canvasFont = *font_->font;
                // The size is worked out again from the canvas's own dpi, which can differ from
                // that of the painter's device.
                canvasFont.setPointSizeF(std::max(
                    0.01, static_cast<double>(font_->pixels) * 72.0 / std::max(1, glow_.Canvas().logicalDpiY())));
                canvasFont.setStyleStrategy(font.styleStrategy());
                canvas.setRenderHints(painter_->renderHints());
                canvas.setFont(canvasFont);
                const QRectF local(pad, 0, inner.width(), rect.height());
                DrawTextOnce(canvas, text, local, flags, QColor::fromRgba(glow_.GetGlowColour()), 0, 0);
                // The painter has to let go of the canvas before the blur changes its pixels.
                // Beginning again resets the painter's settings, so the hints and the font are set
                // a second time before the sharp text goes over the glow.
                canvas.end();
                glow_.BlurArea(width, height);
                canvas.begin(&glow_.Canvas());
                canvas.setRenderHints(painter_->renderHints());
                canvas.setFont(canvasFont);
                DrawTextOnce(canvas, text, local, flags, colour, 0, 0);
            }
            painter_->drawImage(QPointF(std::trunc(rect.x()), std::trunc(rect.y())), glow_.Canvas(),
                                QRectF(0, 0, width, height));
        }
    } else {
        DrawTextOnce(*painter_, text, inner, flags, colour, 0, 0);
    }
    painter_->restore();
}

void CQDGraphicsContextQt::DrawTextAt(const std::string& text, tDrawPoint point)
{
    tDrawRect box;
    MeasureText(text, point, box);
    if (box.width <= 0)
        return;
    // The box was measured for this text, so wrapping is off, and glyph parts reaching past the
    // box aren't cut.
    DrawTextWithEffect(QString::fromStdString(text), RectOf(box), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip);
}

void CQDGraphicsContextQt::DrawTextInRect(const std::string& text, const tDrawRect& rect)
{
    if (text.empty() || rect.IsEmpty())
        return;
    QRectF laid = RectOf(rect);
    const float line = GetFontHeight();
    if (lineLimit_ && line > 0) {
        // Only whole lines: the rectangle shrinks to them, placed as the
        // line alignment says.
        const qreal whole = std::max(1.0, std::floor(laid.height() / line)) * line;
        const qreal spare = std::max(0.0, laid.height() - whole);
        laid.setHeight(std::min(whole, laid.height()));
        laid.translate(0, lineAlign_ == kAlignCentre ? spare / 2 : lineAlign_ == kAlignFar ? spare : 0);
    }
    DrawTextWithEffect(QString::fromStdString(text), laid, FormatFlags());
}

void CQDGraphicsContextQt::SetTextAlign(uint32_t alignment)
{
    // Limits the value before it is kept; anything above 3 becomes near.
    align_ = alignment <= 3 ? alignment : kAlignNear;
}

void CQDGraphicsContextQt::SetTextLineAlign(uint32_t alignment)
{
    lineAlign_ = alignment <= 3 ? alignment : kAlignNear;
}

void CQDGraphicsContextQt::SetWrapMode(uint32_t mode)
{
    // A mode other than these three leaves the setting as it was.
    if (mode == kNoWrap)
        noWrap_ = true;
    else if (mode == 1 || mode == 2)
        noWrap_ = false;
}

void CQDGraphicsContextQt::SetClip(const tDrawRect& rect)
{
    if (painter_ != nullptr)
        painter_->setClipRect(RectOf(rect), painter_->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void CQDGraphicsContextQt::Translate(float dx, float dy)
{
    if (painter_ != nullptr)
        painter_->translate(dx, dy);
}

void CQDGraphicsContextQt::Scale(float sx, float sy)
{
    if (painter_ != nullptr)
        painter_->scale(sx, sy);
}

void CQDGraphicsContextQt::Rotate(float angle)
{
    if (painter_ != nullptr)
        painter_->rotate(-static_cast<double>(angle) * 180.0 / std::numbers::pi);
}
