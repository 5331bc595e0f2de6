// Test helper: the process's QGuiApplication (offscreen unless the
// environment names a platform), which the kit's label text needs.
#pragma once

#include <QByteArray>
#include <QGuiApplication>

inline void EnsureGuiApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    static int argc = 1;
    static char name[] = "razev-draw-test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}
