/*
 * Passes a data block between the adapter and the surface and reports the surface's identity to
 * the owner. New surface data only sets a flag in the callback; the block is fetched when
 * GetNodeData is next called. The block and flag are guarded by the adapter lock, which the
 * callbacks take themselves and callers of SetNodeData and GetNodeData must already hold. The
 * identity texts have their own mutex.
 */
#include "adapters/kivas/core/OmNode.h"

#include <cstring>

#include "client/KyCallbackArgForms.h"
#include "client/RazevManager.h"

namespace {

// One attach text: the pointer in the form's bytes at `at`, read up to its
// NUL or the identity's size.
std::string AttachText(const KyTwoTextsForm& form, size_t at)
{
    const char* text = nullptr;
    // Copied bytewise, since the form's byte array need not be aligned for a pointer.
    std::memcpy(&text, form.bytes.data() + at, sizeof text);
    if (text == nullptr)
        return {};
    const void* end = std::memchr(text, 0, OmNode::kIdentityBytes);
    return std::string(text, end != nullptr ? static_cast<const char*>(end) - text : OmNode::kIdentityBytes);
}

}  // namespace

OmNode::OmNode(OmNodeOwner& owner) : owner_(owner) {}

OmNode::~OmNode() = default;

void OmNode::OnCallback(tEVT event, void* first, void*, void*, int32_t& result)
{
    // The surface's data event has no name among the library's events.
    if (event == kSurfaceDataChanged) {
        KyScopedLock hold(owner_.NodeLock());
        surfaceDataChanged_ = true;
    } else if (event == kEVT_NODE_SurfaceRequestingData) {
        AnswerDataRequest(first, result);
    } else if (event == kEVT_NODE_SurfaceID) {
        StoreIdentity(first);
    }
}

void OmNode::AnswerDataRequest(void* form, int32_t& result)
{
    auto* request = static_cast<KyDataTransferForm*>(form);
    if (request == nullptr)
        return;
    KyScopedLock hold(owner_.NodeLock());
    // With no block to give, the form and the result stay as the library passed them.
    if (data_.empty())
        return;
    handed_ = data_;
    request->second = static_cast<int32_t>(handed_.size());
    request->value = reinterpret_cast<uintptr_t>(handed_.data());
    result = 0;
}

void OmNode::StoreIdentity(const void* form)
{
    const auto* texts = static_cast<const KyTwoTextsForm*>(form);
    std::string first;
    {
        std::lock_guard<std::mutex> hold(identityMutex_);
        identity_[0] = texts != nullptr ? AttachText(*texts, 0) : std::string();
        // The second pointer starts at byte 8, so the form's layout relies on 8-byte pointers.
        identity_[1] = texts != nullptr ? AttachText(*texts, 8) : std::string();
        first = identity_[0];
    }
    // Sent after the identity mutex is released; that mutex is not recursive, so an owner calling
    // GetSurfaceIdentity from here would otherwise deadlock.
    owner_.SendIdentity(first);
}

void OmNode::SetNodeData(const void* data, uint32_t length)
{
    if (data == nullptr)
        length = 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    data_.assign(bytes, bytes + length);
    if (!data_.empty())
        SendDataToSurfaceNode(data_.data(), static_cast<uint32_t>(data_.size()), 0);
}

// The reference is to the live block, so it must be used or copied before the adapter lock is
// released.
const std::vector<uint8_t>& OmNode::GetNodeData()
{
    if (surfaceDataChanged_) {
        void* block = nullptr;
        uint32_t size = 0;
        // On failure the flag stays set: the caller gets the old block and the next call tries
        // again.
        if (RequestDataFromSurfaceNode(block, size, 0) == 0) {
            const auto* bytes = static_cast<const uint8_t*>(block);
            if (bytes != nullptr)
                data_.assign(bytes, bytes + size);
            else
                data_.clear();
            surfaceDataChanged_ = false;
        }
        // Freed on success and failure alike, since the node keeps its own copy.
        RazevMemoryAllocator::RazevDeleteArray(block);
    }
    return data_;
}

std::pair<std::string, std::string> OmNode::GetSurfaceIdentity() const
{
    std::lock_guard<std::mutex> hold(identityMutex_);
    return {identity_[0], identity_[1]};
}
