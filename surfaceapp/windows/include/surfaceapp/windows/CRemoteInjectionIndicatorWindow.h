// CRemoteInjectionIndicatorWindow: the small frameless window that stays on
// top of the desktop while this computer's keyboard and mouse go to a
// workstation. Made and destroyed on the user-interface thread; SetShown may
// be called from any thread while the window exists.
#pragma once

#include <QFrame>
#include <string>

class QLabel;

class CRemoteInjectionIndicatorWindow : public QFrame {
    Q_OBJECT
public:
    CRemoteInjectionIndicatorWindow(const std::string& caption, const std::string& text, QWidget* parent = nullptr);

    // Shows or hides the window; from another thread the change is posted to
    // the window's thread and happens there later.
    void SetShown(bool shown);

    QLabel* TextLabel() const { return label_; }

private:
    void ApplyShown(bool shown);

    QLabel* label_ = nullptr;
    bool placed_ = false;
};
