#include "protocol/api/KyPrimitiveControlBrowserLegacy.h"

#include "protocol/api/KyApiCall.h"
#include "protocol/core/KyStatus.h"

namespace {

// The primitive-control browser logs under the primitive category.
constexpr const uint8_t* kPrimitiveTags = QLS::kTags<0, 22>;

}  // namespace

KyPrimitiveControlBrowserLegacy::KyPrimitiveControlBrowserLegacy() : KyBrowserLegacy(nullptr, tRemoteHandleSpec{}, true)
{
    MakeLocalStore();
}

KyPrimitiveControlBrowserLegacy::~KyPrimitiveControlBrowserLegacy()
{
    KyApiCall call(kPrimitiveTags, "%s this = %x",
                   "__cdecl KyPrimitiveControlBrowserLegacy::~KyPrimitiveControlBrowserLegacy(void)",
                   static_cast<const void*>(this));
}

int32_t KyPrimitiveControlBrowserLegacy::GetPrimitiveControlType(int32_t&)
{
    KyApiCall call(kPrimitiveTags, "%s this = %x",
                   "enum tERR __cdecl KyPrimitiveControlBrowserLegacy::GetPrimitiveControlType(enum tPRM &)",
                   static_cast<const void*>(this));
    return KyStatus::kNoObject;
}
