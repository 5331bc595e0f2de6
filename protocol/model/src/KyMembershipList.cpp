/*
 * Records which containers an object has been put into, so that these memberships can be undone
 * together. A Bind call comes first: it stores the object under a role, creates the book and sets
 * the kind that decides which Add and Remove calls are accepted. Add calls append entries, Remove
 * calls take one out, and UndoAll works through the rest from the oldest, asking each container to
 * undo its part. The book's lock guards the entries and is not held while a container is called.
 */
#include "protocol/model/KyMembershipList.h"

#include <algorithm>
#include <mutex>

#include "protocol/core/KyGroupLock.h"

namespace {

// A value that is not listed gives false, which makes UndoFrontEntry drop the entry without
// calling its container.
bool Known(KyMembershipOperation operation)
{
    switch (operation) {
        case KyMembershipOperation::kNodeProcessor:
        case KyMembershipOperation::kNodeSurface:
        case KyMembershipOperation::kProcessorControl:
        case KyMembershipOperation::kSurfaceControl:
        case KyMembershipOperation::kSwitchArray:
        case KyMembershipOperation::kKnobCellArray:
        case KyMembershipOperation::kGroupMember:
        case KyMembershipOperation::kGroupMaster:
            return true;
        case KyMembershipOperation::kNone:
            break;
    }
    return false;
}

bool IsGroupEntry(KyMembershipOperation operation)
{
    return operation == KyMembershipOperation::kGroupMember || operation == KyMembershipOperation::kGroupMaster;
}

}  // namespace

KyMembershipList::KyMembershipList() = default;

// Destruction calls no container: entries still listed are simply forgotten, so UndoAll has to run
// before.
KyMembershipList::~KyMembershipList() = default;

// Refuses null and a role that is already filled, so a bound object is not replaced. The book
// comes into being with the first successful bind; until then Add, Remove and UndoFront return
// false.
bool KyMembershipList::Bind(Role role, KyCommonLegacy* object, int32_t kind)
{
    if (object == nullptr || Bound(role) != nullptr)
        return false;
    if (!m_book)
        m_book = std::make_unique<Book>();
    m_kind = kind;
    m_book.get()->*role = object;
    return true;
}

bool KyMembershipList::BindControl(KyCommonLegacy* object)
{
    // BindSwitch and BindKnobCell have no such test and set the kind to kControl. An object that
    // takes several of these roles must therefore bind its control first; after BindSwitch this
    // call would be refused.
    if (!IsKind(kUnbound))
        return false;
    return Bind(&Book::control, object, kControl);
}

bool KyMembershipList::BindSwitch(KyCommonLegacy* object)
{
    return Bind(&Book::switchControl, object, kControl);
}

bool KyMembershipList::BindKnobCell(KyCommonLegacy* object)
{
    return Bind(&Book::knobCell, object, kControl);
}

bool KyMembershipList::BindProcessor(KyCommonLegacy* object)
{
    if (!IsKind(kUnbound, kProcessor))
        return false;
    return Bind(&Book::processor, object, kProcessor);
}

bool KyMembershipList::BindSurface(KyCommonLegacy* object)
{
    if (!IsKind(kUnbound, kSurface))
        return false;
    return Bind(&Book::surface, object, kSurface);
}

// objectType becomes the kind. An unbound list bound here as kProcessor still accepts
// BindProcessor later, since that method allows kProcessor as well as kUnbound.
bool KyMembershipList::BindGroupMember(KyCommonLegacy* object, int32_t objectType)
{
    if (!IsKind(kUnbound, kProcessor, kSurface) || object == nullptr)
        return false;
    if (objectType != kProcessor && objectType != kSurface && objectType != kGroup)
        return false;
    return Bind(&Book::groupMember, object, objectType);
}

bool KyMembershipList::Add(bool allowed, KyMembershipOperation operation, KyMembershipContainer* container,
                           int32_t memberValue)
{
    // The calling method works out allowed from kind and role before the lock is taken. Duplicates
    // are not looked for: the same container added twice makes two entries, and one Remove takes
    // out just the first.
    if (!allowed || container == nullptr || !m_book)
        return false;
    Book& book = *m_book;
    std::lock_guard hold(book.lock);
    book.entries.push_back(KyMembershipEntry{operation, container, memberValue});
    return true;
}

