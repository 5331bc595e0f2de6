// KyMembershipList: owned by every exported object; records what the object
// is (control, switch, knob cell, processor, surface, group member) and every
// container it has joined, in the order it joined them, and undoes those
// memberships through the containers' own removals when the object goes.
// Its entries are guarded by a leaf lock of its own: a processor's or
// surface's list is changed by its node's registration on one thread and by
// its groups (under the groups lock) on another. No container is called
// while it is held, and it is never taken twice by one thread: it is a
// one-word lock (KyCompactLock), as a list is made for every control. The
// lock and the entries are made when the list is bound: an unbound list (a
// primitive's) refuses every membership.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/KyCompactLock.h"
#include "protocol/model/KyMembershipContainer.h"

class KyCommonLegacy;

struct KyMembershipEntry {
    KyMembershipOperation operation = KyMembershipOperation::kNone;
    KyMembershipContainer* container = nullptr;  // the container the member joined
    int32_t memberValue = 0;                     // index or id within an array; 0 otherwise
};

class KyMembershipList {
public:
    // Kinds.
    static constexpr int32_t kUnbound = 0;
    static constexpr int32_t kProcessor = 2;
    static constexpr int32_t kSurface = 3;
    static constexpr int32_t kControl = 4;
    static constexpr int32_t kGroup = 7;

    KyMembershipList();
    ~KyMembershipList();
    KyMembershipList(const KyMembershipList&) = delete;
    KyMembershipList& operator=(const KyMembershipList&) = delete;

    // Binding, once from the object's constructor; each answers whether it
    // bound.
    bool BindControl(KyCommonLegacy* object);
    bool BindSwitch(KyCommonLegacy* object);
    bool BindKnobCell(KyCommonLegacy* object);
    bool BindProcessor(KyCommonLegacy* object);
    bool BindSurface(KyCommonLegacy* object);
    // objectType: the object's attribute 13 as the caller read it (0 when
    // it could not); needs 2, 3 or 7.
    bool BindGroupMember(KyCommonLegacy* object, int32_t objectType);

    // Adding, by the container when the object joins it.
    bool AddNodeRegistration(KyMembershipContainer* node);
    bool AddNodeSurfaceRegistration(KyMembershipContainer* node);
    bool AddProcessorMembership(KyMembershipContainer* processor);
    bool AddSurfaceMembership(KyMembershipContainer* surface);
    bool AddSwitchArrayMembership(KyMembershipContainer* array, int32_t memberValue);
    // Refused while the knob cell belongs to a knob-cell array already.
    bool AddKnobCellArrayMembership(KyMembershipContainer* array, int32_t memberValue);
    bool AddGroupMembership(KyMembershipContainer* group);
    bool AddGroupMastership(KyMembershipContainer* group);

    // Removing, by the container when a membership ends normally: the first
    // entry the container made goes, whatever its operation (a group's
    // membership and mastership only their own). An entry is found by its
    // container, not by the container's TUID: that is an attribute a client
    // or a peer may change, or give two containers alike.
    bool RemoveNodeRegistration(KyMembershipContainer* node);
    bool RemoveNodeSurfaceRegistration(KyMembershipContainer* node);
    bool RemoveContainerMembership(KyMembershipContainer* container);
    bool RemoveSwitchArrayMembership(KyMembershipContainer* array);
    bool RemoveKnobCellArrayMembership(KyMembershipContainer* array);
    bool RemoveGroupMembership(KyMembershipContainer* group);
    bool RemoveGroupMastership(KyMembershipContainer* group);

    // The first entry of that operation, or null. The entry stays valid until
    // the list next changes: used for control entries, which change only on
    // the client's thread.
    const KyMembershipEntry* FindEntry(KyMembershipOperation operation) const;
    // Undoes every membership in the order they were made; each entry leaves
    // the list before its container's removal runs, and an exception of a
    // removal is swallowed. A group's entry leaves and its removal runs
    // under the groups lock, so the group cannot go meanwhile.
    void UndoAll();

    int32_t GetKind() const { return m_kind; }
    // A snapshot of the entries.
    std::vector<KyMembershipEntry> Entries() const;

private:
    bool Add(bool allowed, KyMembershipOperation operation, KyMembershipContainer* container, int32_t memberValue);
    // operation kNone: the first entry of the container whatever its
    // operation; else only an entry of that operation (a processor can be
    // both member and master of one group).
    bool Remove(bool allowed, KyMembershipContainer* container,
                KyMembershipOperation operation = KyMembershipOperation::kNone);
    // Undoes the first entry; false when none is left. A group's entry is
    // taken and undone under the groups lock, any other without it.
    bool UndoFront();
    bool UndoFrontEntry(bool groupOnly);
    // The object whose membership an operation records, for the
    // container's removal.
    KyCommonLegacy* MemberFor(KyMembershipOperation operation) const;
    bool IsKind(int32_t a, int32_t b = -1, int32_t c = -1) const { return m_kind == a || m_kind == b || m_kind == c; }

    int32_t m_kind = kUnbound;
    // Made by the first binding, then kept; an unbound list (a primitive's)
    // holds only the null pointer.
    struct Book {
        // "KyMembershipList": a leaf, not recursive.
        KyCompactLock lock;
        std::vector<KyMembershipEntry> entries;  // under lock
        // The object bound in each role; set once, by the object's
        // constructor, before the list is shared.
        KyCommonLegacy* control = nullptr;
        KyCommonLegacy* switchControl = nullptr;
        KyCommonLegacy* knobCell = nullptr;
        KyCommonLegacy* processor = nullptr;
        KyCommonLegacy* surface = nullptr;
        KyCommonLegacy* groupMember = nullptr;
    };
    using Role = KyCommonLegacy* Book::*;
    // The object bound in role; null while the list is unbound.
    KyCommonLegacy* Bound(Role role) const { return m_book ? m_book.get()->*role : nullptr; }
    // Binds object in role as kind; false for a null object or a role taken.
    bool Bind(Role role, KyCommonLegacy* object, int32_t kind);

    std::unique_ptr<Book> m_book;
};
