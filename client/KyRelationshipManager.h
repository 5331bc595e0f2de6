// The wrapper of a node's relationship manager, which keeps the node's
// groups. Made over the node's manager and freed when the library reports it
// discarded.
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyRefCountedObj.h"
#include "client/KyRefPtr.h"
#include "client/KyText.h"
#include "client/RazevWrapperMethods.h"

class KyCommon;
class KyGroup;

class KyRelationshipManager : public KyRefCountedObj {
public:
    explicit KyRelationshipManager(void* object) : KyRefCountedObj(object) {}
    // Calls no export; leaves the one-wrapper registry.
    ~KyRelationshipManager();

    // One group: `group` becomes the group found (its wrapper, made when it
    // has none yet) or null, whatever the status, unless the export cannot
    // be bound (46 or 47, `group` untouched).
    tERR CreateGroup(const tString& name, KyRefPtr<KyGroup>& group);
    tERR GetGroupByName(const tString& name, KyRefPtr<KyGroup>& group);
    tERR GetGroupByPersistenceID(const tString& id, KyRefPtr<KyGroup>& group);
    tERR GetMastersChildGroup(KyCommon& master, KyRefPtr<KyGroup>& group);

    // Every group, one reference each; replaced only on status 0.
    tERR GetAllGroups(std::vector<KyRefPtr<KyGroup>>& groups);
    // The groups holding `member` that have a wrapper; replaced whatever the
    // status (empty when the library failed).
    tERR GetContainingGroups(KyCommon& member, std::vector<KyRefPtr<KyGroup>>& groups);

    // `group` must not be null (41 when it is).
    tERR DestroyGroup(KyRefPtr<KyGroup> group);
    RAZEV_WRAPPER_METHODS(KyRelationshipManager);

    // Registers `wrapper` as the client wrapper of the library manager; 0.
    static int32_t SetClientWrapper(void* object, void* wrapper);
};
