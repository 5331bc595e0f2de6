// KyRegisteredProcessor, KyRegisteredSurface: what the application node asks
// of a processor or surface registered on it. The node keeps one record per
// registration, leases the object by its handle for each call and makes the
// call with no node lock held; the object model implements them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/TString.h"

class DOF_KyAppNode;
class ImplKyObject;

// What processors and surfaces answer alike.
class KyRegisteredContainer {
public:
    // The object the node leases for each call and lists by its handle.
    virtual ImplKyObject& RegisteredObject() = 0;
    // Registration: the four name prefixes from the node's simple names
    // (internal 7, persistence 3, friendly 1, user-visible 5, in that
    // order), then the node binding.
    virtual void JoinNode(DOF_KyAppNode& node) = 0;
    // The node's persistence ID, friendly name or user-visible name changed:
    // the prefixes follow (the internal name has none to follow).
    virtual void FollowNodeNames(DOF_KyAppNode& node) = 0;

protected:
    ~KyRegisteredContainer() = default;
};

class KyRegisteredProcessor : public KyRegisteredContainer {
public:
    // Unregistered: its surfaces are told (under its object lock), then it
    // lets the node go. all: every processor goes at once, and the surfaces
    // are not told.
    virtual void LeaveNode(bool all) = 0;
    // A remote node went: what the processor assigned to it is dropped.
    virtual bool UnassignAllOfNode(int32_t nodeId, bool notify) = 0;
    // While held (a shutting-down node holds it) the processor and its
    // controls do not let their assignments go.
    virtual void SetAssignmentHold(bool hold) = 0;
    virtual int32_t FreezeAssignedRemotePeers(bool notify) = 0;
    virtual int32_t ThawAssignedRemotePeers(bool notify) = 0;
    virtual void PropagatePeerLevel(int32_t level) = 0;
    // The rest of a persistence path from position on, below this processor.
    virtual bool ResolvePersistencePath(const std::vector<tString>& components, size_t position) = 0;

protected:
    ~KyRegisteredProcessor() = default;
};

class KyRegisteredSurface : public KyRegisteredContainer {
public:
    // Unregistered: it forgets its processors (telling none), then lets the
    // node go.
    virtual void LeaveNode() = 0;
    // A remote node went: its assignments are dropped, and every processor
    // of that node leaves the peer list.
    virtual bool UnassignAllProcessorsOfNode(int32_t nodeId, bool notify) = 0;
    virtual void FreezeSurfaceNow(bool notify) = 0;
    virtual void ThawSurface() = 0;

protected:
    ~KyRegisteredSurface() = default;
};
