#include "protocol/api/KyBrowserCalls.h"

#include <vector>

#include "KyApiPointerList.h"
#include "protocol/core/KyStatus.h"

namespace {

// The client's array, worked on through the functions it carries.
KyStringBuffer Bind(KyStringBuffer* client)
{
    KyStringBuffer bound{};
    KyStringBufferAttach(&bound, &client->header, kKyBufferShare);
    return bound;
}

// The text records held in an array, one record-sized entry each.
KyStringBuffer* Records(KyStringBuffer& bound, std::size_t& count)
{
    count = bound.owner->data != nullptr ? bound.owner->size / sizeof(KyStringBuffer) : 0;
    return static_cast<KyStringBuffer*>(bound.owner->data);
}

void ReleaseRecords(KyStringBuffer& bound)
{
    std::size_t count = 0;
    KyStringBuffer* records = Records(bound, count);
    for (std::size_t i = 0; i < count; ++i)
        KyStringBufferRelease(&records[i]);  // only a record that owns its text frees it
}

// Sizes the array to one record per text and makes each record hold its
// text; false when an allocation fails (the records made so far stay valid).
bool WriteRecords(KyStringBuffer* client, const std::vector<tString>& texts)
{
    KyStringBuffer bound = Bind(client);
    ReleaseRecords(bound);
    if (!KyStringBufferReserve(&bound, texts.size() * sizeof(KyStringBuffer)))
        return false;
    std::size_t count = 0;
    KyStringBuffer* records = Records(bound, count);
    for (std::size_t i = 0; i < count; ++i)
        KyStringBufferInit(&records[i]);
    for (std::size_t i = 0; i < count; ++i) {
        if (!KyStringFromWStringAlloc(&records[i], texts[i], false))
            return false;
    }
    return true;
}

}  // namespace

int32_t KyBrowserGetAllAttributesInto(KyBrowserLegacy& browser, KyStringBuffer* names, KyStringBuffer* values,
                                      bool refresh)
{
    if (names == nullptr || values == nullptr)
        return KyStatus::kArgumentMissing;
    std::vector<tOneAttributeBinding> bindings;
    const int32_t status = browser.GetAllAttributes(bindings, refresh);
    if (status != 0)
        return status;
    std::vector<const tOneAttributeBinding*> pointers;
    pointers.reserve(bindings.size());
    for (const tOneAttributeBinding& binding : bindings)
        pointers.push_back(&binding);
    if (!KyApiWriteAttributeTexts(names, values, pointers))
        return KyStatus::kRemoteFailed;
    return 0;
}

int32_t KyBrowserGetAllPrimitiveAttributesInto(KyBrowserLegacy& browser, KyStringBuffer* names, KyStringBuffer* values)
{
    if (names == nullptr || values == nullptr)
        return KyStatus::kArgumentMissing;
    std::vector<tOneAttributeBinding> bindings;
    const int32_t status = browser.GetAllPrimitiveAttributes(bindings);
    if (status != 0)
        return status;
    std::vector<tString> nameTexts, valueTexts;
    for (const tOneAttributeBinding& binding : bindings) {
        nameTexts.push_back(binding.name);
        valueTexts.push_back(binding.value);
    }
    if (!WriteRecords(names, nameTexts) || !WriteRecords(values, valueTexts))
        return KyStatus::kRemoteFailed;
    return 0;
}
