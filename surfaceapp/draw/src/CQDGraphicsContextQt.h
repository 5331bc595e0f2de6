// CQDGraphicsContextQt: the drawing interface over a QPainter on a QImage,
// the off-screen picture of a window. Text needs the application's font
// database: without a QGuiApplication labels are left out.
#pragma once

#include <QPainter>
#include <QPen>

#include <vector>

#include "surfaceapp/draw/CQDGraphicsContext.h"

class QImage;

class CQDGraphicsContextQt : public CQDGraphicsContext {
public:
    explicit CQDGraphicsContextQt(QImage& target);
    ~CQDGraphicsContextQt() override;
    CQDGraphicsContextQt(const CQDGraphicsContextQt&) = delete;
    CQDGraphicsContextQt& operator=(const CQDGraphicsContextQt&) = delete;

    void SaveState() override;
    void RestoreState() override;
    void SetAntialias(bool on) override;
    void SetFillColor(uint32_t argb) override;
    void FillRect(const tDrawRect& rect) override;
    void SetLineColor(uint32_t argb) override;
    void SetLineWidth(float width) override;
    void SetLineDash(float width, const float* dashes, size_t count, float offset) override;
    void DrawLine(tDrawPoint from, tDrawPoint to) override;
    void Translate(float dx, float dy) override;
    void SetClip(const tDrawRect& rect) override;
    void DrawTextCentred(const std::string& text, const tDrawRect& rect, uint32_t argb) override;

private:
    struct State {
        QColor fill;
        QPen pen;
    };

    QPainter painter_;
    QColor fill_{0, 0, 0};
    QPen pen_;
    std::vector<State> saved_;
};
