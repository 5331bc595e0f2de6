// CQDImageCache: the process-wide table of the kit's pictures by number (1
// to 154), each loaded on first use from its PNG, flipped and brightened as
// its number says, and shared with its users so that a change of
// brightness never frees a picture still being drawn.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"

class CQDImage;
class CQDImageFilterBrighten;

class CQDImageCache {
public:
    static constexpr uint16_t kImageCount = 155;  // ids 1 to 154; 0 holds none
    struct Size {
        float width = 0;
        float height = 0;
    };

    CQDImageCache();
    ~CQDImageCache();
    CQDImageCache(const CQDImageCache&) = delete;
    CQDImageCache& operator=(const CQDImageCache&) = delete;

    // The picture of id, loaded on first use; null for 0, for ids from 155
    // on and for a picture that loads from neither file nor resource (tried
    // again at the next call). The caller's reference keeps it alive.
    std::shared_ptr<CQDImage> GetImage(uint16_t id);
    // Its width and height; (0, 0) without a picture.
    Size GetImageSize(uint16_t id);
    // The PNG name of id; empty for 0 and from 155 on.
    static std::string GetImageName(uint16_t id);
    // The brightness of the pictures: 0 shows them unfiltered, any other
    // factor brightens all but the masks and the kept pictures with it.
    // The pictures it drops are loaded again at once.
    void SetBrightness(float factor);

    static bool IsFlipped(uint16_t id);
    static bool IsFiltered(uint16_t id);
    // Kept across changes of brightness (and never filtered).
    static bool IsKept(uint16_t id);

private:
    std::shared_ptr<CQDImage> LoadLocked(uint16_t id) KY_REQUIRES(lock_);

    KyLock lock_{"image cache"};
    std::unique_ptr<CQDImageFilterBrighten> brighten_ KY_GUARDED_BY(lock_);
    bool bypass_ KY_GUARDED_BY(lock_) = true;
    std::array<std::shared_ptr<CQDImage>, kImageCount> images_ KY_GUARDED_BY(lock_);
};

// The process's image cache, made by its first caller from any thread.
CQDImageCache* GetImageCache();
