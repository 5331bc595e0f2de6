#include "tools/controlpanel/CDravControlSheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CDravControlSheet::CDravControlSheet(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kCaption);
    // The caption's help button, as the sheet has always shown.
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    layout->addWidget(buttons_);
    connect(buttons_->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &CDravControlSheet::OnOkPressed);
    connect(buttons_->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &CDravControlSheet::OnApplyPressed);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    UpdateApply();
}

CDravControlSheet::~CDravControlSheet()
{
    DeletePages();
}

void CDravControlSheet::AddPage(std::unique_ptr<IControlPage> page)
{
    if (!page || page->Widget() == nullptr)
        return;
    tabs_->addTab(page->Widget(), QString::fromStdString(page->Title()));
    pages_.push_back(Held{std::move(page), false});
}

void CDravControlSheet::SetModified(IControlPage* page, bool modified)
{
    for (Held& held : pages_)
        if (held.page.get() == page)
            held.modified = modified;
    UpdateApply();
}

void CDravControlSheet::DeletePages()
{
    // The widgets go with their pages, which own them; the tabs let go
    // first.
    for (Held& held : pages_) {
        const int tab = tabs_->indexOf(held.page->Widget());
        if (tab >= 0)
            tabs_->removeTab(tab);
        held.page->Widget()->setParent(nullptr);
        held.page.reset();
    }
    pages_.clear();
}

bool CDravControlSheet::ApplyAll()
{
    for (size_t i = 0; i < pages_.size(); ++i)
        if (!pages_[i].page->OnApply()) {
            tabs_->setCurrentIndex(int(i));
            return false;
        }
    return true;
}

void CDravControlSheet::OnOkPressed()
{
    if (ApplyAll())
        accept();
}

void CDravControlSheet::OnApplyPressed()
{
    ApplyAll();
}

void CDravControlSheet::UpdateApply()
{
    bool any = false;
    for (const Held& held : pages_)
        any = any || held.modified;
    buttons_->button(QDialogButtonBox::Apply)->setEnabled(any);
}
