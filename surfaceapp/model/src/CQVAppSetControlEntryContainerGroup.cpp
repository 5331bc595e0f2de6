/*
 * Holds the control entries of a bank or similar container in one ordered list per modifier layer.
 * Adding goes to the current layer, which reading sets from the element name, while the lookups
 * take the layer as an argument and leave the current one alone. Changes are passed up to the
 * owning section, or to the document when there is no section.
 */
#include "surfaceapp/model/CQVAppSetControlEntryContainerGroup.h"

#include <algorithm>

#include "surfaceapp/model/CQVAppSet.h"
#include "surfaceapp/model/CQVAppSetSection.h"

namespace {

// The position is the layer number, with Shift counting 1, Alt 2 and Control 4. ControlAltKeys is
// therefore 4 + 2 = 6. The names are also the element names compared on reading, so neither order
// nor spelling can change freely.
constexpr const char16_t* kLayerNames[CQVAppSetControlEntryContainerGroup::kLayerCount] = {
    u"NormalKeys",  u"ShiftKeys",        u"AltKeys",        u"ShiftAltKeys",
    u"ControlKeys", u"ShiftControlKeys", u"ControlAltKeys", u"ShiftControlAltKeys",
};

}  // namespace

tString CQVAppSetControlEntryContainerGroup::LayerNameFromIndex(uint32_t layer)
{
    return kLayerNames[layer < kLayerCount ? layer : 0];
}

uint32_t CQVAppSetControlEntryContainerGroup::LayerIndexFromName(const tString& name)
{
    for (uint32_t layer = 0; layer < kLayerCount; ++layer)
        if (name == kLayerNames[layer])
            return layer;
    return kNoLayer;
}

// Ignores a number out of range, which keeps currentLayer_ usable as an index in AddEntry without
// a check there.
void CQVAppSetControlEntryContainerGroup::SetCurrentLayer(uint32_t layer)
{
    if (layer < kLayerCount)
        currentLayer_ = layer;
}

// Appends without looking for an entry of the same name; FindEntry then answers the first of them.
// The new owner also reaches the entry's sub-entries.
void CQVAppSetControlEntryContainerGroup::AddEntry(const std::shared_ptr<CQVAppSetControlEntry>& entry)
{
    if (!entry)
        return;
    layers_[currentLayer_].push_back(entry);
    entry->SetOwner(weak_from_this().lock());
}

int CQVAppSetControlEntryContainerGroup::GetEntryCount(int layer) const
{
    return layer < 0 || layer >= kLayerCount ? 0 : static_cast<int>(layers_[static_cast<size_t>(layer)].size());
}

std::shared_ptr<CQVAppSetControlEntry> CQVAppSetControlEntryContainerGroup::GetEntry(int layer, int position) const
{
    if (position < 0 || position >= GetEntryCount(layer))
        return nullptr;
    return layers_[static_cast<size_t>(layer)][static_cast<size_t>(position)];
}

std::shared_ptr<CQVAppSetControlEntry> CQVAppSetControlEntryContainerGroup::FindEntry(const std::u16string& name,
                                                                                      int layer) const
{
    if (layer < 0 || layer >= kLayerCount)
        return nullptr;
    const auto& entries = layers_[static_cast<size_t>(layer)];
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&name](const auto& entry) { return entry && entry->GetName() == name; });
    return found == entries.end() ? nullptr : *found;
}

int CQVAppSetControlEntryContainerGroup::Deserialize(CFileFormat& reader)
{
    SetCurrentLayer(LayerIndexFromName(reader.GetCurrentName()));
    return 0;
}

void CQVAppSetControlEntryContainerGroup::MarkModified()
{
    if (const auto section = LockOwner()) {
        section->MarkModified();
        return;
    }
    if (const auto document = GetDocument())
        document->MarkModified();
}
