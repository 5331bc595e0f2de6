/*
 * Carries out the page's requests on the units, which it asks units_ for anew on each call instead
 * of keeping a pointer, so it follows units that come or go in between. Without units the lists
 * come back empty and changes to them do nothing. The banking preference goes through a node
 * accessor and does not ask for the units here.
 */
#include "CDeravuSurfaceCommands.h"

#include "surfaceapp/app/CSurfaceUnits.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"

namespace {

// Both lists' listener, kept while either connection is held.
struct CBothLists {
    QV2SurfaceList::ChangeSignal::Connection known;
    QV2SurfaceList::ChangeSignal::Connection inUse;
};

}  // namespace

CSurfacesCommands::Units CDeravuSurfaceCommands::KnownUnits()
{
    Units units;
    if (CSurfaceUnits* all = units_())
        all->AllSurfaces().CopyUnderLock(units);
    return units;
}

CSurfacesCommands::Units CDeravuSurfaceCommands::UnitsInUse()
{
    Units units;
    if (CSurfaceUnits* all = units_())
        all->MySurfaces().CopyUnderLock(units);
    return units;
}

uint32_t CDeravuSurfaceCommands::TypeMaskInUse()
{
    CSurfaceUnits* all = units_();
    return all != nullptr ? all->MySurfaces().GetTypeMask() : 0;
}

void CDeravuSurfaceCommands::AddSurfaces(const Units& units, int flags)
{
    if (CSurfaceUnits* all = units_())
        all->AddSurfaces(units, flags);
}

void CDeravuSurfaceCommands::RemoveSurfaces(const Units& units, int flags)
{
    int32_t seq = -1;
    if (CSurfaceUnits* all = units_())
        all->RemoveSurfaces(units, flags, seq);
}

void CDeravuSurfaceCommands::ReorderSurfaces(bool up, const Units& units, int flags)
{
    if (CSurfaceUnits* all = units_())
        all->ReorderSurfaces(up, units, flags);
}

CSurfacesCommands::Connection CDeravuSurfaceCommands::ConnectListsChanged(std::function<void()> listener)
{
    CSurfaceUnits* all = units_();
    // A null answer means that nothing was connected, so a caller that came before the units has
    // to connect again later.
    if (all == nullptr || !listener)
        return nullptr;
    // One handle owns both connections, so the two lists are listened to for equally long; the
    // listener is handed to each and hears them separately.
    auto both = std::make_shared<CBothLists>();
    both->known = all->AllSurfaces().ConnectListChanged(listener, 0);
    both->inUse = all->MySurfaces().ConnectListChanged(listener, 0);
    return both;
}

void CDeravuSurfaceCommands::SetUnifiedBanking(bool unified)
{
    // The network service's flag, the current node's banks and setting 9,
    // saved.
    CQV2NodeInfo().SetPreference(CDeravuSettings::kUnifiedBanking, unified, false);
}

std::shared_ptr<CFirmwareUpdateManager> CDeravuSurfaceCommands::FirmwareManager()
{
    return firmware_ ? firmware_() : nullptr;
}
