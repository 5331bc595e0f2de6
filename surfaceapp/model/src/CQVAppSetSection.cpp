#include "surfaceapp/model/CQVAppSetSection.h"

#include <algorithm>

#include "CCommandSectionBank.h"
#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/model/CQVAppSet.h"
#include "surfaceapp/model/SoftKeyTypes.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

// Calls visit for every entry of layers 0 to lastLayer of every bank.
void VisitEntries(const std::vector<std::shared_ptr<CQVAppSetBank>>& banks, int lastLayer,
                  const std::function<void(CQVAppSetControlEntry&)>& visit)
{
    for (const auto& bank : banks)
        for (int layer = 0; layer <= lastLayer; ++layer)
            for (int p = 0; p < bank->GetEntryCount(layer); ++p)
                if (const auto entry = bank->GetEntry(layer, p))
                    visit(*entry);
}

// A section-bank command selecting a bank of section at or after removed
// selects one earlier (bank 0 stays: there is no bank before it).
void ShiftCommand(CCommand& command, uint32_t section, uint64_t removed)
{
    if (command.GetType() == CCommand::kCompound) {
        auto& compound = static_cast<CCompoundCommand&>(command);
        for (uint32_t i = 0; i < compound.GetCount(); ++i)
            if (const auto sub = compound.GetAt(i))
                ShiftCommand(*sub, section, removed);
        return;
    }
    auto* selecting = dynamic_cast<CCommandSectionBank*>(&command);
    if (selecting == nullptr || selecting->GetSection() != section ||
        selecting->GetAction() != CCommandSectionBank::kSelectBank)
        return;
    const int32_t bank = selecting->GetBank();
    if (bank > 0 && static_cast<uint64_t>(bank) >= removed) {
        selecting->SetBank(bank - 1);
        selecting->MarkModified();
    }
}

}  // namespace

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

bool CQVAppSetSection::Complete()
{
    KyScopedLock held(KyGlobalAppLock());
    bool completed = true;
    for (size_t i = 0; i < banks_.size(); ++i) {
        banks_[i]->SetId(static_cast<uint32_t>(i));
        completed = completed && banks_[i]->Complete();
    }
    return completed;
}

bool CQVAppSetSection::Bind()
{
    KyScopedLock held(KyGlobalAppLock());
    bool bound = true;
    for (const auto& bank : banks_)
        bound = bound && bank->Bind();
    return bound;
}

void CQVAppSetSection::RemoveBank(uint64_t bank)
{
    if (bank >= banks_.size())
        return;
    banks_.erase(banks_.begin() + static_cast<std::ptrdiff_t>(bank));
    for (size_t i = 0; i < banks_.size(); ++i)
        banks_[i]->SetId(static_cast<uint32_t>(i));
    if (banks_.empty()) {
        AddBank(std::make_shared<CQVAppSetBank>());
        Complete();
    }
    if (const auto document = GetDocument())
        document->ShiftBankReferences(index_, bank);
    const uint64_t last = banks_.size() - 1;
    for (int64_t& selected : selected_) {
        auto position = static_cast<uint64_t>(selected);
        if (position > bank)
            --position;
        selected = static_cast<int64_t>(std::min(position, last));
    }
}

void CQVAppSetSection::ShiftBankReferences(uint32_t section, uint64_t removed)
{
    VisitEntries(banks_, LastLayerForType(static_cast<int32_t>(section)),
                 [section, removed](CQVAppSetControlEntry& entry) {
                     for (int i = 0; i < entry.GetCommandSetCount(); ++i) {
                         const auto set = entry.GetCommandSet(i);
                         for (int slot = 0; slot < set->GetSlotCount(); ++slot) {
                             std::shared_ptr<CCommand> command;
                             if (set->GetCommand(slot, command) == 0 && command)
                                 ShiftCommand(*command, section, removed);
                         }
                     }
                 });
}

void CQVAppSetSection::ForEachControlEntry(const std::function<void(CQVAppSetControlEntry&)>& visit) const
{
    VisitEntries(banks_, LastLayerForType(static_cast<int32_t>(index_)), visit);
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
