// CQDFont: the drawing kit's font description (face, style, colour, size
// in points or pixels) with the handle it shares with the contexts that
// select it, which holds the toolkit's font once made.
#pragma once

#include <QColor>
#include <QFont>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CQDFont {
public:
    enum Style : uint32_t { kRegular = 0, kBold = 1, kItalic = 2, kBoldItalic = 3, kUnderline = 4, kStrikeout = 5 };
    // A face missing from the machine is drawn in this one.
    static constexpr const char* kFallbackFace = "Arial";
    // Pixels of a point at the kit's 96 dots per inch.
    static constexpr float kDotsPerInch = 96.0f;

    // What the font and the contexts that selected it share.
    struct Handle {
        std::optional<QFont> font;
        // The size the context draws the font at, in pixels.
        float pixels = 0;
        QColor colour;
    };

    CQDFont();
    ~CQDFont();
    CQDFont(const CQDFont&) = delete;
    CQDFont& operator=(const CQDFont&) = delete;

    // True for a family installed on the machine or one of the aliases
    // every machine resolves ("Arial", "Helvetica"); false without a
    // QGuiApplication.
    static bool FamilyExists(const std::string& face);

    void SetFace(const std::string& face);
    const std::string& GetFace() const { return face_; }
    // An index outside the table draws regular.
    void SetStyle(uint32_t style);
    uint32_t GetStyle() const { return style_; }
    void SetColor(uint32_t argb);
    uint32_t GetColor() const { return colour_; }
    // The other size follows.
    void SetPointSize(float points);
    void SetPixelSize(float pixels);
    float GetPointSize() const { return points_; }
    float GetPixelSize() const { return pixels_; }

    // The shared handle with its toolkit font made (the fallback face for
    // a missing one); what a context selects.
    std::shared_ptr<Handle> Realise();
    // After a change of face, style or size: a toolkit font already made is
    // made again at once, so that every context holding the handle draws
    // the new one.
    void ResetHandle();

private:
    void MakeFont();

    std::string face_;
    uint32_t style_ = kRegular;
    uint32_t colour_ = 0xFF000000u;
    float points_ = 10.0f;
    float pixels_ = 10.0f / 72.0f * kDotsPerInch;
    std::shared_ptr<Handle> handle_;
};
