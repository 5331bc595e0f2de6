// The wrapper of a protocol node, the client's presence on the network: a
// client derives from it and receives node events through OnCallback. It
// registers the client's processors and surfaces, exchanges data blocks with
// the surface node, keeps the node's knob-map sets and meters.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "client/KyCommon.h"
#include "client/KyRefPtr.h"
#include "client/RazevWrapperMethods.h"

class KyProcessor;
class KySurface;
class KyControl;
class KyKnobMapSet;
class KyRelationshipManager;

class KyNode : public KyCommon {
public:
    // Creates the library node, which keeps this wrapper's address, and
    // registers NodeCallbackThunk as its callback. Without the constructor
    // export the handle stays null and every method answers 41 (or 0).
    KyNode();
    // Destroys the library node when there is one.
    ~KyNode() override;

    // A node event, on the library thread that raised it (the node's receive
    // thread for what a peer node sends; see "Callbacks" in
    // protocol/api/public/Razev2Types.h). `first`, `second` and `third` are
    // the client forms of the event's records (client/KyCallbackArgForms.h;
    // null for an empty record): kEVT_NODE_SurfaceID a KyTwoTextsForm with
    // the attaching node's class and type, the data events a
    // KyDataTransferForm, kEVT_NODE_GroupChanged the group's name (tString)
    // and kind (int32_t), the knob-map events a KyTextsAndNumbersForm.
    // `result` is the answer the library preset: for kEVT_NODE_SurfaceID 0
    // accepts the attach, kERR_AttachRefused refuses it. Does nothing unless
    // a client overrides it.
    virtual void OnCallback(tEVT event, void* first, void* second, void* third, int32_t& result);

    // GetContainedProcessors, GetContainedSurfaces: the library objects (handles, not wrappers) registered on the node;
    // the list is emptied first and filled on any status.
    //
    // RequestDataFromSurfaceNode: the surface node's data block of that kind: `data` is null unless the library hands a
    // block, which lies on the library heap and is freed with RazevMemoryAllocator::RazevDeleteArray.
    //
    // BatchKnobMapSetRelatedChanges: non-zero begins a batch of knob-map changes, zero ends one.
    //
    // RegisterOnCallback: replaces the callback the constructor registered.
    RAZEV_WRAPPER_METHODS(KyNode);

    // Process-wide setting; nothing and false when unbound.
    static void SetSupportDynamicChangeWhileAssigned(bool on);
    static bool GetSupportDynamicChangeWhileAssigned();

    // `names` are two zero-terminated UTF-8 texts (null: empty).
    tERR SetAppsetForSurface(const std::pair<const char*, const char*>& names, const tString& path);

    // The set of the two ids into `set` (its old set released): the set's
    // wrapper, one made for it when it has none, or null. The export's status.
    tERR GetKnobMapSet(const tString& functionId, const tString& setId, KyRefPtr<KyKnobMapSet>& set);
    tERR CreateKnobMapSet(const tString& functionId, const tString& setId, KyRefPtr<KyKnobMapSet>& set);
    // On 0 the list is replaced by the sets of the function id; otherwise it
    // is left as it was.
    tERR GetKnobMapSets(const tString& functionId, std::vector<KyRefPtr<KyKnobMapSet>>& sets);
    // The list is replaced by the ids the library hands, whatever the status.
    tERR GetKnobMapSetIDs(const tString& functionId, std::vector<tString>& ids);
    tERR GetFunctionIDs(std::vector<tString>& ids);
    // The node's relationship manager: its wrapper, one made for it when it
    // has none, or null.
    tERR GetRelationshipManager(KyRelationshipManager*& manager);

    // A node command. For code 0 `payload` is a zero-terminated UTF-16 text
    // (const char16_t*), for code 1 a KyPrimitiveTable wrapper; both answer
    // 45 without calling the library when it is null. Other codes pass
    // `payload` as it is.
    tERR KyNodeCommand(uint32_t code, uint32_t a, uint32_t b, uint32_t& c, void* payload, void* d);

    // Locks the meter block (until BatchedMeterUnlock) and replaces both
    // lists with the staging buffers' addresses.
    tERR BatchedMeterLockAndGetStagingBuffers(std::vector<void*>& first, std::vector<void*>& second);
    // Null wrappers cross as null handles.
    tERR SetFormatForMultipleMeters(const std::vector<KyControl*>& meters, int32_t format,
                                    std::vector<uint32_t> formats);
    tERR ChangeVisibility(const std::vector<KyControl*>& first, const std::vector<KyControl*>& second);
};

// The node callback the library calls: hands the event to the wrapper's
// OnCallback with the records in their client forms, then passes the answer
// back (and a kind-15 first record's value). Nothing for a null wrapper.
void NodeCallbackThunk(void* clientWrapper, tEVT event, tKyCallbackArg* first, tKyCallbackArg* second,
                       tKyCallbackArg* third, int32_t* result);
