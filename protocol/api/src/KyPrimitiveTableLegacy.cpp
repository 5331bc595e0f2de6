#include "protocol/api/KyPrimitiveTableLegacy.h"

#include <new>

#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyApiHandle.h"

namespace {

constexpr const uint8_t* kTableTags = QLS::kTags<0, 23>;

}  // namespace

KyPrimitiveTableLegacy::KyPrimitiveTableLegacy(void* clientWrapper)
    : record_(std::make_unique<KyPrimitiveTableRecord>()), clientWrapper_(clientWrapper)
{
    record_->SetOwner(this);
}

KyPrimitiveTableLegacy::KyPrimitiveTableLegacy(std::unique_ptr<KyPrimitiveTableRecord> record)
    : record_(std::move(record)), clientWrapper_(nullptr)
{
    record_->SetOwner(this);
}

KyPrimitiveTableLegacy::~KyPrimitiveTableLegacy()
{
    KyApiCall call(kTableTags, "%s this = %x", "__cdecl KyPrimitiveTableLegacy::~KyPrimitiveTableLegacy(void)",
                   static_cast<const void*>(this));
}

void KyPrimitiveTableLegacy::OnLastShareReleased()
{
    delete this;
}

KyPrimitiveTableLegacy* KyPrimitiveTableLegacy::Create(void* clientWrapper) noexcept
{
    KyPrimitiveTableLegacy* table = nullptr;
    try {
        table = new KyPrimitiveTableLegacy(clientWrapper);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // From now on a release that reaches 0 ends its table.
    KyPrimitiveTableRecord::SetSharingActive();
    table->Record().AddRef();
    return table;
}

void KyPrimitiveTableLegacy::ReleaseClientUse(void* handle)
{
    if (KyPrimitiveTableLegacy* table = KyApiObject<KyPrimitiveTableLegacy>(handle))
        table->Record().Release();
}

uint16_t KyPrimitiveTableLegacy::GetSafeIndex(uint16_t index) const
{
    uint16_t size = 0;
    record_->GetValueTableSize(size);
    const int32_t last = int32_t{size} - 1;
    return int32_t{index} > last ? static_cast<uint16_t>(last) : index;
}
