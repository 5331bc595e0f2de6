// The wrapper of a group of channel strips and other groups, with its master
// and active flag. The wrapper library makes one per library group and
// never deletes it; references to it are held through KyRefPtr.
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyCommon.h"
#include "client/KyRefPtr.h"
#include "client/RazevWrapperMethods.h"

class KyGroup : public KyCommon {
public:
    // Creates no library group.
    KyGroup() = default;
    // Adopts a group the library reported (not owned). The library never
    // reports a group discarded, so an adopted wrapper lives until the
    // process ends; a process-wide list keeps it reachable meanwhile.
    explicit KyGroup(void* object);
    // Calls no export; an adopted wrapper leaves the one-wrapper registry
    // and that list.
    ~KyGroup() override;

    // SetActive, GetActive, IsDead: the flag setters and getters answer nothing; IsDead answers the flag it writes (1
    // once the manager destroyed the group), 0 when unbound.
    //
    // SetMaster, GetMaster, GetHasMaster, RemoveMaster: the master is a processor or a surface; GetMaster hands back
    // its client wrapper.
    RAZEV_WRAPPER_METHODS(KyGroup);

    // Processors and surfaces as members. GetChannelStripMembers replaces
    // the list with the members' client wrappers (nulls kept, no reference
    // taken) whatever the status.
    tERR AddChannelStripMembers(std::vector<KyCommon*> strips);
    tERR GetChannelStripMembers(std::vector<KyCommon*>& strips);

    // Groups as members; each non-null element of a list holds one
    // reference. A list is replaced only on status 0. The group passed to
    // the single-member methods must not be null (41 when it is).
    tERR AddKyGroupMember(KyRefPtr<KyGroup> member);
    tERR RemoveKyGroupMember(KyRefPtr<KyGroup> member);
    tERR AddKyGroupMembers(const std::vector<KyRefPtr<KyGroup>>& members);
    tERR GetKyGroupMembers(std::vector<KyRefPtr<KyGroup>>& members);

    // The members become the strips followed by the groups.
    tERR ReplaceMembers(const std::vector<KyCommon*>& strips, const std::vector<KyRefPtr<KyGroup>>& members);
    // Removes every member of both kinds.
    void ClearAllMembers();

    // Registers `wrapper` as the client wrapper of the library group; 0.
    static int32_t SetClientWrapper(void* object, void* wrapper);
};
