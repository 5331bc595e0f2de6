#include "protocol/api/KyControlBrowserCalls.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "KyControlBrowserEntries.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyControlKnobCellArrayBrowserLegacy.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/core/KyStatus.h"

namespace {

template <class T>
KyClientArrayContent Content(KyStringBuffer* client, const std::vector<T>& values)
{
    return KyClientArrayContent{client, values.data(), values.size() * sizeof(T)};
}

// A text record of its own on the C run-time heap, which the client frees
// with the functions it carries; null when memory runs out.
void* NewTextRecord(const tString& text)
{
    KyStringBuffer made{};
    if (!KyStringFromWStringAlloc(&made, text, true))
        return nullptr;
    return made.owner;
}

void FreeTextRecords(const std::vector<void*>& records)
{
    for (void* block : records) {
        auto* header = static_cast<KyStringBufferHeader*>(block);
        if (header->data != nullptr)
            header->free(header->data);
        header->free(header);
    }
}

// Every text as a new record; false (none left) when one cannot be made.
bool NewTextRecords(const std::vector<const tString*>& texts, std::vector<void*>& records)
{
    records.clear();
    for (const tString* text : texts) {
        void* record = NewTextRecord(*text);
        if (record == nullptr) {
            FreeTextRecords(records);
            records.clear();
            return false;
        }
        records.push_back(record);
    }
    return true;
}

bool AnyNull(std::initializer_list<const KyStringBuffer*> arrays)
{
    for (const KyStringBuffer* array : arrays)
        if (array == nullptr)
            return true;
    return false;
}

// The text of a record handed over by value, read from its own header, and
// the release of its data with its own free function.
tString TakeKey(KyStringBuffer& key)
{
    KyStringBufferHeader& header = key.header;
    if (header.tag != kKyStringBufferTag || header.data == nullptr)
        return {};
    tString text(static_cast<const char16_t*>(header.data), header.size / sizeof(char16_t));
    if (const auto end = text.find(u'\0'); end != tString::npos)
        text.resize(end);
    if (header.free != nullptr)
        header.free(header.data);
    header.data = nullptr;
    header.size = 0;
    return text;
}

}  // namespace

bool KyWriteClientArrays(std::span<const KyClientArrayContent> arrays)
{
    // Every new block is taken first, with the allocator of its array, and
    // only when all of them were given does any array change: a failure
    // leaves every array as it was without a further allocation.
    std::vector<void*> blocks(arrays.size(), nullptr);
    const auto giveBack = [&](std::size_t made) {
        for (std::size_t i = 0; i < made; ++i)
            if (blocks[i] != nullptr)
                arrays[i].client->header.free(blocks[i]);
    };
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        const KyStringBufferHeader& header = arrays[i].client->header;
        if (arrays[i].size == 0)
            continue;
        if (header.allocate == nullptr || header.free == nullptr ||
            (blocks[i] = header.allocate(arrays[i].size)) == nullptr) {
            giveBack(i);
            return false;
        }
        std::memcpy(blocks[i], arrays[i].data, arrays[i].size);
    }
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        // Only the header the client handed over is used, never a link read
        // from it.
        KyStringBufferHeader& header = arrays[i].client->header;
        void* old = header.data;
        header.data = blocks[i];
        header.size = arrays[i].size;
        if (old != nullptr && header.free != nullptr)
            header.free(old);
    }
    return true;
}

int32_t KyControlBrowserGetOneContainedControlOut(KyControlBrowserLegacy& browser, int32_t index, void*& clientWrapper,
                                                  void*& control, int32_t& kind)
{
    std::unique_ptr<KyControlBrowserLegacy> made;
    const int32_t status = browser.GetOneContainedControl(index, made);
    // The kind of the class made, so that the client builds the matching
    // wrapper.
    kind = made ? made->GetBrowserKind() : KyBrowserLegacy::kControlKind;
    control = KyApiHandle(made.release());
    clientWrapper = nullptr;  // a new browser has no client wrapper yet
    return status;
}

int32_t KyControlBrowserGetAllContainedControlsInto(KyControlBrowserLegacy& browser, KyStringBuffer* wrappers,
                                                    KyStringBuffer* controlIds, KyStringBuffer* memberControlIds,
                                                    KyStringBuffer* controlTypes, KyStringBuffer* isArrays,
                                                    KyStringBuffer* browsers, KyStringBuffer* kinds)
{
    if (AnyNull({wrappers, controlIds, memberControlIds, controlTypes, isArrays, browsers, kinds}))
        return KyStatus::kArgumentMissing;
    // Browsers that are not handed out go with the vector.
    std::vector<OneKyControlBrowserEntryWLegacy> entries;
    if (const int32_t status = browser.GetAllContainedControls(entries); status != 0)
        return status;
    if (!WriteControlBrowserEntries(entries, wrappers, controlIds, memberControlIds, controlTypes, isArrays, browsers,
                                    kinds))
        return KyStatus::kRemoteFailed;
    return 0;
}

