// What a callback thunk hands to its virtual handler: the primitive's
// wrapper, and the value of its record: the record's client form when its
// kind is one the callback converts, else the record's raw 8-byte payload (a
// number or a pointer the library placed there), null for kind 0 or no
// record. The value lives in the thunk's frame for one handler call.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "client/KyCallbackArgForms.h"
#include "protocol/api/public/Razev2Types.h"

class KyPrimitiveControl;

// The primitive's wrapper: the one the library holds, else one made (and
// registered with the library) for its library object; null for a type code
// the factory does not know.
KyPrimitiveControl* KyThunkPrimitiveWrapper(void* primitiveWrapper, void* primitive, int32_t primitiveType);

class KyThunkArgument {
public:
    // `formKinds`: the kinds this callback converts to their client forms.
    KyThunkArgument(tKyCallbackArg* record, std::initializer_list<int32_t> formKinds);
    KyThunkArgument(const KyThunkArgument&) = delete;
    KyThunkArgument& operator=(const KyThunkArgument&) = delete;

    // What the handler receives.
    void* Value() { return form_.HandlerArgument(); }
    // Copies the handler's answer back into the record when the record is of
    // `kind` and was converted (the in/out kinds of each callback).
    void WriteBack(int32_t kind);

private:
    tKyCallbackArg* record_;
    KyCallbackArgForm form_;
    bool converted_ = false;
};
