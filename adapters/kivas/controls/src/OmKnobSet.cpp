/*
 * Collects knob cells under keys made of a position and a peer flag, then publishes them once as
 * the members of one control array. Init gives the array its id and owner, the Add, Bind and Set
 * methods fill the ordered entry map, and Publish walks that map to number the cells and route
 * them to the processor. A cell can own a child set, so sets form a tree that Publish, Refresh and
 * the destructor descend. A member index of -1 marks a cell without a number in the array, which
 * is neither routed nor removed.
 */
#include "adapters/kivas/controls/OmKnobSet.h"

#include "adapters/kivas/controls/OmAdapterLockRelease.h"
#include "adapters/kivas/controls/OmKyProcessor.h"

namespace {

constexpr int32_t kLayoutName0 = 35;

// Freezing may raise the library's callbacks, which take the adapter lock.
void FreezeUnlocked(KyControl& control)
{
    if (KyLock* lock = OmKyProcessor::GetAdapterLock()) {
        OmAdapterLockRelease release(*lock);
        control.Freeze();
    } else {
        control.Freeze();
    }
}

// The member index the library wrote, or -1 when the call failed; read
// once the call has returned.
int32_t Written(tERR status, const uint32_t& member)
{
    // The reference matters: the order in which a call's arguments are evaluated is not fixed, so
    // a copy could be taken before PushBack wrote the index. Indexes above INT32_MAX count as
    // failed too, since the result is signed.
    return status == 0 && member <= static_cast<uint32_t>(INT32_MAX) ? static_cast<int32_t>(member) : -1;
}

}  // namespace

// Members leave the array while their cells still exist, and each cell goes before the child set
// attached to it. The array is a member of this object, so it is taken from the processor here,
// while it is still alive.
OmKnobSet::~OmKnobSet()
{
    for (auto& [key, entry] : entries_) {
        if (entry.cell->memberIndex != -1)
            array_.Remove(static_cast<uint32_t>(entry.cell->memberIndex));
        entry.cell.reset();
        entry.child.reset();
    }
    if (processor_ != nullptr)
        processor_->RemoveControl(&array_);
    entries_.clear();
}

// A layout code of -1 leaves the layout attribute unset, and a null owner leaves the set without
// registration or routing.
void OmKnobSet::Init(int32_t controlId, int32_t layoutCode, OmKyProcessor* owner, bool padToPages)
{
    controlId_ = controlId;
    array_.SetId(static_cast<uint32_t>(controlId));
    if (layoutCode != -1)
        array_.SetAttributeInt32Int32(kLayoutName0, layoutCode, 0);
    processor_ = owner;
    if (owner != nullptr)
        owner->AddControl(&array_);
    FreezeUnlocked(array_);
    padToPages_ = padToPages;
}

OmKnobSet& OmKnobSet::Ensure(std::unique_ptr<OmKnobSet>& set, int32_t controlId, int32_t layoutCode,
                             OmKyProcessor* owner, bool padToPages)
{
    if (set == nullptr) {
        set = std::make_unique<OmKnobSet>();
        set->Init(controlId, layoutCode, owner, padToPages);
    }
    return *set;
}

// Relies on the map walking positions upwards, so the first main position above the candidate
// proves a gap: mains at 0, 1 and 3 give 2. Peers are skipped because they share a position with a
// main cell, and an empty set gives 0.
KnobSetKey OmKnobSet::FirstFreePosition() const
{
    int32_t candidate = 0;
    for (const auto& [key, entry] : entries_) {
        if (key.peer)
            continue;
        if (key.position > candidate)
            break;
        if (key.position == candidate)
            ++candidate;
    }
    return {candidate, false};
}

KnobSetEntry* OmKnobSet::FindEntry(const KnobSetKey& key)
{
    const auto found = entries_.find(key);
    return found != entries_.end() ? &found->second : nullptr;
}

OmKyControlKnobCell* OmKnobSet::GetCell(const KnobSetKey& key)
{
    KnobSetEntry* entry = FindEntry(key);
    return entry != nullptr ? entry->cell.get() : nullptr;
}

