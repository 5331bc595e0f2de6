#include "protocol/api/KyCommonAttributeLists.h"

#include <cstring>
#include <vector>

#include "protocol/api/KyCommonLegacy.h"
#include "protocol/nodes/KyAttributes.h"

namespace {

static_assert(sizeof(void*) == 8, "list entries are 8 bytes");

// The client's record, worked on through the functions stored in it. Only
// the header the client handed over is used, never a link read from it, as
// with every text the interface writes.
KyStringBuffer BindClientRecord(KyStringBuffer* client)
{
    KyStringBuffer bound{};
    KyStringBufferAttach(&bound, &client->header, kKyBufferShare);
    return bound;
}

bool WritePointers(KyStringBuffer* client, const std::vector<void*>& pointers)
{
    KyStringBuffer bound = BindClientRecord(client);
    return KyStringBufferAssignBytes(&bound, pointers.size() * sizeof(void*), pointers.data());
}

void FreeTextHeaders(std::vector<void*>& headers)
{
    for (void* block : headers) {
        auto* header = static_cast<KyStringBufferHeader*>(block);
        if (header->data != nullptr)
            header->free(header->data);
        header->free(header);
    }
    headers.clear();
}

// A text header of its own on the C runtime heap; null when that fails.
void* MakeTextHeader(const tString& text)
{
    KyStringBuffer made{};
    if (!KyStringFromWStringAlloc(&made, text, true))
        return nullptr;
    return made.owner;
}

}  // namespace

int32_t KyCommonGetAllAttributesInto(KyCommonLegacy& object, KyStringBuffer* out)
{
    if (out == nullptr)
        return kKyAttributeListMissing;
    std::vector<tOneAttributeBinding*> bindings;
    const int32_t status = object.GetAllAttributes(bindings);
    const std::vector<void*> pointers(bindings.begin(), bindings.end());
    if (!WritePointers(out, pointers)) {
        KyCommonLegacy::FreeAttributeBindings(bindings);
        return kKyAttributeListNoMemory;
    }
    return status;
}

int32_t KyCommonGetAllAttributesV21Into(KyCommonLegacy& object, KyStringBuffer* names, KyStringBuffer* values)
{
    if (names == nullptr || values == nullptr)
        return kKyAttributeListMissing;
    std::vector<tOneAttributeBinding*> bindings;
    const int32_t status = object.GetAllAttributes(bindings);
    if (status != 0) {
        KyCommonLegacy::FreeAttributeBindings(bindings);
        return status;
    }
    // Every header is made before either list changes, so that a failure
    // leaves the client's lists as they were.
    std::vector<void*> nameHeaders, valueHeaders;
    bool made = true;
    for (const tOneAttributeBinding* binding : bindings) {
        void* name = MakeTextHeader(binding->name);
        void* value = MakeTextHeader(binding->value);
        if (name != nullptr)
            nameHeaders.push_back(name);
        if (value != nullptr)
            valueHeaders.push_back(value);
        if (name == nullptr || value == nullptr) {
            made = false;
            break;
        }
    }
    KyCommonLegacy::FreeAttributeBindings(bindings);
    const bool namesWritten = made && WritePointers(names, nameHeaders);
    if (!namesWritten || !WritePointers(values, valueHeaders)) {
        if (namesWritten)
            WritePointers(names, {});  // its entries are about to be freed
        FreeTextHeaders(nameHeaders);
        FreeTextHeaders(valueHeaders);
        return kKyAttributeListNoMemory;
    }
    return 0;
}
