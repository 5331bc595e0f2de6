#include "surfaceapp/windows/CAlertDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAlertDialog::CAlertDialog(const std::string& title, const std::string& message, const std::string& detail,
                           CAlertPresenter::Buttons buttons, CAlertPresenter::Callback callback, QWidget* parent)
    : QDialog(parent), presenter_(std::move(buttons), std::move(callback))
{
    setWindowTitle(QString::fromStdString(title));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromStdString(message), this));
    if (!detail.empty())
        layout->addWidget(new QLabel(QString::fromStdString(detail), this));
    // A row of plain buttons: a button box would show the hidden ones again
    // when it lays them out.
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    for (int i = 0; i < CAlertPresenter::kButtonCount; ++i) {
        auto* button = new QPushButton(QString::fromStdString(presenter_.ButtonText(i)), this);
        button->setVisible(presenter_.IsButtonShown(i));
        row->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, i] {
            if (presenter_.Press(i))
                done(i);
        });
        buttons_[size_t(i)] = button;
    }
    layout->addLayout(row);
}
