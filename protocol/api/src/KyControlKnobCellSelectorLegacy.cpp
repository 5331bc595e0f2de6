/*
 * Creates knob cells that carry a caller's argument, and logs their construction and destruction.
 */
#include "protocol/api/KyControlKnobCellSelectorLegacy.h"

#include <new>

#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyControlKinds.h"

KyControlKnobCellSelectorLegacy* KyControlKnobCellSelectorLegacy::Create(void* argument) noexcept
{
    // Only a failed allocation becomes null; because Create is noexcept, any other exception from
    // the constructor ends the program.
    try {
        return new KyControlKnobCellSelectorLegacy(argument);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

KyControlKnobCellSelectorLegacy::KyControlKnobCellSelectorLegacy(void* argument)
    : KyControlKnobCellLegacy(KyControlKindName(kCTL_KnobCell)), argument_(argument)
{
    // The knob cell is built without a client wrapper; the class becomes the
    // selector only now.
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "void __cdecl KyControlKnobCellSelectorLegacy::commonConstructor(void)",
                   static_cast<const void*>(static_cast<const KyClientObject*>(this)));
}

KyControlKnobCellSelectorLegacy::~KyControlKnobCellSelectorLegacy()
{
    // Casting to KyClientObject first logs the address of that base part, which can differ from
    // this, so the line matches the constructor's.
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "__cdecl KyControlKnobCellSelectorLegacy::~KyControlKnobCellSelectorLegacy(void)",
                   static_cast<const void*>(static_cast<const KyClientObject*>(this)));
}