std::unique_ptr<OmKyControlKnobCell> OmKnobSet::MakeBlankCell()
{
    auto cell = std::make_unique<OmKyControlKnobCell>();
    cell->SetIndicatorIndex(0);
    return cell;
}

OmKyControlKnobCell* OmKnobSet::GetOrAddBlankCell(const KnobSetKey& key)
{
    if (OmKyControlKnobCell* cell = GetCell(key))
        return cell;
    return AddExistingCell(key, MakeBlankCell());
}

// A taken key wins: the cell passed in is destroyed and the present one is handed back. A null
// cell makes no entry, because Publish and Refresh use every entry's cell without a null check.
OmKyControlKnobCell* OmKnobSet::AddExistingCell(const KnobSetKey& key, std::unique_ptr<OmKyControlKnobCell> cell)
{
    if (OmKyControlKnobCell* present = GetCell(key))
        return present;
    if (cell == nullptr)
        return nullptr;
    KnobSetEntry& entry = entries_[key];
    entry.cell = std::move(cell);
    return entry.cell.get();
}

KnobSetEntry& OmKnobSet::AddNamedCell(const KnobSetKey& key, const std::u16string& persistenceId,
                                      const std::u16string& shortLabel, const std::u16string& mediumLabel,
                                      const std::u16string& longLabel, std::unique_ptr<OmKnobSet> child)
{
    if (KnobSetEntry* present = FindEntry(key))
        return *present;
    auto cell = std::make_unique<OmKyControlKnobCell>();
    cell->SetLabels(persistenceId, true, shortLabel, mediumLabel, longLabel, processor_);
    if (child != nullptr)
        FreezeUnlocked(cell->Wrapper());
    KnobSetEntry& entry = entries_[key];
    entry.cell = std::move(cell);
    entry.child = std::move(child);
    return entry;
}

OmKyControlKnobCell* OmKnobSet::AddKnobEntry(const KnobSetKey& key, int32_t parameter, int32_t scale, float minimum,
                                             float maximum, const std::u16string& persistenceId,
                                             const std::u16string& shortLabel, const std::u16string& mediumLabel,
                                             const std::u16string& longLabel, int32_t ringMode, bool withSwitch,
                                             bool hold, std::unique_ptr<OmKnobSet> child)
{
    // The entry may be one that was already there: it keeps its labels and child, and the passed
    // child is destroyed, yet BindKnob is still called on its cell.
    KnobSetEntry& entry = AddNamedCell(key, persistenceId, shortLabel, mediumLabel, longLabel, std::move(child));
    entry.cell->BindKnob(parameter, scale, minimum, maximum, ringMode, withSwitch, hold);
    return entry.cell.get();
}

OmKyControlKnobCell* OmKnobSet::AddSwitchEntry(const KnobSetKey& key, int32_t parameter, uint16_t kind, float minimum,
                                               float maximum, const std::u16string& persistenceId,
                                               const std::u16string& shortLabel, const std::u16string& mediumLabel,
                                               const std::u16string& longLabel, std::unique_ptr<OmKnobSet> child,
                                               bool inverted)
{
    KnobSetEntry& entry = AddNamedCell(key, persistenceId, shortLabel, mediumLabel, longLabel, std::move(child));
    entry.cell->BindSwitch(parameter, inverted, kind, minimum, maximum);
    return entry.cell.get();
}

OmKyControlKnobCell* OmKnobSet::BindEntrySwitch(const KnobSetKey& key, int32_t parameter, bool inverted)
{
    OmKyControlKnobCell* cell = GetCell(key);
    if (cell != nullptr)
        cell->BindSwitch(parameter, inverted, OmKyControlKnobCell::kTwoState, 0.0F, 1.0F);
    return cell;
}

OmKyControlKnobCell* OmKnobSet::BindEntryTextSwitch(const KnobSetKey& key, int32_t parameter,
                                                    const std::u16string& text)
{
    OmKyControlKnobCell* cell = GetCell(key);
    if (cell != nullptr)
        cell->BindTextSwitch(parameter, text, dynamic_cast<OmStripLink*>(processor_));
    return cell;
}

