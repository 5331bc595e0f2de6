#include "surfaceapp/model/CQVAppSetBank.h"

#include <algorithm>

namespace {

constexpr const char16_t* kLayerNames[CQVAppSetBank::kLayerCount] = {
    u"NormalKeys",  u"ShiftKeys",        u"AltKeys",        u"ShiftAltKeys",
    u"ControlKeys", u"ShiftControlKeys", u"ControlAltKeys", u"ShiftControlAltKeys",
};

}  // namespace

tString CQVAppSetBank::LayerNameFromIndex(uint32_t layer)
{
    return kLayerNames[layer < kLayerCount ? layer : 0];
}

uint32_t CQVAppSetBank::LayerIndexFromName(const tString& name)
{
    for (uint32_t layer = 0; layer < kLayerCount; ++layer)
        if (name == kLayerNames[layer])
            return layer;
    return kNoLayer;
}

void CQVAppSetBank::SetCurrentLayer(uint32_t layer)
{
    if (layer < kLayerCount)
        currentLayer_ = layer;
}

void CQVAppSetBank::AddEntry(const std::shared_ptr<CQVAppSetControlEntry>& entry)
{
    if (!entry)
        return;
    layers_[currentLayer_].push_back(entry);
    entry->SetOwner(weak_from_this().lock());
}

int CQVAppSetBank::GetEntryCount(int layer) const
{
    return layer < 0 || layer >= kLayerCount ? 0 : static_cast<int>(layers_[static_cast<size_t>(layer)].size());
}

std::shared_ptr<CQVAppSetControlEntry> CQVAppSetBank::GetEntry(int layer, int position) const
{
    if (position < 0 || position >= GetEntryCount(layer))
        return nullptr;
    return layers_[static_cast<size_t>(layer)][static_cast<size_t>(position)];
}

std::shared_ptr<CQVAppSetControlEntry> CQVAppSetBank::FindEntry(const std::u16string& name, int layer) const
{
    if (layer < 0 || layer >= kLayerCount)
        return nullptr;
    const auto& entries = layers_[static_cast<size_t>(layer)];
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&name](const auto& entry) { return entry && entry->GetName() == name; });
    return found == entries.end() ? nullptr : *found;
}
