// Feeds arbitrary bytes to the layout document reader: it may not crash,
// and whatever a document names, no slot grows past the entries a document
// may reach and no slot outside the node's is touched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/XmlLibrary.h"
#include "surfaceapp/node/CLayoutBlob.h"

namespace {

// The slots a document is read into: made once, since making 48 slots costs
// far more than reading a small document. A slot stays as made until a
// document defines it, and one that was defined is made again after the
// input, so that every input starts from the same slots.
NKyLayout::CKyLayoutSlots& Slots()
{
    static NKyLayout::CKyLayoutSlots* const slots = [] {
        auto* made = new NKyLayout::CKyLayoutSlots;
        for (int32_t slot = 0; slot < NKyLayout::kBlobSlots; ++slot)
            made->push_back(std::make_shared<NKyLayout::CKyLayoutInfo>());
        return made;
    }();
    return *slots;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    using namespace NKyLayout;
    KeepXmlLibraryStarted();
    CKyLayoutSlots& slots = Slots();
    int32_t last = 0;
    const int32_t status = ReadLayoutBlob(bytes, size, slots, last);
    if (status != 0 && status != kBlobFailed)
        std::abort();
    if (slots.size() != size_t(kBlobSlots))
        std::abort();
    for (CKyLayoutPtr& slot : slots) {
        const size_t limit = size_t(kBlobEntries);
        if (slot->stripKeys.size() > limit || slot->knobSets.size() > limit || slot->followsAttention.size() > limit)
            std::abort();
        if (!slot->defined && (!slot->name.empty() || slot->stripKeys.size() != CKyLayoutInfo::kInitialEntries))
            std::abort();
        if (slot->defined)
            slot = std::make_shared<CKyLayoutInfo>();
    }
    return 0;
}
