// The node's smart-key areas: one per section of the surface model that
// holds smart keys, at that section's index.
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/sections/CKySurfaceQV2SmartKeyArea.h"

namespace {

// Slots the area vector has at least, and beyond the highest index.
constexpr size_t kAreaSlotsAhead = 8;
// The unit type whose personality shows the transport keys' colours.
constexpr uint32_t kTransportUnitType = 4;
constexpr tERR kUnreadablePath = 0x40003;

}  // namespace

void CKyNodeQV2::DropSmartKeyAreas()
{
    for (SmartKeyAreaEntry& entry : smartKeyAreas_) {
        if (entry.area == nullptr)
            continue;
        // Each area is prepared and unregistered while its entry still owns it. UnregisterSurface
        // gets a raw pointer, so the entries may be cleared only after the loop.
        entry.area->BeforeUnregister();
        UnregisterSurface(entry.area.get());
    }
    smartKeyAreas_.clear();
}

void CKyNodeQV2::RebuildSmartKeyAreas()
{
    KyScopedLock held(KyGlobalAppLock());
    DropSmartKeyAreas();
    // The old areas are gone by now. These empty slots remain even when there is no surface model,
    // and lookups then return null.
    smartKeyAreas_.resize(kAreaSlotsAhead);
    CQV2Surface* root = CQV2Surface::Current();
    if (root == nullptr)
        return;
    for (const auto& section : root->GetSoftKeySections()) {
        // A section with a negative index has no slot it could occupy and gets no area.
        const int32_t index = section->GetRegistrationIndex();
        if (index < 0)
            continue;
        auto area =
            std::make_shared<CKySurfaceQV2SmartKeyArea>(section->GetName(), this, index, section->GetKeyCount());
        // Has to come before the registration, as BeforeUnregister comes before its removal.
        area->BeforeRegister();
        RegisterSurface(area.get());
        // Grows past the index and leaves room ahead: with 8 slots, index 7 fits, while index 10
        // resizes the vector to 18. Growing moves the entries but not the areas, so the pointers
        // already registered stay valid.
        if (smartKeyAreas_.size() <= size_t(index))
            smartKeyAreas_.resize(size_t(index) + kAreaSlotsAhead);
        smartKeyAreas_[size_t(index)] = {std::move(area), section->GetSurfaceGroup()};
    }
}

// Null stands both for an index out of range and for a slot without an area.
CKySurfaceQV2SmartKeyArea* CKyNodeQV2::GetSmartKeyArea(int32_t sectionIndex) const
{
    if (sectionIndex < 0 || size_t(sectionIndex) >= smartKeyAreas_.size())
        return nullptr;
    return smartKeyAreas_[size_t(sectionIndex)].area.get();
}

void CKyNodeQV2::RebindSmartKeyAreas()
{
    KyScopedLock held(KyGlobalAppLock());
    for (const SmartKeyAreaEntry& entry : smartKeyAreas_) {
        if (entry.area != nullptr)
            entry.area->RebindSmartSwitches();
    }
}

void CKyNodeQV2::EnableSmartKeyAreas(bool enable, bool force)
{
    for (const SmartKeyAreaEntry& entry : smartKeyAreas_) {
        if (entry.area == nullptr)
            continue;
        // Enabling reaches only the groups this node serves and refreshes each area afterwards.
        // Disabling passes over locked groups unless force is set; force has no influence on
        // enabling. An area that meets neither condition keeps its state.
        if (enable && ServesGroup(entry.group)) {
            entry.area->SetEnabled(true);
            entry.area->Refresh();
        } else if (!enable && (force || !manager_.IsGroupLocked(entry.group))) {
            entry.area->SetEnabled(false);
        }
    }
}

// The part before the first slash names the section and the rest is the path within it: "Keys/3/1"
// looks for "3/1" in "Keys". Smart-key areas are searched before the other sections, so they win
// on equal names. Once a name matches, that section's status is final and the search ends.
tERR CKyNodeQV2::FindSectionItem(const tString& path, KyControl*& item)
{
    item = nullptr;
    const size_t slash = path.find(u'/');
    if (slash == tString::npos)
        return kUnreadablePath;
    const std::string name(path.begin(), path.begin() + std::ptrdiff_t(slash));
    const tString rest = path.substr(slash + 1);
    for (const SmartKeyAreaEntry& entry : smartKeyAreas_) {
        if (entry.area != nullptr && entry.area->GetName() == name)
            return entry.area->FindControlByPath(rest, item);
    }
    for (auto& [key, entry] : sections_) {
        auto* section = dynamic_cast<CKySurfaceBase*>(&entry.section->Surface());
        if (section != nullptr && section->GetName() == name)
            return section->FindControlByPath(rest, item);
    }
    return CKyNodeManager::kNothingFound;
}

CHierarchyNode* CKyNodeQV2::GetSwitchHierarchy()
{
    return &SwitchHierarchy();
}

bool CKyNodeQV2::ServesSurfaceSection(int32_t sectionIndex)
{
    // The first test keeps GetNodeForUnit from being asked about a unit that has no node.
    return manager_.HasNodeForUnit(sectionIndex) && manager_.GetNodeForUnit(sectionIndex) == this;
}

void CKyNodeQV2::SetTransportKeyColor(int32_t sectionIndex, int32_t position, uint32_t colour)
{
    if (const auto personality = CUnitPersonalities::ForType(kTransportUnitType))
        personality->SetTransportKeyColor(sectionIndex, position, colour);
}
