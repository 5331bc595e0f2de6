// Bench helper: the process's QGuiApplication, offscreen unless the
// environment names a platform, which the kit's text needs.
#pragma once

#include <QByteArray>
#include <QGuiApplication>

#include <memory>

inline std::unique_ptr<QGuiApplication> OffscreenGuiApplication(int& argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    return std::make_unique<QGuiApplication>(argc, argv);
}
