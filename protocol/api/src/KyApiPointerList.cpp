#include "KyApiPointerList.h"

#include "protocol/core/KyAttributes.h"

static_assert(sizeof(void*) == 8, "list entries are 8 bytes");

namespace {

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

// A text record of its own on the C run-time heap; null when that fails.
void* MakeTextHeader(const tString& text)
{
    KyStringBuffer made{};
    if (!KyStringFromWStringAlloc(&made, text, true))
        return nullptr;
    return made.owner;
}

}  // namespace

bool KyApiWritePointers(KyStringBuffer* client, const std::vector<void*>& pointers)
{
    // Only the header the client handed over is used, never a link read
    // from it.
    KyStringBuffer bound{};
    KyStringBufferAttach(&bound, &client->header, kKyBufferShare);
    return KyStringBufferAssignBytes(&bound, pointers.size() * sizeof(void*), pointers.data());
}

bool KyApiWriteTexts(KyStringBuffer* client, const std::vector<tString>& texts)
{
    std::vector<void*> headers;
    for (const tString& text : texts) {
        void* header = MakeTextHeader(text);
        if (header == nullptr) {
            FreeTextHeaders(headers);
            return false;
        }
        headers.push_back(header);
    }
    if (!KyApiWritePointers(client, headers)) {
        FreeTextHeaders(headers);
        return false;
    }
    return true;
}

bool KyApiWriteAttributeTexts(KyStringBuffer* names, KyStringBuffer* values,
                              std::span<const tOneAttributeBinding* const> bindings)
{
    // Every record is made before either array changes, so that a failure
    // leaves the client's arrays as they were.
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
    const bool namesWritten = made && KyApiWritePointers(names, nameHeaders);
    if (!namesWritten || !KyApiWritePointers(values, valueHeaders)) {
        if (namesWritten)
            KyApiWritePointers(names, {});  // its entries are about to be freed
        FreeTextHeaders(nameHeaders);
        FreeTextHeaders(valueHeaders);
        return false;
    }
    return true;
}
