/*
 * Fills a bank's layers with default entries for the keys that have none, and ties the entries'
 * command sets to the controls of the unit. Both steps take the soft-key type from the index of
 * the section that owns the bank and look up the first unit section of that type. Completing
 * matches keys by entry name, while binding matches them by position in the layer. Without an
 * owning section neither step changes anything, and both report success.
 */
#include "surfaceapp/model/CQVAppSetBank.h"

#include <set>
#include <string>

#include "DefaultSoftKeyEntry.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/model/CQVAppSetSection.h"
#include "surfaceapp/model/SoftKeyTypes.h"

namespace {

// The first unit section registered for the type; empty without a root.
std::shared_ptr<CQV2SurfaceSection> UnitSectionOfType(int32_t type)
{
    CQV2Surface* root = CQV2Surface::Current();
    return root != nullptr ? root->GetFirstSectionOfType(type) : nullptr;
}

// Key k of the unit section, null when it has fewer keys.
CQVSurfaceControl* KeyAt(const CQV2SurfaceSection* unit, int k)
{
    return unit != nullptr && k < unit->GetChildCount() ? unit->GetChild(k) : nullptr;
}

}  // namespace

bool CQVAppSetBank::Complete()
{
    const std::shared_ptr<CQVAppSetSection> section = LockOwner();
    if (!section)
        return true;
    const auto type = static_cast<int32_t>(section->GetIndex());
    const int count = SoftKeyCountForType(type);
    const std::shared_ptr<CQV2SurfaceSection> unit = UnitSectionOfType(type);
    const uint32_t remembered = GetCurrentLayer();
    for (int layer = 0; layer <= LastLayerForType(type); ++layer) {
        // AddEntry files into the current layer, so each round switches to the layer it completes.
        // The remembered layer is put back after the loop.
        SetCurrentLayer(static_cast<uint32_t>(layer));
        std::set<std::u16string> present;
        for (int p = 0; p < GetEntryCount(layer); ++p)
            if (const auto entry = GetEntry(layer, p))
                present.insert(entry->GetName());
        for (int k = 0; k < count; ++k) {
            const std::string narrow = FormatSoftKeyName(type, k);
            // Widens char by char, which gives the right text for ASCII names only.
            const std::u16string name(narrow.begin(), narrow.end());
            if (present.count(name) != 0)
                continue;
            AddEntry(MakeDefaultSoftKeyEntry(name, KeyAt(unit.get(), k), type >= 10 && type <= 12));
        }
    }
    SetCurrentLayer(remembered);
    return true;
}

bool CQVAppSetBank::Bind()
{
    const std::shared_ptr<CQVAppSetSection> section = LockOwner();
    if (!section)
        return true;
    const auto type = static_cast<int32_t>(section->GetIndex());
    const std::shared_ptr<CQV2SurfaceSection> unit = UnitSectionOfType(type);
    bool resolved = true;
    for (int layer = 0; layer <= LastLayerForType(type); ++layer)
        for (int p = 0; p < GetEntryCount(layer); ++p) {
            const auto entry = GetEntry(layer, p);
            if (!entry)
                continue;
            // Null when there is no unit section or the layer has more entries than the section
            // has keys. The sets then keep the control they already have.
            CQVSurfaceControl* control = KeyAt(unit.get(), p);
            for (int i = 0; i < entry->GetCommandSetCount(); ++i) {
                const auto set = entry->GetCommandSet(i);
                if (control != nullptr && control != set->GetControl())
                    set->SetControl(control);
                resolved = resolved && set->Resolve();
            }
        }
    return resolved;
}
