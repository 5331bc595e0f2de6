// OmNode: the adapter's protocol node "Brenica Node": holds the node data
// block the host and the surface exchange, and the attached surface's
// identity.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "client/KyNode.h"
#include "platform/KyLock.h"

// What the node needs of the adapter that owns it.
class OmNodeOwner {
public:
    // The adapter lock, taken by the data events.
    virtual KyLock& NodeLock() = 0;
    // Sends the identity reply for the surface family `first`.
    virtual void SendIdentity(const std::string& first) = 0;

protected:
    ~OmNodeOwner() = default;
};

class OmNode final : public KyNode {
public:
    // An identity text holds at most this many bytes.
    static constexpr size_t kIdentityBytes = 255;
    // The node event a surface raises when its data changed.
    static constexpr tEVT kSurfaceDataChanged = tEVT(26);

    explicit OmNode(OmNodeOwner& owner);
    ~OmNode() override;

    void OnCallback(tEVT event, void* first, void* second, void* third, int32_t& result) override;

    // With the adapter lock held: replaces the block with a copy of `length`
    // bytes (nothing from a null `data`) and sends a non-empty one to the
    // surface node.
    void SetNodeData(const void* data, uint32_t length);
    // With the adapter lock held: the block, fetched from the surface node
    // first when it announced new data.
    const std::vector<uint8_t>& GetNodeData();
    // The surface's two identity texts, as the last attach gave them.
    std::pair<std::string, std::string> GetSurfaceIdentity() const;

private:
    void AnswerDataRequest(void* form, int32_t& result);
    void StoreIdentity(const void* form);

    OmNodeOwner& owner_;
    bool surfaceDataChanged_ = false;
    std::vector<uint8_t> data_;
    // The copy handed to the library for a data request: it reads it after
    // the callback returns, so it lives until the next request.
    std::vector<uint8_t> handed_;
    mutable std::mutex identityMutex_;
    std::string identity_[2];
};
