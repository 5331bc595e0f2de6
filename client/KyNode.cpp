// The KyNode methods that take or hand back records, make wrappers, or
// differ from their export's plain shape; the others are generated from the
// export table.
#include "client/KyNode.h"

#include <cstdio>
#include <new>

#include "client/KyBoundCall.h"
#include "client/KyClientText.h"
#include "client/KyControl.h"
#include "client/KyKnobMapSet.h"
#include "client/KyLibraryObject.h"
#include "client/KyPrimitiveTable.h"
#include "client/KyRelationshipManager.h"
#include "client/KyWrapperFactories.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

namespace {

// Node commands whose payload the wrapper converts.
constexpr uint32_t kCommandTextPayload = 0;
constexpr uint32_t kCommandTablePayload = 1;

// The library handles of control wrappers, null for a null wrapper.
std::vector<void*> HandlesOf(const std::vector<KyControl*>& controls)
{
    std::vector<void*> handles;
    handles.reserve(controls.size());
    for (const KyControl* control : controls)
        handles.push_back(control != nullptr ? control->Handle() : nullptr);
    return handles;
}

// The knob-map set the library reported as its client wrapper and object:
// the wrapper when there is one, else one made for the object (or null).
void TakeKnobMapSet(void* clientWrapper, void* object, KyRefPtr<KyKnobMapSet>& set)
{
    if (clientWrapper != nullptr)
        set = static_cast<KyKnobMapSet*>(clientWrapper);
    else if (object != nullptr)
        WrapKnobMapSetHandleRef(object, set);
    else
        set = nullptr;
}

template <class Bound>
tERR KnobMapSetCall(Bound bound, void* node, const tString& functionId, const tString& setId,
                    KyRefPtr<KyKnobMapSet>& set)
{
    KyTextArgument function(functionId);
    KyTextArgument id(setId);
    void* clientWrapper = nullptr;
    void* object = nullptr;
    const tERR result = bound(node, function.record(), id.record(), &clientWrapper, &object);
    TakeKnobMapSet(clientWrapper, object, set);
    return result;
}

}  // namespace

KyNode::KyNode()
{
    // The library hands this address back in every callback: the family base.
    handle = KyCreateLibraryObject(RazevExportBind::KyNodeConstructor, static_cast<void*>(static_cast<KyNode*>(this)));
    if (handle != nullptr)
        KyRegisterCallback(RazevExportBind::KyNodeRegisterOnCallbackV21, handle, &NodeCallbackThunk);
}

KyNode::~KyNode()
{
    KyDestroyLibraryObject(RazevExportBind::KyNodeDestructor, handle);
}

void KyNode::OnCallback(tEVT, void*, void*, void*, int32_t&) {}

void KyNode::SetSupportDynamicChangeWhileAssigned(bool on)
{
    int32_t status = kRazevBindNoResult;
    if (const auto bound = RazevExportBind::KyNodeSetSupportDynamicChangeWhileAssigned(&status))
        bound(nullptr, on);
}

bool KyNode::GetSupportDynamicChangeWhileAssigned()
{
    int32_t status = kRazevBindNoResult;
    const auto bound = RazevExportBind::KyNodeGetSupportDynamicChangeWhileAssigned(&status);
    return bound != nullptr && bound(nullptr);
}

tERR KyNode::SetAppsetForSurface(const std::pair<const char*, const char*>& names, const tString& path)
{
    return KyBoundCall(RazevExportBind::KyNodeSetAppsetForSurface, Handle(), [&](auto bound) {
        KyTextArgument className(WideFromUtf8(names.first));
        KyTextArgument typeName(WideFromUtf8(names.second));
        KyTextArgument file(path);
        return bound(Handle(), className.record(), typeName.record(), file.record());
    });
}

tERR KyNode::GetKnobMapSet(const tString& functionId, const tString& setId, KyRefPtr<KyKnobMapSet>& set)
{
    return KyBoundCall(RazevExportBind::KyNodeGetKnobMapSet, Handle(),
                       [&](auto bound) { return KnobMapSetCall(bound, Handle(), functionId, setId, set); });
}

tERR KyNode::CreateKnobMapSet(const tString& functionId, const tString& setId, KyRefPtr<KyKnobMapSet>& set)
{
    return KyBoundCall(RazevExportBind::KyNodeCreateKnobMapSet, Handle(),
                       [&](auto bound) { return KnobMapSetCall(bound, Handle(), functionId, setId, set); });
}

