// Test helper: the process's QGuiApplication (offscreen unless the
// environment names a platform), which the kit's text needs, seeing only
// the faces of tests/fonts.conf in a program that names it.
#pragma once

#include <QByteArray>
#include <QGuiApplication>

inline void EnsureGuiApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
#ifdef RAZEV_TEST_FONTS
    qputenv("FONTCONFIG_FILE", QByteArray(RAZEV_TEST_FONTS));
#endif
    static int argc = 1;
    static char name[] = "razev-draw-test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}
