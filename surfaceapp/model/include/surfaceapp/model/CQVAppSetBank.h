// CQVAppSetBank: one page of an AppSet section's key assignments: its
// control entries in eight modifier layers, each layer in control order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "surfaceapp/commandsets/CSerializable.h"
#include "surfaceapp/model/CQVAppSetControlEntry.h"

class CQVAppSetSection;

class CQVAppSetBank : public CSerializable, public std::enable_shared_from_this<CQVAppSetBank> {
public:
    static constexpr int kLayerCount = 8;

    uint32_t GetId() const { return id_; }
    void SetId(uint32_t id) { id_ = id; }
    void SetOwner(const std::shared_ptr<CQVAppSetSection>& owner) { owner_ = owner; }
    std::shared_ptr<CQVAppSetSection> LockOwner() const { return owner_.lock(); }

    // The layer AddEntry fills; a layer outside 0 to 7 is ignored.
    uint32_t GetCurrentLayer() const { return currentLayer_; }
    void SetCurrentLayer(uint32_t layer);
    // Appends entry to the current layer and makes the bank its owner (the
    // bank must be held by a shared pointer); an empty entry is ignored.
    void AddEntry(const std::shared_ptr<CQVAppSetControlEntry>& entry);
    // 0 for a layer outside 0 to 7.
    int GetEntryCount(int layer) const;
    // Empty for a layer or position out of range.
    std::shared_ptr<CQVAppSetControlEntry> GetEntry(int layer, int position) const;
    // The first entry of the layer named name, or empty.
    std::shared_ptr<CQVAppSetControlEntry> FindEntry(const std::u16string& name, int layer) const;

private:
    uint32_t id_ = 0;
    uint32_t currentLayer_ = 0;
    std::array<std::vector<std::shared_ptr<CQVAppSetControlEntry>>, kLayerCount> layers_;
    std::weak_ptr<CQVAppSetSection> owner_;
};
