// The node callback that the library calls on the thread raising a node
// event: it reads the event's records into their client forms, hands them
// to the node wrapper's OnCallback and passes the handler's answer back.
#include <cstdint>

#include "client/KyNode.h"
#include "client/KyThunkArgument.h"

namespace {

// The first record's kinds that reach the handler in their client forms
// (the text, the attribute change, the data transfer, the two texts, the
// texts and numbers, the visibility list); any other kind, the value kinds
// the node does not answer included, travels as its payload.
constexpr std::initializer_list<int32_t> kFirstFormKinds = {7, 8, 15, 16, 17, 18};
// The second record: only a visibility list is converted.
constexpr std::initializer_list<int32_t> kSecondFormKinds = {18};
// The one kind a node handler answers in place.
constexpr int32_t kDataTransferKind = 15;

}  // namespace

void NodeCallbackThunk(void* clientWrapper, tEVT event, tKyCallbackArg* first, tKyCallbackArg* second,
                       tKyCallbackArg* third, int32_t* result)
{
    if (clientWrapper == nullptr)
        return;
    // A handler's exception, or a conversion out of memory, must not unwind
    // into the library: the event then keeps the answer the library preset.
    try {
        int32_t answer = result != nullptr ? *result : 0;
        KyThunkArgument firstValue(first, kFirstFormKinds);
        KyThunkArgument secondValue(second, kSecondFormKinds);
        // The third record: its payload unless it is empty.
        KyThunkArgument thirdValue(third, {});
        static_cast<KyNode*>(clientWrapper)
            ->OnCallback(event, firstValue.Value(), secondValue.Value(), thirdValue.Value(), answer);
        if (result != nullptr)
            *result = answer;
        firstValue.WriteBack(kDataTransferKind);
    } catch (...) {
    }
}