bool KyMembershipList::AddNodeRegistration(KyMembershipContainer* node)
{
    return Add(IsKind(kProcessor) && Bound(&Book::processor) != nullptr, KyMembershipOperation::kNodeProcessor, node,
               0);
}

bool KyMembershipList::AddNodeSurfaceRegistration(KyMembershipContainer* node)
{
    return Add(IsKind(kSurface) && Bound(&Book::surface) != nullptr, KyMembershipOperation::kNodeSurface, node, 0);
}

bool KyMembershipList::AddProcessorMembership(KyMembershipContainer* processor)
{
    return Add(IsKind(kControl) && Bound(&Book::control) != nullptr, KyMembershipOperation::kProcessorControl,
               processor, 0);
}

bool KyMembershipList::AddSurfaceMembership(KyMembershipContainer* surface)
{
    return Add(IsKind(kControl) && Bound(&Book::control) != nullptr, KyMembershipOperation::kSurfaceControl, surface,
               0);
}

bool KyMembershipList::AddSwitchArrayMembership(KyMembershipContainer* array, int32_t memberValue)
{
    return Add(IsKind(kControl) && Bound(&Book::switchControl) != nullptr, KyMembershipOperation::kSwitchArray, array,
               memberValue);
}

bool KyMembershipList::AddKnobCellArrayMembership(KyMembershipContainer* array, int32_t memberValue)
{
    // Unlike the other Add calls, this one also refuses when an entry of its operation is already
    // listed. FindEntry has let go of the book lock by the time Add takes it.
    const bool allowed = IsKind(kControl) && Bound(&Book::knobCell) != nullptr &&
                         FindEntry(KyMembershipOperation::kKnobCellArray) == nullptr;
    return Add(allowed, KyMembershipOperation::kKnobCellArray, array, memberValue);
}

bool KyMembershipList::AddGroupMembership(KyMembershipContainer* group)
{
    return Add(IsKind(kProcessor, kSurface, kGroup) && Bound(&Book::groupMember) != nullptr,
               KyMembershipOperation::kGroupMember, group, 0);
}

bool KyMembershipList::AddGroupMastership(KyMembershipContainer* group)
{
    // kGroup is left out here: an object of that kind can be listed as a group's member but not as
    // its master.
    return Add(IsKind(kProcessor, kSurface) && Bound(&Book::groupMember) != nullptr,
               KyMembershipOperation::kGroupMaster, group, 0);
}

bool KyMembershipList::Remove(bool allowed, KyMembershipContainer* container, KyMembershipOperation operation)
{
    if (!allowed || container == nullptr || !m_book)
        return false;
    Book& book = *m_book;
    std::lock_guard hold(book.lock);
    // kNone matches whatever operation the container is listed under. The group calls name theirs,
    // since one group can be listed both for membership and for mastership: RemoveGroupMastership
    // then leaves the kGroupMember entry standing.
    const auto found = std::find_if(book.entries.begin(), book.entries.end(), [&](const KyMembershipEntry& entry) {
        return entry.container == container &&
               (operation == KyMembershipOperation::kNone || entry.operation == operation);
    });
    if (found == book.entries.end())
        return false;
    book.entries.erase(found);
    return true;
}

bool KyMembershipList::RemoveNodeRegistration(KyMembershipContainer* node)
{
    return Remove(IsKind(kProcessor) && Bound(&Book::processor) != nullptr, node);
}

bool KyMembershipList::RemoveNodeSurfaceRegistration(KyMembershipContainer* node)
{
    return Remove(IsKind(kSurface) && Bound(&Book::surface) != nullptr, node);
}

bool KyMembershipList::RemoveContainerMembership(KyMembershipContainer* container)
{
    return Remove(IsKind(kControl) && Bound(&Book::control) != nullptr, container);
}

bool KyMembershipList::RemoveSwitchArrayMembership(KyMembershipContainer* array)
{
    return Remove(IsKind(kControl) && Bound(&Book::switchControl) != nullptr, array);
}

bool KyMembershipList::RemoveKnobCellArrayMembership(KyMembershipContainer* array)
{
    return Remove(IsKind(kControl) && Bound(&Book::knobCell) != nullptr, array);
}