OmKyControlKnobCell* OmKnobSet::SetEntryChild(const KnobSetKey& key, std::unique_ptr<OmKnobSet> child)
{
    KnobSetEntry* entry = FindEntry(key);
    if (entry == nullptr)
        return nullptr;
    // A null child leaves the present one in place; a new one destroys its predecessor. Publish is
    // what attaches children to the array, so the child has to be set before that.
    if (child != nullptr && child != entry->child) {
        entry->child = std::move(child);
        FreezeUnlocked(entry->cell->Wrapper());
    }
    return entry->cell.get();
}

void OmKnobSet::LinkCells(KnobSetKey first, KnobSetKey second)
{
    OmKyControlKnobCell* a = GetCell(first);
    OmKyControlKnobCell* b = GetCell(second);
    if (a == nullptr || b == nullptr)
        return;
    a->SetLinkedCell(b);
    b->SetLinkedCell(a);
}

void OmKnobSet::Route(OmKyControlKnobCell& cell)
{
    // A member the library did not number is reached by nobody.
    if (processor_ != nullptr && cell.memberIndex != -1)
        processor_->RegisterControl(static_cast<uint32_t>(controlId_), static_cast<uint32_t>(cell.memberIndex), &cell);
}

void OmKnobSet::FillBlankCells(KnobSetKey from, int32_t to)
{
    // Each filler is pushed to the end of the array, so member order follows position order. The
    // end is exclusive, and an empty or reversed range adds nothing. Fillers are not routed.
    for (int32_t position = from.position; position < to; ++position) {
        KnobSetEntry& entry = entries_[{position, from.peer}];
        entry.cell = MakeBlankCell();
        entry.child.reset();
        uint32_t member = 0;
        entry.cell->memberIndex = Written(array_.PushBack(entry.cell->Wrapper(), &member), member);
    }
}

void OmKnobSet::Publish()
{
    if (published_)
        return;
    published_ = true;
    // A peer goes to its position's main cell: a blank one when the host
    // declared none.
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first.peer && entries_.find({it->first.position, false}) == entries_.end())
            GetOrAddBlankCell({it->first.position, false});
    }
    int32_t next = 0;
    int32_t last = 0;
    // Filling gaps inserts keys below the entry being walked only.
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        const KnobSetKey key = it->first;
        KnobSetEntry& entry = it->second;
        // Mains at 0 and 3 get blank cells at 1 and 2 before 3 is pushed. For a peer at 3, `next`
        // is already 4, so nothing is filled.
        FillBlankCells({next, false}, key.position);
        last = key.position;
        next = last + 1;
        uint32_t member = 0;
        if (!key.peer) {
            entry.cell->memberIndex = Written(array_.PushBack(entry.cell->Wrapper(), &member), member);
        } else {
            // The main cell's number is read here, so it has to come before its peer in the map;
            // without a number the peer stays at -1.
            const OmKyControlKnobCell* main = GetCell({key.position, false});
            entry.cell->memberIndex = main != nullptr && main->memberIndex != -1
                                          ? Written(array_.AddPeerKnobCell(static_cast<uint32_t>(main->memberIndex),
                                                                           entry.cell->Wrapper(), &member),
                                                    member)
                                          : -1;
        }
        Route(*entry.cell);
        if (entry.child != nullptr) {
            if (entry.cell->memberIndex != -1)
                array_.AddChild(static_cast<uint32_t>(entry.cell->memberIndex), entry.child->Array());
            entry.child->Publish();
        }
    }
    // Rounds the cell count up to whole pages: if a page held 8 cells, last 9 would give 17 / 8 *
    // 8 = 16 and fill 10 to 15, while last 7 would give 8 and fill none.
    if (padToPages_ && !entries_.empty())
        FillBlankCells({last + 1, false}, (last + kPageCells) / kPageCells * kPageCells);
}

void OmKnobSet::Refresh()
{
    for (auto& [key, entry] : entries_) {
        entry.cell->RequestValues();
        if (entry.child != nullptr)
            entry.child->Refresh();
    }
}
