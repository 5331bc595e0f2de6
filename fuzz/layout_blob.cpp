// Feeds arbitrary bytes to the layout document reader: it may not crash,
// and whatever a document names, no slot grows past the entries a document
// may reach and no slot outside the node's is touched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "surfaceapp/node/CLayoutBlob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    using namespace NKyLayout;
    CKyLayoutSlots slots;
    for (int32_t slot = 0; slot < kBlobSlots; ++slot)
        slots.push_back(std::make_shared<CKyLayoutInfo>());
    int32_t last = 0;
    const int32_t status = ReadLayoutBlob(bytes, size, slots, last);
    if (status != 0 && status != kBlobFailed)
        std::abort();
    if (slots.size() != size_t(kBlobSlots))
        std::abort();
    for (const CKyLayoutPtr& slot : slots) {
        const size_t limit = size_t(kBlobEntries);
        if (slot->stripKeys.size() > limit || slot->knobSets.size() > limit || slot->followsAttention.size() > limit)
            std::abort();
        if (!slot->defined && (!slot->name.empty() || slot->stripKeys.size() != CKyLayoutInfo::kInitialEntries))
            std::abort();
    }
    return 0;
}
