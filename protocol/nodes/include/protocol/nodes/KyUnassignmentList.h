// KyUnassignmentList: the node ids whose assignments a node is dropping right
// now, so that a second unassignment of the same node does not run while the
// first one does. The lock (the node's, given at construction) is held only
// to test, add or remove an id.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/KyLock.h"

class KyUnassignmentList {
public:
    explicit KyUnassignmentList(KyLock& lock) : lock_(lock) {}

    // Adds nodeId and answers true, unless it is listed already: then false,
    // and with wait only after nodeId has left the list (nodeId is not
    // added then either; the test repeats every 100 ms).
    bool Begin(int32_t nodeId, bool wait);
    // Removes nodeId.
    void End(int32_t nodeId);
    bool Contains(int32_t nodeId) const;

private:
    bool Listed(int32_t nodeId) const KY_REQUIRES(lock_);

    KyLock& lock_;
    std::vector<int32_t> ids_ KY_GUARDED_BY(lock_);
};

// Holds nodeId in the list for the length of a block when Begin admitted it.
class KyUnassignmentScope {
public:
    KyUnassignmentScope(KyUnassignmentList& list, int32_t nodeId, bool wait)
        : list_(list), nodeId_(nodeId), admitted_(list.Begin(nodeId, wait))
    {}
    ~KyUnassignmentScope()
    {
        if (admitted_)
            list_.End(nodeId_);
    }
    KyUnassignmentScope(const KyUnassignmentScope&) = delete;
    KyUnassignmentScope& operator=(const KyUnassignmentScope&) = delete;

    // False when the unassignment of the node was already under way.
    bool Admitted() const { return admitted_; }

private:
    KyUnassignmentList& list_;
    int32_t nodeId_;
    bool admitted_;
};
