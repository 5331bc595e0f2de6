// The processor callbacks the library calls on its threads. Nothing may
// leave them by exception: a handler's exception ends the callback there.
#include "client/KyProcessor.h"
#include "client/KyThunkArgument.h"

namespace {

KyProcessor* ProcessorOf(void* clientWrapper)
{
    return static_cast<KyProcessor*>(clientWrapper);
}

constexpr int32_t kKindAlgorithmicValue = 9;
constexpr int32_t kKindAnsweredInts = 14;

}  // namespace

extern "C" {

void ProcessorConfirmValueThunk(void* clientWrapper, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                                void* primitiveWrapper, uint16_t* value)
{
    if (clientWrapper == nullptr)
        return;
    try {
        uint16_t local = value != nullptr ? *value : 0;
        ProcessorOf(clientWrapper)
            ->OnConfirmValueCallback(a, b, c, d, static_cast<KyPrimitiveControl*>(primitiveWrapper), local);
        if (value != nullptr)
            *value = local;
    } catch (...) {
    }
}

void ProcessorPrimitiveThunk(void* clientWrapper, tEVT event, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                             void* primitiveWrapper, void* primitive, int32_t primitiveType, uint16_t index,
                             tKyCallbackArg* arg)
{
    if (clientWrapper == nullptr)
        return;
    try {
        KyPrimitiveControl* wrapper = KyThunkPrimitiveWrapper(primitiveWrapper, primitive, primitiveType);
        KyThunkArgument value(arg, {8, kKindAlgorithmicValue, 11, 12, 13, 15});
        ProcessorOf(clientWrapper)->OnPrimitiveCallback(event, a, b, c, d, wrapper, index, value.Value());
        value.WriteBack(kKindAlgorithmicValue);
    } catch (...) {
    }
}

void ProcessorControlThunk(void* clientWrapper, tEVT event, uint32_t a, uint32_t b, uint32_t c, void* controlWrapper,
                           tKyCallbackArg* arg)
{
    if (clientWrapper == nullptr)
        return;
    try {
        KyThunkArgument value(arg, {8, 10, kKindAnsweredInts, 15});
        ProcessorOf(clientWrapper)
            ->OnControlCallback(event, a, b, c, static_cast<KyControl*>(controlWrapper), value.Value());
        value.WriteBack(kKindAnsweredInts);
    } catch (...) {
    }
}

void ProcessorProcessorThunk(void* clientWrapper, tEVT event, uint32_t a, tKyCallbackArg* arg)
{
    if (clientWrapper == nullptr)
        return;
    try {
        KyThunkArgument value(arg, {8});
        ProcessorOf(clientWrapper)->OnProcessorCallback(event, a, value.Value());
    } catch (...) {
    }
}

}  // extern "C"
