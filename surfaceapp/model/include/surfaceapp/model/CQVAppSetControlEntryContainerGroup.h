// CQVAppSetControlEntryContainerGroup: a holder of control entries in eight
// modifier-layer lists (each in control order), with the layer entries are
// added to, the section that holds it and the document it belongs to, to
// which it passes its entries' changes. The base of the AppSet banks.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/TString.h"
#include "surfaceapp/commandsets/CSerializable.h"
#include "surfaceapp/model/CQVAppSetControlEntry.h"

class CQVAppSet;
class CQVAppSetSection;

class CQVAppSetControlEntryContainerGroup : public CSerializable,
                                            public std::enable_shared_from_this<CQVAppSetControlEntryContainerGroup> {
public:
    static constexpr int kLayerCount = 8;
    // What LayerIndexFromName answers for a name that is no layer's.
    static constexpr uint32_t kNoLayer = 0xFFFFFFFFu;

    // The element name of a modifier layer; "NormalKeys" for any index
    // other than 1 to 7.
    static tString LayerNameFromIndex(uint32_t layer);
    // The layer of an element name, compared exactly; kNoLayer for another.
    static uint32_t LayerIndexFromName(const tString& name);

    // On a layer's element the current layer becomes that layer; 0.
    int Deserialize(CFileFormat& reader) override;

    // The layer AddEntry fills; a layer outside 0 to 7 is ignored.
    uint32_t GetCurrentLayer() const { return currentLayer_; }
    void SetCurrentLayer(uint32_t layer);
    // Appends entry to the current layer and makes the group its owner (the
    // group must be held by a shared pointer); an empty entry is ignored.
    void AddEntry(const std::shared_ptr<CQVAppSetControlEntry>& entry);
    // 0 for a layer outside 0 to 7.
    int GetEntryCount(int layer) const;
    // Empty for a layer or position out of range.
    std::shared_ptr<CQVAppSetControlEntry> GetEntry(int layer, int position) const;
    // The first entry of the layer named name, or empty.
    std::shared_ptr<CQVAppSetControlEntry> FindEntry(const std::u16string& name, int layer) const;

    // The section that holds the group (a bank's), kept weakly.
    void SetOwner(const std::shared_ptr<CQVAppSetSection>& owner) { owner_ = owner; }
    std::shared_ptr<CQVAppSetSection> LockOwner() const { return owner_.lock(); }
    // The document the group belongs to, kept weakly.
    virtual void SetDocument(const std::shared_ptr<CQVAppSet>& document) { document_ = document; }
    virtual std::shared_ptr<CQVAppSet> GetDocument() const { return document_.lock(); }

    // A change of an entry: to the owner section while there is one, else
    // to the document.
    void MarkModified();

protected:
    // The list of a layer (0 to 7), positions that may be empty included.
    std::vector<std::shared_ptr<CQVAppSetControlEntry>>& LayerList(uint32_t layer) { return layers_[layer]; }
    const std::vector<std::shared_ptr<CQVAppSetControlEntry>>& LayerList(uint32_t layer) const
    {
        return layers_[layer];
    }

private:
    uint32_t currentLayer_ = 0;
    std::array<std::vector<std::shared_ptr<CQVAppSetControlEntry>>, kLayerCount> layers_;
    std::weak_ptr<CQVAppSetSection> owner_;
    std::weak_ptr<CQVAppSet> document_;
};
