#include "CProgressDialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

CProgressDialog::CProgressDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kCaption);
    setModal(true);
    // A caption without a system menu or a close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(kText, this));
    bar_ = new QProgressBar(this);
    bar_->setObjectName("3020");
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    layout->addWidget(bar_);
    timer_ = new QTimer(this);
    timer_->setInterval(kPeriodMs);
    connect(timer_, &QTimer::timeout, this, &CProgressDialog::Step);
}

void CProgressDialog::Step()
{
    const int next = bar_->value() + kStep;
    bar_->setValue(next > bar_->maximum() ? bar_->minimum() : next);
}

void CProgressDialog::showEvent(QShowEvent* event)
{
    bar_->setValue(0);
    timer_->start();
    QDialog::showEvent(event);
}

void CProgressDialog::closeEvent(QCloseEvent* event)
{
    timer_->stop();
    QDialog::closeEvent(event);
}
