// CQV2ViewlessIconSubview: an icon centred on a point of its view, made
// white from an image file (with a black pressed copy when asked) or taken
// from the image cache, squeezed to a maximum width.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQV2ViewlessBase.h"

class CQDImage;

class CQV2ViewlessIconSubview : public CQV2ViewlessBase {
public:
    static constexpr uint32_t kPlainMissing = 0xFF0000FFu;
    static constexpr float kIconLevel = 0.8f;

    explicit CQV2ViewlessIconSubview(CQDView* owner = nullptr);
    ~CQV2ViewlessIconSubview() override;

    // Builds the icon from iconPath, else from imageId, and gives the frame
    // its size; false without a picture (the frame then stays).
    virtual bool LoadIcon();
    bool HasImage();
    // The icon centred on centre; the colour and dimming only set the fill
    // colour, which pictures do not use.
    void DrawIcon(CQDGraphicsContext& gc, uint32_t argb, bool dimmed);
    void Draw(CQDGraphicsContext& gc, const tDrawRect& clip) override;
    void ReleaseImages();

    // Set directly by the owner (LoadIcon reads the path and the ID).
    std::string iconPath;
    uint16_t imageId = 0;
    tDrawPoint centre{15, 27};
    bool shown = false;
    bool plainMode = false;
    bool pressed = false;
    bool makePressedImage = false;
    float maxWidth = 25;

private:
    void ReleaseImagesLocked() KY_REQUIRES(lock_);

    std::unique_ptr<CQDImage> icon_ KY_GUARDED_BY(lock_);
    std::unique_ptr<CQDImage> pressedIcon_ KY_GUARDED_BY(lock_);
    bool hasImage_ KY_GUARDED_BY(lock_) = false;
};
