// UnitSim::ToImage: a simulated unit's bitmap or screen as a Qt image, to
// write as a PNG or compare; for the programs and tests that have Qt Gui
// (the simulator itself does not).
#pragma once

#include <QImage>

#include <cstring>

#include "surfaceapp/unitsim/SimBitmaps.h"

namespace UnitSim {

// A null image for an empty picture.
inline QImage ToImage(const SimPicture& picture)
{
    if (picture.pixels.empty() || picture.pixels.size() != size_t(picture.width) * picture.height)
        return QImage();
    QImage image(int(picture.width), int(picture.height), QImage::Format_RGB16);
    for (uint32_t y = 0; y < picture.height; ++y)
        std::memcpy(image.scanLine(int(y)), picture.pixels.data() + size_t(y) * picture.width,
                    size_t(picture.width) * sizeof(uint16_t));
    return image;
}

}  // namespace UnitSim