tERR KyNode::GetKnobMapSets(const tString& functionId, std::vector<KyRefPtr<KyKnobMapSet>>& sets)
{
    return KyBoundCall(RazevExportBind::KyNodeGetKnobMapSets, Handle(), [&](auto bound) {
        KyTextArgument function(functionId);
        KyListResult wrapperArray;
        KyListResult objectArray;
        const tERR result = bound(Handle(), function.record(), wrapperArray.record(), objectArray.record());
        if (result != 0)
            return result;
        const std::vector<void*> wrappers = wrapperArray.Values();
        const std::vector<void*> objects = objectArray.Values();
        sets.clear();
        sets.reserve(wrappers.size());
        const size_t n = wrappers.size();
        for (size_t i = 0; i < n; ++i) {
            // The two arrays should be as long as each other; a missing object
            // stands as null.
            void* const object = i < objects.size() ? objects[i] : nullptr;
            KyRefPtr<KyKnobMapSet> set;
            if (wrappers[i] != nullptr || object == nullptr) {
                std::printf("    GetKnobMapSetsHelper():  %lu/%d:  cli: 0x%lX, leg: 0x%lX\n",
                            static_cast<unsigned long>(i), static_cast<int>(n),
                            static_cast<unsigned long>(reinterpret_cast<uintptr_t>(wrappers[i]) & 0xFFFFFFFFU),
                            static_cast<unsigned long>(reinterpret_cast<uintptr_t>(object) & 0xFFFFFFFFU));
                set = static_cast<KyKnobMapSet*>(wrappers[i]);
            } else {
                WrapKnobMapSetHandleRef(object, set);
            }
            sets.push_back(std::move(set));
        }
        return 0;
    });
}

tERR KyNode::GetKnobMapSetIDs(const tString& functionId, std::vector<tString>& ids)
{
    return KyBoundCall(RazevExportBind::KyNodeGetKnobMapSetIDs, Handle(), [&](auto bound) {
        KyTextArgument function(functionId);
        KyListResult list;
        const tERR result = bound(Handle(), function.record(), list.record());
        ids = list.TakeOverTexts();
        return result;
    });
}

tERR KyNode::GetFunctionIDs(std::vector<tString>& ids)
{
    return KyBoundCall(RazevExportBind::KyNodeGetFunctionIDs, Handle(), [&](auto bound) {
        KyListResult list;
        const tERR result = bound(Handle(), list.record());
        ids = list.TakeOverTexts();
        return result;
    });
}

tERR KyNode::GetRelationshipManager(KyRelationshipManager*& manager)
{
    return KyBoundCall(RazevExportBind::KyNodeGetRelationshipManager, Handle(), [&](auto bound) {
        void* clientWrapper = nullptr;
        void* object = nullptr;
        const tERR result = bound(Handle(), &clientWrapper, &object);
        if (clientWrapper != nullptr || object == nullptr)
            manager = static_cast<KyRelationshipManager*>(clientWrapper);
        else
            WrapRelationshipManagerHandle(object, manager);
        return result;
    });
}

tERR KyNode::KyNodeCommand(uint32_t code, uint32_t a, uint32_t b, uint32_t& c, void* payload, void* d)
{
    return KyBoundCall(RazevExportBind::KyNodeKyNodeCommandV21, Handle(), [&](auto bound) {
        switch (code) {
            case kCommandTextPayload: {
                if (payload == nullptr)
                    return kRazevBindNoResult;
                KyTextArgument text(static_cast<const char16_t*>(payload));
                return bound(Handle(), code, a, b, &c, text.record(), d);
            }
            case kCommandTablePayload:
                if (payload == nullptr)
                    return kRazevBindNoResult;
                return bound(Handle(), code, a, b, &c, static_cast<KyPrimitiveTable*>(payload)->Handle(), d);
            default:
                return bound(Handle(), code, a, b, &c, payload, d);
        }
    });
}

tERR KyNode::BatchedMeterLockAndGetStagingBuffers(std::vector<void*>& first, std::vector<void*>& second)
{
    return KyBoundCall(RazevExportBind::KyNodeBatchedMeterLockAndGetStagingBuffers, Handle(), [&](auto bound) {
        KyListResult firstArray;
        KyListResult secondArray;
        const tERR result = bound(Handle(), firstArray.record(), secondArray.record());
        first = firstArray.Values();
        second = secondArray.Values();
        return result;
    });
}

tERR KyNode::SetFormatForMultipleMeters(const std::vector<KyControl*>& meters, int32_t format,
                                        std::vector<uint32_t> formats)
{
    return KyBoundCall(RazevExportBind::KyNodeSetFormatForMultipleMeters, Handle(), [&](auto bound) {
        const std::vector<void*> handles = HandlesOf(meters);
        KyListArgument meterArray(handles);
        // The 32-bit values of the formats, in an array of this module's heap.
        KyListResult formatArray;
        if (!formats.empty() &&
            !KyStringBufferAssignBytes(formatArray.record(), formats.size() * sizeof(uint32_t), formats.data()))
            throw std::bad_alloc();
        return bound(Handle(), meterArray.record(), format, formatArray.record());
    });
}

tERR KyNode::ChangeVisibility(const std::vector<KyControl*>& first, const std::vector<KyControl*>& second)
{
    return KyBoundCall(RazevExportBind::KyNodeChangeVisibility, Handle(), [&](auto bound) {
        const std::vector<void*> firstHandles = HandlesOf(first);
        const std::vector<void*> secondHandles = HandlesOf(second);
        KyListArgument firstArray(firstHandles);
        KyListArgument secondArray(secondHandles);
        return bound(Handle(), firstArray.record(), secondArray.record());
    });
}
