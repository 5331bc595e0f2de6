// CGetInfoDialog: a modal dialog that shows a caption and a read-only text
// of several lines (the first 512 characters kept) with an OK button; the
// settings pages show a unit's details in it.
#pragma once

#include <QDialog>
#include <QString>
#include <string>

class QPlainTextEdit;
class QPushButton;

class CGetInfoDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kMaxTextLength = 512;

    // text: lines separated by CR LF or LF, UTF-8.
    CGetInfoDialog(const std::string& caption, const std::string& text, QWidget* parent = nullptr);

    // The first kMaxTextLength characters of text, a character split in two
    // never kept in half.
    static QString KeptText(const std::string& text);

    // The text kept (as given, line ends included).
    const QString& Text() const { return text_; }
    QPlainTextEdit* TextEdit() const { return edit_; }
    QPushButton* OkButton() const { return ok_; }

private:
    QString text_;
    QPlainTextEdit* edit_ = nullptr;
    QPushButton* ok_ = nullptr;
};
