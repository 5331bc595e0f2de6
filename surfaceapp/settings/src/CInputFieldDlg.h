// CInputFieldDlg: a small modal dialog asking for one line of text, with a
// caption, a prompt, an optional preset text, OK and Cancel.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class CInputFieldDlg : public QDialog {
    Q_OBJECT
public:
    CInputFieldDlg(QWidget* parent, const QString& caption, const QString& prompt);

    // Shown in the edit when the dialog opens; set before exec().
    QString initialText;

    // After OK the text entered; after Cancel what it was before (empty for
    // a new dialog).
    const QString& ResultText() const { return result_; }

    QLineEdit* Edit() const { return edit_; }
    QLabel* Prompt() const { return prompt_; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString result_;
    QLineEdit* edit_ = nullptr;
    QLabel* prompt_ = nullptr;
    QPushButton* ok_ = nullptr;
};
