#include "surfaceapp/model/CQVAppSetSection.h"

#include "surfaceapp/model/CQVAppSet.h"

void CQVAppSetSection::AddBank(const std::shared_ptr<CQVAppSetBank>& bank)
{
    if (!bank)
        return;
    bank->SetId(static_cast<uint32_t>(banks_.size()));
    banks_.push_back(bank);
    bank->SetOwner(weak_from_this().lock());
    for (int64_t& selected : selected_)
        if (selected == -1)
            selected = 0;
}

std::shared_ptr<CQVAppSetBank> CQVAppSetSection::GetBank(uint64_t bank) const
{
    return bank < banks_.size() ? banks_[bank] : nullptr;
}

std::shared_ptr<CQVAppSetBank> CQVAppSetSection::GetCurrentBank(int view) const
{
    const int64_t selected = GetCurrentBankIndex(view);
    return selected < 0 ? nullptr : GetBank(static_cast<uint64_t>(selected));
}

int64_t CQVAppSetSection::GetCurrentBankIndex(int view) const
{
    return view < 0 || view >= kViewCount ? -1 : selected_[static_cast<size_t>(view)];
}

void CQVAppSetSection::SetCurrentBankIndex(int64_t bank, int view)
{
    if (view >= 0 && view < kViewCount && bank >= 0 && static_cast<uint64_t>(bank) < GetBankCount())
        selected_[static_cast<size_t>(view)] = bank;
}

const std::shared_ptr<CQVAppSetSection>& CQVNullAppSetSection::Instance()
{
    // Never destroyed: sections bound to it may outlive static destruction.
    static const auto* const instance = new std::shared_ptr<CQVAppSetSection>(std::make_shared<CQVNullAppSetSection>());
    return *instance;
}

void CQVAppSetSection::MarkModified()
{
    if (const auto document = GetDocument())
        document->MarkModified();
}
