#include "CAppsetCommands.h"

#include <utility>

#include "surfaceapp/commandsets/CWheelModeMonitor.h"
#include "surfaceapp/runtime/KyAppLock.h"

CLoadAppsetCommand::CLoadAppsetCommand(CQV2User& user, CAppInfo app, uint32_t flags, int32_t surface)
    : user_(user), alive_(user.alive_), app_(std::move(app)), flags_(flags), surface_(surface)
{}

CLoadAppsetCommand::~CLoadAppsetCommand() = default;

void CLoadAppsetCommand::Execute()
{
    // Under the global lock, as the manager's destructor runs: it finds the
    // manager alive or not at all.
    KyScopedLock held(KyGlobalAppLock());
    if (alive_.lock())
        user_.LoadAppSet(app_, surface_, flags_);
}

CSaveAppsetCommand::CSaveAppsetCommand(CQV2User& user, CAppInfo app, std::string pathWithoutExtension)
    : user_(user), alive_(user.alive_), app_(std::move(app)), path_(std::move(pathWithoutExtension))
{}

CSaveAppsetCommand::~CSaveAppsetCommand() = default;

void CSaveAppsetCommand::Execute()
{
    written_ = false;
    KyScopedLock held(KyGlobalAppLock());
    if (!alive_.lock())
        return;
    const auto set = user_.FindLoadedAppSet(app_.application);
    // A set that could not be written stays modified.
    if (set && user_.Write(*set, path_ + ".xml")) {
        set->ClearModified();
        written_ = true;
    }
}

CAssignNodeCommand::CAssignNodeCommand(CQV2User& user, std::unique_ptr<CAppNodeLink> node, CAppInfo app)
    : user_(user), alive_(user.alive_), node_(std::move(node)), app_(std::move(app))
{}

CAssignNodeCommand::~CAssignNodeCommand() = default;

void CAssignNodeCommand::Execute()
{
    KyScopedLock held(KyGlobalAppLock());
    if (!alive_.lock() || !node_)
        return;
    CQV2User::Environment& environment = user_.environment_;
    if (!environment.assignNode || !environment.assignNode(std::move(node_), app_))
        return;
    // A set read now restored the saved locks already.
    const bool loaded = user_.FindLoadedAppSet(app_.application) != nullptr;
    user_.LoadAndApplyAppSet(app_, CQV2User::kAllSurfaces, 0);
    user_.nodeAssigned_ = true;
    if (loaded && environment.restoreLocks)
        environment.restoreLocks();
    NotifyAllWheelModeMonitors();
}