int32_t KyControlBrowserGetInfoForAllContainedControlsInto(KyControlBrowserLegacy& browser, KyStringBuffer* texts,
                                                           KyStringBuffer* controlIds, KyStringBuffer* memberControlIds,
                                                           KyStringBuffer* controlTypes, KyStringBuffer* unfilled,
                                                           KyStringBuffer* hasPeerIds, KyStringBuffer* isPeerIds,
                                                           KyStringBuffer* isArrays, KyStringBuffer* isPeers,
                                                           KyStringBuffer* hasPeers, KyStringBuffer* hasChildren)
{
    if (AnyNull({texts, controlIds, memberControlIds, controlTypes, unfilled, hasPeerIds, isPeerIds, isArrays, isPeers,
                 hasPeers, hasChildren}))
        return KyStatus::kArgumentMissing;
    std::vector<KyControlBrowserLegacy::tOneKyControlInfo> infos;
    if (const int32_t status = browser.GetInfoForAllContainedControls(infos); status != 0)
        return status;

    std::vector<const tString*> names;
    std::array<std::vector<int32_t>, 10> columns;
    for (const KyControlBrowserLegacy::tOneKyControlInfo& info : infos) {
        names.push_back(&info.persistenceId);
        const std::array<int32_t, 10> row{
            info.controlId, info.memberControlId, info.controlType,    info.unfilled,        info.hasPeerId,
            info.isPeerId,  info.isArray ? 1 : 0, info.isPeer ? 1 : 0, info.hasPeer ? 1 : 0, info.hasChild ? 1 : 0};
        for (std::size_t c = 0; c < row.size(); ++c)
            columns[c].push_back(row[c]);
    }
    std::vector<void*> records;
    if (!NewTextRecords(names, records))
        return KyStatus::kRemoteFailed;
    const std::array<KyStringBuffer*, 10> targets{controlIds, memberControlIds, controlTypes, unfilled, hasPeerIds,
                                                  isPeerIds,  isArrays,         isPeers,      hasPeers, hasChildren};
    std::vector<KyClientArrayContent> arrays{Content(texts, records)};
    for (std::size_t c = 0; c < targets.size(); ++c)
        arrays.push_back(Content(targets[c], columns[c]));
    if (!KyWriteClientArrays(arrays)) {
        FreeTextRecords(records);
        return KyStatus::kRemoteFailed;
    }
    return 0;
}

int32_t KyControlBrowserGetAllContainedPrimitiveControlsInto(KyControlBrowserLegacy& browser, KyStringBuffer* wrappers,
                                                             KyStringBuffer* attribute15s, KyStringBuffer* attribute14s,
                                                             KyStringBuffer* texts, KyStringBuffer* browsers,
                                                             KyStringBuffer* kinds)
{
    if (AnyNull({wrappers, attribute15s, attribute14s, texts, browsers, kinds}))
        return KyStatus::kArgumentMissing;
    std::vector<OneKyPrimitiveControlBrowserEntryWLegacy> entries;
    if (const int32_t status = browser.GetAllContainedPrimitiveControls(entries); status != 0)
        return status;

    std::vector<void*> wrapperList, browserList;
    std::vector<int32_t> fifteens, fourteens, kindList;
    std::vector<const tString*> names;
    for (const OneKyPrimitiveControlBrowserEntryWLegacy& entry : entries) {
        wrapperList.push_back(nullptr);
        fifteens.push_back(entry.attribute15);
        fourteens.push_back(entry.attribute14);
        names.push_back(&entry.fullPersistenceId);
        browserList.push_back(KyApiHandle(entry.browser.get()));
        kindList.push_back(entry.browser->GetBrowserKind());
    }
    std::vector<void*> records;
    if (!NewTextRecords(names, records))
        return KyStatus::kRemoteFailed;
    const std::array<KyClientArrayContent, 6> arrays{Content(wrappers, wrapperList),   Content(attribute15s, fifteens),
                                                     Content(attribute14s, fourteens), Content(texts, records),
                                                     Content(browsers, browserList),   Content(kinds, kindList)};
    if (!KyWriteClientArrays(arrays)) {
        FreeTextRecords(records);
        return KyStatus::kRemoteFailed;
    }
    for (OneKyPrimitiveControlBrowserEntryWLegacy& entry : entries)
        static_cast<void>(entry.browser.release());  // the client's now
    return 0;
}

int32_t KyControlBrowserAssignToControlHandle(KyControlBrowserLegacy& browser, void* control)
{
    return browser.AssignTo(static_cast<const KyControlLegacy*>(KyApiObject<KyControlLegacy>(control)));
}

int32_t KyControlBrowserAssignToBrowserHandle(KyControlBrowserLegacy& browser, void* other)
{
    return browser.AssignTo(static_cast<const KyControlBrowserLegacy*>(KyApiObject<KyControlBrowserLegacy>(other)));
}

int32_t KyControlBrowserGetPeerKnobCellOut(KyControlBrowserLegacy& browser, void*& peer, uint32_t& id)
{
    KyControlBrowserLegacy* made = nullptr;
    const int32_t status = browser.GetPeerKnobCell(made, id);
    peer = KyApiHandle(made);
    return status;
}

int32_t KyControlBrowserGetChildKnobCellArrayOut(KyControlBrowserLegacy& browser, void*& child)
{
    KyControlKnobCellArrayBrowserLegacy* made = nullptr;
    const int32_t status = browser.GetChildKnobCellArray(made);
    child = KyApiHandle(made);
    return status;
}

int32_t KyControlBrowserPrimitiveAttributeByKey(KyControlBrowserLegacy& browser, int32_t index, KyStringBuffer key,
                                                tString& value)
{
    const tString name = TakeKey(key);
    return browser.GetAttributeForContainedPrimitive(index, name, value);
}

int32_t KyControlBrowserPrimitiveAttributeByKey(KyControlBrowserLegacy& browser, int32_t index, KyStringBuffer key,
                                                int32_t& value)
{
    const tString name = TakeKey(key);
    return browser.GetAttributeForContainedPrimitive(index, name, value);
}
