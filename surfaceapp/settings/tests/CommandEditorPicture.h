// Writes a widget's picture as a PNG into the test's working folder, for a
// person to look at.
#pragma once

#include <QWidget>

#include <filesystem>

inline bool SaveCommandEditorPicture(QWidget& widget, const char* name)
{
    const std::filesystem::path file = std::filesystem::current_path() / name;
    return widget.grab().save(QString::fromStdString(file.string()), "PNG");
}
