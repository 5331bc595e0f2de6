#include "surfaceapp/app/CQV2User.h"

#include <algorithm>
#include <utility>

#include "CAppsetCommands.h"
#include "CQV2UserSupport.h"
#include "platform/KyFileTree.h"
#include "platform/KyProgramFolder.h"
#include "platform/KySettingsFolder.h"
#include "platform/KyText.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/service/include/ApplicationFileName.h"

using namespace QV2UserSupport;

CQV2User::CQV2User(Folders folders, Environment environment)
    : folders_(std::move(folders)), environment_(std::move(environment))
{
    if (!folders_.dynamic.empty())
        CreateFolderTree(folders_.dynamic);
}

CQV2User::~CQV2User()
{
    KyScopedLock held(KyGlobalAppLock());
    alive_.reset();
    for (const auto& set : loaded_)
        set->SetLoading(true);
}

CQV2User::Folders CQV2User::DefaultFolders()
{
    const std::string data = KyGetSettingsFolder();
    const std::string program = KyGetProgramFolderPath();
    if (data.empty())
        return {{}, {}, Join(program, "PLOV")};
    return {Join(data, "UserSets/QV2User/QV_USER_SET__Root"), Join(data, "DYN_APPSETS"), Join(program, "PLOV")};
}

std::string CQV2User::GetIconFolder()
{
    const std::string program = KyGetProgramFolderPath();
    return program.empty() ? std::string() : Join(program, "res/images/icons");
}

std::string CQV2User::BuildAppSetPath(const tString& application, Folder folder) const
{
    const std::string& root = folder == Folder::UserSets  ? folders_.userSets
                              : folder == Folder::Factory ? folders_.factory
                                                          : folders_.dynamic;
    return root.empty() ? std::string() : AppSetPathIn(root, application);
}

std::string CQV2User::AppSetPathIn(const std::string& folder, const tString& application)
{
    return Join(folder, ApplicationFileName(KyNarrowString(application), ".xml"));
}

std::string CQV2User::FindAppSetFile(const tString& application, bool& fromFactory) const
{
    fromFactory = false;
    for (const Folder folder : {Folder::UserSets, Folder::Dynamic, Folder::Factory}) {
        const std::string path = BuildAppSetPath(application, folder);
        if (Readable(path)) {
            fromFactory = folder == Folder::Factory;
            return path;
        }
    }
    return {};
}

std::shared_ptr<CQVAppSet> CQV2User::FindLoadedAppSet(const tString& application) const
{
    KyScopedLock held(KyGlobalAppLock());
    const auto found = std::find_if(loaded_.begin(), loaded_.end(),
                                    [&](const auto& set) { return set->GetApplicationName() == application; });
    return found == loaded_.end() ? nullptr : *found;
}

std::vector<std::shared_ptr<CQVAppSet>> CQV2User::GetLoadedAppSets() const
{
    KyScopedLock held(KyGlobalAppLock());
    return loaded_;
}

std::shared_ptr<CQVAppSet> CQV2User::GetCurrentAppSet() const
{
    KyScopedLock held(KyGlobalAppLock());
    return current_;
}

void CQV2User::LoadAndApplyAppSet(const CAppInfo& app, int32_t surface, uint32_t flags)
{
    KyScopedLock held(KyGlobalAppLock());
    if (const auto loaded = FindLoadedAppSet(app.application)) {
        ApplyAppSet(loaded, surface, flags);
        return;
    }
    if ((flags & kLoadPosted) != 0 && environment_.postToWorker) {
        environment_.postToWorker(std::make_shared<CLoadAppsetCommand>(*this, app, flags, surface));
        return;
    }
    LoadAppSet(app, surface, flags);
}

void CQV2User::LoadDefaultAppSet(uint32_t flags)
{
    LoadAndApplyAppSet(DefaultRecord(), kAllSurfaces, flags);
}

void CQV2User::UnloadAppSet(const CAppInfo& app)
{
    KyScopedLock held(KyGlobalAppLock());
    const auto set = FindLoadedAppSet(app.application);
    if (!set)
        return;
    if (environment_.forgetApplication)
        environment_.forgetApplication(app);
    set->SetLoading(true);
    loaded_.erase(std::find(loaded_.begin(), loaded_.end(), set));
}

int32_t CQV2User::AddUnitStateListener(std::function<void()> listener)
{
    KyScopedLock held(KyGlobalAppLock());
    const int32_t id = nextListener_++;
    listeners_[id] = std::move(listener);
    return id;
}

void CQV2User::RemoveUnitStateListener(int32_t id)
{
    KyScopedLock held(KyGlobalAppLock());
    listeners_.erase(id);
}

void CQV2User::DropUnitState()
{
    std::vector<std::function<void()>> listeners;
    {
        KyScopedLock held(KyGlobalAppLock());
        for (const auto& [id, listener] : listeners_)
            listeners.push_back(listener);
    }
    for (const auto& listener : listeners)
        if (listener)
            listener();
}