bool KyMembershipList::RemoveGroupMembership(KyMembershipContainer* group)
{
    return Remove(IsKind(kProcessor, kSurface, kGroup) && Bound(&Book::groupMember) != nullptr, group,
                  KyMembershipOperation::kGroupMember);
}

bool KyMembershipList::RemoveGroupMastership(KyMembershipContainer* group)
{
    return Remove(IsKind(kProcessor, kSurface) && Bound(&Book::groupMember) != nullptr, group,
                  KyMembershipOperation::kGroupMaster);
}

// The pointer leads into the vector and the lock ends with the return, so use it only before the
// next add or removal; Entries gives a copy that later changes do not touch.
const KyMembershipEntry* KyMembershipList::FindEntry(KyMembershipOperation operation) const
{
    if (!m_book)
        return nullptr;
    Book& book = *m_book;
    std::lock_guard hold(book.lock);
    const auto found =
        std::find_if(book.entries.begin(), book.entries.end(),
                     [operation](const KyMembershipEntry& entry) { return entry.operation == operation; });
    return found != book.entries.end() ? &*found : nullptr;
}

KyCommonLegacy* KyMembershipList::MemberFor(KyMembershipOperation operation) const
{
    switch (operation) {
        case KyMembershipOperation::kNodeProcessor:
            return Bound(&Book::processor);
        case KyMembershipOperation::kNodeSurface:
            return Bound(&Book::surface);
        case KyMembershipOperation::kProcessorControl:
        case KyMembershipOperation::kSurfaceControl:
            return Bound(&Book::control);
        case KyMembershipOperation::kSwitchArray:
            return Bound(&Book::switchControl);
        case KyMembershipOperation::kKnobCellArray:
            return Bound(&Book::knobCell);
        case KyMembershipOperation::kGroupMember:
        case KyMembershipOperation::kGroupMaster:
            return Bound(&Book::groupMember);
        case KyMembershipOperation::kNone:
            break;
    }
    return nullptr;
}

std::vector<KyMembershipEntry> KyMembershipList::Entries() const
{
    if (!m_book)
        return {};
    Book& book = *m_book;
    std::lock_guard hold(book.lock);
    return book.entries;
}

// False means that the list is empty, true that another turn is needed, even if this one removed
// nothing.
bool KyMembershipList::UndoFront()
{
    if (!m_book)
        return false;
    bool group = false;
    {
        // The front is only looked at here and the lock let go again, so that the groups lock is
        // taken before the book lock and not inside it.
        Book& book = *m_book;
        std::lock_guard hold(book.lock);
        if (book.entries.empty())
            return false;
        group = IsGroupEntry(book.entries.front().operation);
    }
    if (!group)
        return UndoFrontEntry(false);
    // While its entry is still listed under the groups lock, a group has
    // not unlinked this object, so it is alive for the whole removal.
    KyGroupCall call;
    return UndoFrontEntry(true);
}

bool KyMembershipList::UndoFrontEntry(bool groupOnly)
{
    KyMembershipEntry entry;
    {
        Book& book = *m_book;
        std::lock_guard hold(book.lock);
        if (book.entries.empty())
            return false;
        // The front changed meanwhile: the next turn looks again.
        if (IsGroupEntry(book.entries.front().operation) != groupOnly)
            return true;
        // The entry is copied and erased before its container is called, and the lock is released
        // by then. A container that calls a Remove method here in response does not block on the
        // book lock, and an exception cannot make the loop retry the same entry.
        entry = book.entries.front();
        book.entries.erase(book.entries.begin());
    }
    KyCommonLegacy* member = MemberFor(entry.operation);
    if (!Known(entry.operation) || member == nullptr || entry.container == nullptr)
        return true;
    try {
        entry.container->UndoMembership(entry.operation, *member, entry.memberValue);
    } catch (...) {
        // A failing removal must not keep the others from running.
    }
    return true;
}

void KyMembershipList::UndoAll()
{
    // With a processor entry followed by a group entry, the first turn undoes the processor entry
    // without the groups lock, the second undoes the group entry under it, and the third finds the
    // list empty and ends the loop.
    while (UndoFront()) {
    }
    if (!m_book)
        return;
    Book& book = *m_book;
    std::lock_guard hold(book.lock);
    // A plain clear would keep the vector's memory; swapping with a temporary lets it go. The book
    // and its bound roles stay.
    std::vector<KyMembershipEntry>().swap(book.entries);
}
