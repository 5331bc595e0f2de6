// A set completed from other sets: empty sections, and the moving of a
// section from one document into another.
#include <memory>

#include "surfaceapp/controls/CQVCommandSet.h"
#include "surfaceapp/model/CQVAppSet.h"

// Looks at layer 0 of each bank only, so commands on the other layers do not count. Entries
// without sets, or with null sets only, leave the section empty.
bool CQVAppSetSection::IsEmpty() const
{
    for (uint64_t b = 0; b < GetBankCount(); ++b) {
        const auto bank = GetBank(b);
        for (int position = 0; bank && position < bank->GetEntryCount(0); ++position) {
            const auto entry = bank->GetEntry(0, position);
            for (int set = 0; entry && set < entry->GetCommandSetCount(); ++set)
                if (const auto held = entry->GetCommandSet(set); held && !held->IsNull())
                    return false;
        }
    }
    return true;
}

// Moves the section out and puts a new one with the same index in its slot, so the document still
// has a section there. The caller gets the old one, or null for an index out of range or a slot
// without a section.
std::shared_ptr<CQVAppSetSection> CQVAppSet::DetachSection(int index)
{
    if (index < 0 || index >= kSectionCount || !sections_[size_t(index)])
        return nullptr;
    auto detached = sections_[size_t(index)];
    sections_[size_t(index)] = std::make_shared<CQVAppSetSection>(uint32_t(index));
    sections_[size_t(index)]->SetDocument(weak_from_this().lock());
    return detached;
}

// The sources are tried in order and the first with a non-empty section wins. That section is
// moved and not copied, so the source is left with an empty one. Answers whether anything was
// taken.
bool CQVAppSet::FillEmptySectionsFromDefaults(const std::vector<std::shared_ptr<CQVAppSet>>& sources)
{
    bool taken = false;
    for (const int index : {10, 11, 12}) {
        const auto own = GetSection(index);
        if (own && !own->IsEmpty())
            continue;
        for (const auto& source : sources) {
            if (!source || source.get() == this)
                continue;
            const auto theirs = source->GetSection(index);
            if (!theirs || theirs->IsEmpty())
                continue;
            SetSection(source->DetachSection(index));
            taken = true;
            break;
        }
    }
    return taken;
}
