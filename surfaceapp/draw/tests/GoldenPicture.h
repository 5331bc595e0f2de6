// Test helper: pictures compared with what they should be, either another
// picture drawn another way or a golden PNG of tests/goldens/. Every
// picture compared is written to the build's pictures folder (to look at);
// a mismatch names the file. Exact: bit for bit (every drawing without
// antialiasing); otherwise within 8 a channel on at most 0.5 % of pixels.
#pragma once

#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

inline std::string WrittenPicture(const QImage& picture, const std::string& name)
{
    QDir().mkpath(QStringLiteral(RAZEV_PICTURE_FOLDER));
    const std::string path = std::string(RAZEV_PICTURE_FOLDER) + "/" + name + ".png";
    picture.save(QString::fromStdString(path), "PNG");
    return path;
}

inline testing::AssertionResult SamePicture(const QImage& actual, const QImage& expected, bool exact,
                                            const std::string& name)
{
    const std::string path = WrittenPicture(actual, name);
    WrittenPicture(expected, name + "-expected");
    if (actual.size() != expected.size())
        return testing::AssertionFailure()
               << name << ": size " << actual.width() << "x" << actual.height() << " instead of " << expected.width()
               << "x" << expected.height() << " (" << path << ")";
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32);
    long off = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int worst = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                        std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (worst > (exact ? 0 : 8)) {
                if (off++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
    }
    const long allowed = exact ? 0 : long(a.width()) * a.height() / 200;
    if (off > allowed)
        return testing::AssertionFailure()
               << name << ": " << off << " pixels differ, first at (" << firstX << ", " << firstY << "): " << std::hex
               << a.pixel(firstX, firstY) << " instead of " << b.pixel(firstX, firstY) << " (" << path << ")";
    return testing::AssertionSuccess();
}

inline testing::AssertionResult MatchesGolden(const QImage& actual, const std::string& name, bool exact)
{
    const QString golden = QStringLiteral(RAZEV_GOLDEN_FOLDER "/") + QString::fromStdString(name) + ".png";
    const QImage expected(golden);
    if (expected.isNull())
        return testing::AssertionFailure()
               << "no golden " << golden.toStdString() << "; the picture is " << WrittenPicture(actual, name);
    return SamePicture(actual, expected, exact, name);
}
