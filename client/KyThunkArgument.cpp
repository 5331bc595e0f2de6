/*
 * Turns a callback record into the one value a handler receives, and finds or makes the wrapper of
 * a reported primitive. The constructor picks between client form and raw payload; WriteBack can
 * later copy a converted form back.
 */
#include "client/KyThunkArgument.h"

#include "client/KyWrapperFactories.h"

namespace {

int32_t KindOf(const tKyCallbackArg& record)
{
    // Only the low 32 bits count: 0x100000008 gives kind 8.
    return static_cast<int32_t>(static_cast<uint64_t>(record.kind) & 0xFFFFFFFFU);
}

}  // namespace

KyThunkArgument::KyThunkArgument(tKyCallbackArg* record, std::initializer_list<int32_t> formKinds) : record_(record)
{
    if (record_ == nullptr)
        return;
    const int32_t kind = KindOf(*record_);
    bool convert = kind == 0;
    for (const int32_t formKind : formKinds)
        convert = convert || formKind == kind;
    if (convert) {
        // A record whose lists do not hold together reaches the handler as null.
        converted_ = ReadCallbackArg(*record_, form_);
        return;
    }
    form_.kind = kind;
    form_.data = KyCallbackArgForm::Raw{record_->slots[0]};
}

void KyThunkArgument::WriteBack(int32_t kind)
{
    // A raw or unreadable record has no client form to copy back.
    if (record_ == nullptr || !converted_ || form_.kind != kind)
        return;
    WriteBackCallbackArg(form_, *record_);
}

KyPrimitiveControl* KyThunkPrimitiveWrapper(void* primitiveWrapper, void* primitive, int32_t primitiveType)
{
    auto* wrapper = static_cast<KyPrimitiveControl*>(primitiveWrapper);
    if (wrapper == nullptr && primitive != nullptr)
        WrapPrimitiveHandle(primitiveType, primitive, wrapper);
    return wrapper;
}
