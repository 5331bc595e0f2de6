#include "protocol/model/KyMembershipList.h"

#include <algorithm>
#include <utility>

#include "protocol/api/KyCommonLegacy.h"
#include "protocol/core/KyGroupLock.h"

namespace {

constexpr uint32_t kObjectTypeKey = 13;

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

KyMembershipList::~KyMembershipList() = default;

void KyMembershipList::MakeBook()
{
    if (!m_book)
        m_book = std::make_unique<Book>();
}

bool KyMembershipList::BindControl(KyCommonLegacy* object)
{
    if (m_kind != kUnbound || object == nullptr || m_control != nullptr)
        return false;
    m_kind = kControl;
    m_control = object;
    MakeBook();
    return true;
}

bool KyMembershipList::BindSwitch(KyCommonLegacy* object)
{
    if (object == nullptr || m_switch != nullptr)
        return false;
    m_kind = kControl;
    m_switch = object;
    MakeBook();
    return true;
}

bool KyMembershipList::BindKnobCell(KyCommonLegacy* object)
{
    if (object == nullptr || m_knobCell != nullptr)
        return false;
    m_kind = kControl;
    m_knobCell = object;
    MakeBook();
    return true;
}

bool KyMembershipList::BindProcessor(KyCommonLegacy* object)
{
    if (!IsKind(kUnbound, kProcessor) || object == nullptr || m_processor != nullptr)
        return false;
    m_kind = kProcessor;
    m_processor = object;
    MakeBook();
    return true;
}

bool KyMembershipList::BindSurface(KyCommonLegacy* object)
{
    if (!IsKind(kUnbound, kSurface) || object == nullptr || m_surface != nullptr)
        return false;
    m_kind = kSurface;
    m_surface = object;
    MakeBook();
    return true;
}

bool KyMembershipList::BindGroupMember(KyCommonLegacy* object)
{
    if (!IsKind(kUnbound, kProcessor, kSurface) || object == nullptr || m_groupMember != nullptr)
        return false;
    int32_t type = 0;
    if (object->GetAttribute(kObjectTypeKey, type) != 0 || (type != kProcessor && type != kSurface && type != kGroup)) {
        return false;
    }
    m_kind = type;
    m_groupMember = object;
    MakeBook();
    return true;
}

bool KyMembershipList::Add(bool allowed, KyMembershipOperation operation, KyMembershipContainer* container,
                           int32_t memberValue)
{
    if (!allowed || container == nullptr || !m_book)
        return false;
    KyMembershipEntry entry{operation, container->GetMembershipTUID(), container, memberValue};
    Book& book = *m_book;
    KyScopedLock hold(book.lock);
    book.entries.push_back(std::move(entry));
    return true;
}

bool KyMembershipList::AddNodeRegistration(KyMembershipContainer* node)
{
    return Add(IsKind(kProcessor) && m_processor != nullptr, KyMembershipOperation::kNodeProcessor, node, 0);
}

bool KyMembershipList::AddNodeSurfaceRegistration(KyMembershipContainer* node)
{
    return Add(IsKind(kSurface) && m_surface != nullptr, KyMembershipOperation::kNodeSurface, node, 0);
}

bool KyMembershipList::AddProcessorMembership(KyMembershipContainer* processor)
{
    return Add(IsKind(kControl) && m_control != nullptr, KyMembershipOperation::kProcessorControl, processor, 0);
}

bool KyMembershipList::AddSurfaceMembership(KyMembershipContainer* surface)
{
    return Add(IsKind(kControl) && m_control != nullptr, KyMembershipOperation::kSurfaceControl, surface, 0);
}

bool KyMembershipList::AddSwitchArrayMembership(KyMembershipContainer* array, int32_t memberValue)
{
    return Add(IsKind(kControl) && m_switch != nullptr, KyMembershipOperation::kSwitchArray, array, memberValue);
}

bool KyMembershipList::AddKnobCellArrayMembership(KyMembershipContainer* array, int32_t memberValue)
{
    const bool allowed =
        IsKind(kControl) && m_knobCell != nullptr && FindEntry(KyMembershipOperation::kKnobCellArray) == nullptr;
    return Add(allowed, KyMembershipOperation::kKnobCellArray, array, memberValue);
}

bool KyMembershipList::AddGroupMembership(KyMembershipContainer* group)
{
    return Add(IsKind(kProcessor, kSurface, kGroup) && m_groupMember != nullptr, KyMembershipOperation::kGroupMember,
               group, 0);
}

bool KyMembershipList::AddGroupMastership(KyMembershipContainer* group)
{
    return Add(IsKind(kProcessor, kSurface) && m_groupMember != nullptr, KyMembershipOperation::kGroupMaster, group, 0);
}

bool KyMembershipList::Remove(bool allowed, KyMembershipContainer* container, KyMembershipOperation operation)
{
    if (!allowed || container == nullptr || !m_book)
        return false;
    const tString tuid = container->GetMembershipTUID();
    Book& book = *m_book;
    KyScopedLock hold(book.lock);
    const auto found = std::find_if(book.entries.begin(), book.entries.end(), [&](const KyMembershipEntry& entry) {
        return entry.containerId == tuid && (operation == KyMembershipOperation::kNone || entry.operation == operation);
    });
    if (found == book.entries.end())
        return false;
    book.entries.erase(found);
    return true;
}

bool KyMembershipList::RemoveNodeRegistration(KyMembershipContainer* node)
{
    return Remove(IsKind(kProcessor) && m_processor != nullptr, node);
}

bool KyMembershipList::RemoveNodeSurfaceRegistration(KyMembershipContainer* node)
{
    return Remove(IsKind(kSurface) && m_surface != nullptr, node);
}

bool KyMembershipList::RemoveContainerMembership(KyMembershipContainer* container)
{
    return Remove(IsKind(kControl) && m_control != nullptr, container);
}

bool KyMembershipList::RemoveSwitchArrayMembership(KyMembershipContainer* array)
{
    return Remove(IsKind(kControl) && m_switch != nullptr, array);
}

bool KyMembershipList::RemoveKnobCellArrayMembership(KyMembershipContainer* array)
{
    return Remove(IsKind(kControl) && m_knobCell != nullptr, array);
}

bool KyMembershipList::RemoveGroupMembership(KyMembershipContainer* group)
{
    return Remove(IsKind(kProcessor, kSurface, kGroup) && m_groupMember != nullptr, group,
                  KyMembershipOperation::kGroupMember);
}

bool KyMembershipList::RemoveGroupMastership(KyMembershipContainer* group)
{
    return Remove(IsKind(kProcessor, kSurface) && m_groupMember != nullptr, group, KyMembershipOperation::kGroupMaster);
}

const KyMembershipEntry* KyMembershipList::FindEntry(KyMembershipOperation operation) const
{
    if (!m_book)
        return nullptr;
    Book& book = *m_book;
    KyScopedLock hold(book.lock);
    const auto found =
        std::find_if(book.entries.begin(), book.entries.end(),
                     [operation](const KyMembershipEntry& entry) { return entry.operation == operation; });
    return found != book.entries.end() ? &*found : nullptr;
}

KyCommonLegacy* KyMembershipList::MemberFor(KyMembershipOperation operation) const
{
    switch (operation) {
        case KyMembershipOperation::kNodeProcessor:
            return m_processor;
        case KyMembershipOperation::kNodeSurface:
            return m_surface;
        case KyMembershipOperation::kProcessorControl:
        case KyMembershipOperation::kSurfaceControl:
            return m_control;
        case KyMembershipOperation::kSwitchArray:
            return m_switch;
        case KyMembershipOperation::kKnobCellArray:
            return m_knobCell;
        case KyMembershipOperation::kGroupMember:
        case KyMembershipOperation::kGroupMaster:
            return m_groupMember;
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
    KyScopedLock hold(book.lock);
    return book.entries;
}

bool KyMembershipList::UndoFront()
{
    if (!m_book)
        return false;
    bool group = false;
    {
        Book& book = *m_book;
        KyScopedLock hold(book.lock);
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
        KyScopedLock hold(book.lock);
        if (book.entries.empty())
            return false;
        // The front changed meanwhile: the next turn looks again.
        if (IsGroupEntry(book.entries.front().operation) != groupOnly)
            return true;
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
    while (UndoFront()) {
    }
    if (!m_book)
        return;
    Book& book = *m_book;
    KyScopedLock hold(book.lock);
    std::vector<KyMembershipEntry>().swap(book.entries);
}
