// CQDGraphicsContextQt: the drawing interface over a QPainter, either its
// own on a picture or one lent for a paint. Vector drawing puts integer
// coordinates on pixel centres (antialiased through kPixelCentre);
// rectangle fills, images and text stay on pixel edges. Text needs the application's font database:
// without a QGuiApplication it is left out.
#pragma once

#include <QColor>
#include <QPainter>
#include <QPen>

#include <memory>
#include <vector>

#include "surfaceapp/draw/CQDFont.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/draw/src/CQDImageFilterBlur.h"

class QImage;
class QPainterPath;

class CQDGraphicsContextQt : public CQDGraphicsContext {
public:
    // How far vector drawing moves integer coordinates onto pixel centres.
    static constexpr float kPixelCentre = 0.5f;
    // The text's padding left and right, in parts of the font's size.
    static constexpr float kTextPaddingPerEm = 1.0f / 6.0f;

    // A context of its own painter on target.
    explicit CQDGraphicsContextQt(QImage& target);
    // A context without a surface until lent one.
    CQDGraphicsContextQt();
    ~CQDGraphicsContextQt() override;
    CQDGraphicsContextQt(const CQDGraphicsContextQt&) = delete;
    CQDGraphicsContextQt& operator=(const CQDGraphicsContextQt&) = delete;

    // Lends the context a painter for one paint (unless it has its own).
    void Lend(QPainter& painter);
    bool OwnsPainter() const { return owned_ != nullptr; }
    bool IsAttached() const { return painter_ != nullptr; }

    // The glow's blur and colour (for the checks of SetTextEffectWidth).
    int GlowRadius() const { return glow_.GetRadius(); }
    uint32_t GlowColour() const { return glow_.GetGlowColour(); }
    float TextParameter() const { return textParameter_; }

    void Detach(bool restoreState) override;
    void SetAntialias(bool on) override;
    void SetInterpolation(uint32_t quality) override;
    void SetTextEffect(uint32_t mode) override { effect_ = mode; }
    void SetTextEffectWidth(float width) override;
    void SaveState() override;
    void RestoreState() override;
    void SetFillColor(uint32_t argb) override;
    void FillRect(const tDrawRect& rect) override;
    void FillEllipse(const tDrawRect& rect) override;
    void FillRoundRect(const tDrawRect& rect, float cornerWidth, float cornerHeight) override;
    void FillPolygon(const tDrawPoint* points, size_t count) override;
    void SetLineColor(uint32_t argb) override;
    void SetLineWidth(float width) override;
    void SetLineDash(float width, const float* dashes, size_t count, float offset) override;
    void DrawLine(tDrawPoint from, tDrawPoint to) override;
    void DrawRect(const tDrawRect& rect) override;
    void DrawEllipse(const tDrawRect& rect) override;
    void DrawRoundRect(const tDrawRect& rect, float cornerWidth, float cornerHeight) override;
    void CacheImage(CQDImage& image) override;
    void DrawTextAt(const std::string& text, tDrawPoint point) override;
    void DrawTextInRect(const std::string& text, const tDrawRect& rect) override;
    void DrawImageAt(CQDImage& image, tDrawPoint point, float opacity) override;
    void DrawImage(CQDImage& image, const tDrawRect& rect, float opacity) override;
    void SelectFont(CQDFont& font) override;
    float GetFontHeight() override;
    void MeasureText(const std::string& text, tDrawPoint point, tDrawRect& box) override;
    // Answered from the process's measure cache when it knows the text in
    // that face and size; the selected font stays selected.
    void MeasureTextWithFont(tDrawSize& size, const std::string& text, const std::string& face,
                             float pixelSize) override;
    float QueryMetric() override { return 0.0f; }
    void SetTextAlign(uint32_t alignment) override;
    void SetTextLineAlign(uint32_t alignment) override;
    void SetWrapMode(uint32_t mode) override;
    void SetTextParameter(float value) override { textParameter_ = value; }
    void ClearTextParameter() override { textParameter_ = 0; }
    void SetLineLimit(bool on) override { lineLimit_ = on; }
    void SetClip(const tDrawRect& rect) override;
    void Translate(float dx, float dy) override;
    void Scale(float sx, float sy) override;
    void Rotate(float angle) override;

private:
    struct State {
        QColor fill;
        QPen pen;
        bool antialias;
    };

    // The selected font for the painter's device; false without a font or
    // a font database.
    bool TextFont(QFont& font) const;
    // The text's layout flags in a rectangle by the format set.
    int FormatFlags() const;
    // Draws the text in colour into rect of painter (flags as laid out),
    // moved by (dx, dy).
    void DrawTextOnce(QPainter& painter, const QString& text, const QRectF& rect, int flags, const QColor& colour,
                      float dx, float dy) const;
    // The text with the effect set, into rect (world coordinates).
    void DrawTextWithEffect(const QString& text, const QRectF& rect, int flags);
    void FillPath(const QPainterPath& path);
    void StrokePath(const QPainterPath& path);
    QPainterPath RoundRectPath(const tDrawRect& rect, float cornerWidth, float cornerHeight) const;

    std::unique_ptr<QPainter> owned_;
    QPainter* painter_ = nullptr;
    QColor fill_{0, 0, 0};
    QPen pen_;
    bool antialias_ = false;
    std::vector<State> saved_;
    std::shared_ptr<CQDFont::Handle> font_;
    uint32_t effect_ = kEffectNone;
    float effectWidth_ = 1.0f;
    QColor outline_{0, 0, 0};
    CQDImageFilterBlur glow_;
    float textParameter_ = 0;
    uint32_t align_ = kAlignNear;
    uint32_t lineAlign_ = kAlignNear;
    bool noWrap_ = false;
    bool lineLimit_ = false;
};
