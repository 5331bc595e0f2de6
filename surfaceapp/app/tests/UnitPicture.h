// Test helper: what a simulated unit (razevunitsim) shows on one of its
// displays, polled until it equals a golden picture of tests/goldens/ or
// the wait is over.
#pragma once

#include <QImage>
#include <QString>

#include <chrono>
#include <string>
#include <thread>

#include "surfaceapp/app/tests/LinePeer.h"
#include "surfaceapp/draw/tests/GoldenPicture.h"

// The unit's last picture of `display` ("oled-S-C" and so on; null when it
// never had one), taken until it equals the golden `name`; the pictures
// are written to the build's pictures folder under that name.
inline QImage UnitPictureBecomingGolden(LinePeer& unit, const std::string& display, const std::string& name)
{
    const std::string path = WrittenPicture(QImage(1, 1, QImage::Format_RGB32), name);
    const QImage golden(QStringLiteral(RAZEV_GOLDEN_FOLDER "/") + QString::fromStdString(name) + ".png");
    QImage shown;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMs);
    for (;;) {
        if (Succeeded(unit.Command("picture " + display + " " + path))) {
            shown = QImage(QString::fromStdString(path));
            if (!golden.isNull() &&
                shown.convertToFormat(QImage::Format_RGB32) == golden.convertToFormat(QImage::Format_RGB32))
                return shown;
        }
        if (std::chrono::steady_clock::now() >= end)
            return shown;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}
