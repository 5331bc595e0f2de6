// Test helper: saves a window's picture in the test's folder (the build
// folder), to be looked at; whether it was written.
#pragma once

#include <QWidget>
#include <filesystem>
#include <string>

inline bool SaveWindowPicture(QWidget& window, const std::string& name)
{
    const std::filesystem::path file = std::filesystem::current_path() / name;
    return window.grab().save(QString::fromStdString(file.string())) && std::filesystem::file_size(file) > 0;
}
