// CQVAppSetBank: one page of an AppSet section's key assignments: its
// control entries in eight modifier layers, each layer in control order.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/TString.h"
#include "surfaceapp/commandsets/CSerializable.h"
#include "surfaceapp/model/CQVAppSetControlEntry.h"

class CQVAppSetSection;

class CQVAppSetBank : public CSerializable, public std::enable_shared_from_this<CQVAppSetBank> {
public:
    static constexpr int kLayerCount = 8;
    // What LayerIndexFromName answers for a name that is no layer's.
    static constexpr uint32_t kNoLayer = 0xFFFFFFFFu;

    // The element name of a modifier layer; "NormalKeys" for any index
    // other than 1 to 7.
    static tString LayerNameFromIndex(uint32_t layer);
    // The layer of an element name, compared exactly; kNoLayer for another.
    static uint32_t LayerIndexFromName(const tString& name);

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
