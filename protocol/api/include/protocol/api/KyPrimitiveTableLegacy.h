// KyPrimitiveTableLegacy: the shared value table object. It owns one value
// table record and forwards the table operations to it. Its life follows
// the record's use count: the client's construction holds one use, every
// registry entry and attached primitive one more, and the last release
// (the client's destruction, a removal, a detach) deletes it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "protocol/api/KyClientObject.h"
#include "protocol/api/exports/RazevLegacyMethods.h"
#include "protocol/core/KyPrimitiveTableRecord.h"

struct KyStringBuffer;

class KyPrimitiveTableLegacy : public KyClientObject, public KyTableRecordOwner {
public:
    explicit KyPrimitiveTableLegacy(void* clientWrapper = nullptr);
    // The table object of a record built elsewhere (one a peer node sent).
    explicit KyPrimitiveTableLegacy(std::unique_ptr<KyPrimitiveTableRecord> record);
    ~KyPrimitiveTableLegacy() override;
    // The last primitive sharing the table let its record go: deletes this
    // table, and the record with it.
    void OnLastShareReleased() override;

    // A client's table on the library heap holding the client's one use;
    // null when the heap is exhausted.
    static KyPrimitiveTableLegacy* Create(void* clientWrapper) noexcept;
    // Gives back the client's use: the table ends now, or with the last
    // primitive or registry entry that still uses it. Null does nothing.
    static void ReleaseClientUse(void* handle);

    KyPrimitiveTableRecord& Record() { return *record_; }
    const KyPrimitiveTableRecord& Record() const { return *record_; }
    void* ClientWrapper() const { return clientWrapper_; }

    int32_t Initialize(int32_t type, uint16_t size) { return record_->Initialize(type, size); }
    bool IsInitialized() const { return (record_->Flags() & KyPrimitiveTableRecord::kInitialized) != 0; }
    bool IsAlgorithmic() const { return (record_->Flags() & KyPrimitiveTableRecord::kAlgorithmic) != 0; }
    int32_t LoadValueTable(const std::vector<int32_t>& values) { return record_->LoadValueTable(values); }
    int32_t LoadValueTable(const std::vector<float>& values, int32_t decimals = 0)
    {
        return record_->LoadValueTable(values, decimals);
    }
    int32_t LoadValueTable(const std::vector<tString>& texts) { return record_->LoadValueTable(texts); }
    // Number loads also make the entry's texts.
    int32_t LoadValueAt(uint32_t index, int32_t value) { return record_->LoadValueAt(index, value, true); }
    int32_t LoadValueAt(uint32_t index, float value, int32_t decimals)
    {
        return record_->LoadValueAt(index, value, decimals, true);
    }
    int32_t LoadValueAt(uint32_t index, const tString& text) { return record_->LoadValueAt(index, text); }
    int32_t LoadValueAt(uint32_t index, const tString& shortText, const tString& mediumText, const tString& fullText)
    {
        return record_->LoadValueAt(index, shortText, mediumText, fullText);
    }
    int32_t LoadValueTableInterpolated(int32_t start, int32_t end)
    {
        return record_->LoadValueTableInterpolated(start, end);
    }
    int32_t LoadValueTableInterpolated(float start, float end, int32_t decimals)
    {
        return record_->LoadValueTableInterpolated(start, end, decimals);
    }
    int32_t GetValueAt(uint32_t index, int32_t& value) const { return record_->GetValueAt(index, value); }
    int32_t GetValueAt(uint32_t index, float& value) const { return record_->GetValueAt(index, value); }
    int32_t GetValueAt(uint32_t index, tString& text, int32_t length) const
    {
        return record_->GetValueAt(index, text, length);
    }
    int32_t GetIndexForValue(int32_t value, uint16_t& index) const { return record_->GetIndexForValue(value, index); }
    int32_t GetIndexForValue(float value, uint16_t& index) const { return record_->GetIndexForValue(value, index); }
    int32_t GetIndexForValue(const tString& text, uint16_t& index) const
    {
        return record_->GetIndexForValue(text, index);
    }
    int32_t Reset() { return record_->Reset(); }
    int32_t GetTableTUID(tString& tuid) { return record_->GetTableTUID(tuid); }
    int32_t GetValueTableSize(uint16_t& size) const { return record_->GetValueTableSize(size); }
    int32_t GetVirtualValueTableSize(uint16_t& size) const { return record_->GetVirtualValueTableSize(size); }
    int32_t GetValueType(int32_t& type) const { return record_->GetValueType(type); }
    // The index, or the last index when it lies beyond the table: 65535 for
    // an empty table; an uninitialised table (size field 65535) keeps it.
    RAZEV_LEGACY_METHODS(KyPrimitiveTableLegacy);
    bool IsValueIsCalculatedByTable() const { return record_->IsValueIsCalculatedByTable(); }
    uint8_t GetAlgorithmId() const { return record_->GetAlgorithmId(); }
    void SetAlgorithmId(uint8_t id) { record_->SetAlgorithmId(id); }
    void SetValueIsCalculatedByTable(bool on) { record_->SetValueIsCalculatedByTable(on); }

private:
    std::unique_ptr<KyPrimitiveTableRecord> record_;
    void* clientWrapper_;
};
