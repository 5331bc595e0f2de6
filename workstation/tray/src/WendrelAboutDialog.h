// WendrelAboutDialog: the About dialog of Wendrel's menu: the program's icon,
// its name, its version with the build label, and OK.
#pragma once

#include <QDialog>

class WendrelAboutDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kProductVersion = "3.0.0.6865161";

    explicit WendrelAboutDialog(QWidget* parent = nullptr);

    // The version line: the product version and the build label in
    // parentheses.
    static QString VersionText();
};
