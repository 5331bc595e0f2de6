#include "CQDGraphicsContextQt.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QString>

namespace {

QColor ColourOf(uint32_t argb)
{
    return QColor::fromRgba(argb);
}

QRectF RectOf(const tDrawRect& rect)
{
    return {rect.x, rect.y, rect.width, rect.height};
}

}  // namespace

CQDGraphicsContextQt::CQDGraphicsContextQt(QImage& target) : painter_(&target)
{
    pen_.setColor(QColor(0, 0, 0));
    pen_.setWidthF(1.0);
    pen_.setCapStyle(Qt::FlatCap);
}

CQDGraphicsContextQt::~CQDGraphicsContextQt()
{
    while (!saved_.empty())
        RestoreState();
    painter_.end();
}

void CQDGraphicsContextQt::SaveState()
{
    painter_.save();
    saved_.push_back({fill_, pen_});
}

void CQDGraphicsContextQt::RestoreState()
{
    if (saved_.empty())
        return;
    painter_.restore();
    fill_ = saved_.back().fill;
    pen_ = saved_.back().pen;
    saved_.pop_back();
}

void CQDGraphicsContextQt::SetAntialias(bool on)
{
    painter_.setRenderHint(QPainter::Antialiasing, on);
    painter_.setRenderHint(QPainter::TextAntialiasing, on);
}

void CQDGraphicsContextQt::SetFillColor(uint32_t argb)
{
    fill_ = ColourOf(argb);
}

void CQDGraphicsContextQt::FillRect(const tDrawRect& rect)
{
    if (rect.IsEmpty())
        return;
    painter_.fillRect(RectOf(rect), fill_);
}

void CQDGraphicsContextQt::SetLineColor(uint32_t argb)
{
    pen_.setColor(ColourOf(argb));
}

void CQDGraphicsContextQt::SetLineWidth(float width)
{
    pen_.setWidthF(width);
    pen_.setStyle(Qt::SolidLine);
}

void CQDGraphicsContextQt::SetLineDash(float width, const float* dashes, size_t count, float offset)
{
    pen_.setWidthF(width);
    if (count == 0 || dashes == nullptr || width <= 0) {
        pen_.setStyle(Qt::SolidLine);
        return;
    }
    // The pen measures its pattern in pen widths.
    QList<qreal> pattern;
    for (size_t i = 0; i < count; ++i)
        pattern.append(dashes[i] / width);
    if (pattern.size() % 2 != 0)
        pattern.append(pattern.back());
    pen_.setDashPattern(pattern);
    pen_.setDashOffset(offset / width);
}

void CQDGraphicsContextQt::DrawLine(tDrawPoint from, tDrawPoint to)
{
    painter_.setPen(pen_);
    painter_.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
}

void CQDGraphicsContextQt::Translate(float dx, float dy)
{
    painter_.translate(dx, dy);
}

void CQDGraphicsContextQt::SetClip(const tDrawRect& rect)
{
    painter_.setClipRect(RectOf(rect), painter_.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void CQDGraphicsContextQt::DrawTextCentred(const std::string& text, const tDrawRect& rect, uint32_t argb)
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    painter_.setFont(font);
    painter_.setPen(ColourOf(argb));
    painter_.drawText(RectOf(rect), Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(text));
}
