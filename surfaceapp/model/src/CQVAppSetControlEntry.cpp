#include "surfaceapp/model/CQVAppSetControlEntry.h"

#include <utility>

#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/model/CQVAppSetBank.h"

CQVAppSetControlEntry::CQVAppSetControlEntry(std::u16string id, std::u16string type)
    : id_(std::move(id)), type_(std::move(type))
{}

CQVAppSetControlEntry::~CQVAppSetControlEntry() = default;

void CQVAppSetControlEntry::SetOwner(const std::shared_ptr<CQVAppSetBank>& owner)
{
    owner_ = owner;
    for (const auto& sub : subEntries_)
        sub->SetOwner(owner);
}

std::shared_ptr<CQVAppSetBank> CQVAppSetControlEntry::LockOwner() const
{
    return owner_.lock();
}

void CQVAppSetControlEntry::AddCommandSet(const std::shared_ptr<CQVCommandSet>& set)
{
    if (!set)
        return;
    sets_.push_back(set);
    set->SetOwner(weak_from_this().lock());
    set->SetCommand(1, std::make_shared<CCompoundCommand>(), false);
    set->SetCommand(0, std::make_shared<CCompoundCommand>(), false);
}

std::shared_ptr<CQVCommandSet> CQVAppSetControlEntry::GetCommandSet(int i) const
{
    return i < 0 || i >= GetCommandSetCount() ? nullptr : sets_[static_cast<size_t>(i)];
}

void CQVAppSetControlEntry::AddSubEntry(const std::shared_ptr<CQVAppSetControlEntry>& entry)
{
    if (entry)
        subEntries_.push_back(entry);
}

std::shared_ptr<CQVAppSetControlEntry> CQVAppSetControlEntry::GetSubEntry(int i) const
{
    return i < 0 || i >= GetSubEntryCount() ? nullptr : subEntries_[static_cast<size_t>(i)];
}

void CQVAppSetControlEntry::AddLabel(std::unique_ptr<CQV_LCDLabel> label)
{
    if (label)
        labels_.push_back(std::move(label));
}

std::vector<const CQV_LCDLabel*> CQVAppSetControlEntry::GetLabels() const
{
    std::vector<const CQV_LCDLabel*> labels;
    labels.reserve(labels_.size());
    for (const auto& label : labels_)
        labels.push_back(label.get());
    return labels;
}
