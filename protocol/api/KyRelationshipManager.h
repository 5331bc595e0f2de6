// KyRelationshipManager: the node's keeper of relationships between objects
// of attached nodes. It receives the relationship node messages of the peers:
// one handler takes messages 14 and 17, the other message 15. What it does
// with them belongs to the grouping layer; this base receives them and does
// nothing more.
#pragma once

#include <cstdint>

#include "dof_comm/SendRecords.h"
#include "protocol/api/KyLegacyObject.h"

class KyNodeLegacy;

class KyRelationshipManager : public KyLegacyObject {
public:
    // The node messages it takes: 14 and 17 go to OnRelationshipMessage, 15
    // to OnRelationshipRequest.
    static constexpr int32_t kChangeMessage = 14;
    static constexpr int32_t kRequestMessage = 15;
    static constexpr int32_t kReleaseMessage = 17;

    explicit KyRelationshipManager(KyNodeLegacy& node) : node_(node) {}
    virtual ~KyRelationshipManager() = default;

    KyRelationshipManager(const KyRelationshipManager&) = delete;
    KyRelationshipManager& operator=(const KyRelationshipManager&) = delete;

    // Node messages 14 and 17.
    virtual void OnRelationshipMessage(int32_t code, const DOF_RAZEV_Types::BackdoorSendData& record);
    // Node message 15.
    virtual void OnRelationshipRequest(const DOF_RAZEV_Types::BackdoorSendData& record);

    KyNodeLegacy& GetNode() const { return node_; }

    // The client's wrapper of the manager: stored, never interpreted.
    void SetClientWrapper(void* clientWrapper) { clientWrapper_ = clientWrapper; }
    void* GetClientWrapper() const { return clientWrapper_; }

private:
    KyNodeLegacy& node_;
    void* clientWrapper_ = nullptr;
};
