#include "surfaceapp/app/CQV2User.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/KyProgramFolder.h"
#include "platform/KySettingsFolder.h"
#include "platform/KyText.h"
#include "platform/QLSLog.h"
#include "surfaceapp/app/AppUtilities.h"
#include "surfaceapp/config/CFileFormatXML.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CSurfaceLockTable.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

const uint8_t* const kTags = QLS::kTags<QLS::kInfo, 128>;
const uint8_t* const kErrorTags = QLS::kTags<QLS::kError, 128>;

constexpr const char16_t* kDefaultName = u"Default";

CAppInfo DefaultRecord()
{
    CAppInfo app;
    app.application = kDefaultName;
    return app;
}

std::string Join(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

bool Readable(const std::string& path)
{
    std::error_code ignored;
    return !path.empty() && std::filesystem::is_regular_file(path, ignored) && std::ifstream(path).good();
}

}  // namespace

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

std::string CQV2User::BuildAppSetPath(const tString& application, Folder folder) const
{
    const std::string& root = folder == Folder::UserSets  ? folders_.userSets
                              : folder == Folder::Factory ? folders_.factory
                                                          : folders_.dynamic;
    if (root.empty())
        return {};
    return Join(root, ApplicationFileName(KyNarrowString(application), ".xml"));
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
        // Runs under the global lock, as the destructor does: it finds the
        // manager alive or not at all.
        environment_.postToWorker([this, alive = std::weak_ptr<bool>(alive_), app, surface, flags] {
            KyScopedLock posted(KyGlobalAppLock());
            if (alive.lock())
                LoadAppSet(app, surface, flags);
        });
        return;
    }
    LoadAppSet(app, surface, flags);
}

void CQV2User::LoadDefaultAppSet(uint32_t flags)
{
    LoadAndApplyAppSet(DefaultRecord(), kAllSurfaces, flags);
}

CQV2User::QuietApply::QuietApply(CQV2User& user) : user_(user)
{
    if (user_.quietDepth_++ == 0 && user_.environment_.setAnnouncing)
        user_.environment_.setAnnouncing(false);
}

CQV2User::QuietApply::~QuietApply()
{
    if (--user_.quietDepth_ == 0 && user_.environment_.setAnnouncing)
        user_.environment_.setAnnouncing(true);
}

std::shared_ptr<CQVAppSet> CQV2User::ReadAppSet(const CAppInfo& app)
{
    bool fromFactory = false;
    std::string path = FindAppSetFile(app.application, fromFactory);
    std::shared_ptr<CQVAppSet> set;
    if (!path.empty()) {
        set = CQVAppSet::LoadAppSet(app.application, path, fromFactory);
    } else {
        QLS::Log(kErrorTags, "LoadAppSet: Can't find or read appset \"%s\"",
                 BuildAppSetPath(app.application, Folder::UserSets).c_str());
        path = FindAppSetFile(kDefaultName, fromFactory);
        if (!path.empty()) {
            set = CQVAppSet::LoadAppSet(app.application, path, fromFactory);
        } else {
            set = std::make_shared<CQVAppSet>(app.application, false);
            set->CreateSections();
        }
    }
    if (set)
        set->SetApplicationName(app.application);
    return set;
}

void CQV2User::LoadAppSet(const CAppInfo& app, int32_t surface, uint32_t flags)
{
    KyScopedLock held(KyGlobalAppLock());
    {
        // The flag stays clear from the first read to the last section set,
        // and is set again also when the file did not read.
        const QuietApply quiet(*this);
        const std::shared_ptr<CQVAppSet> set = ReadAppSet(app);
        if (!set)
            return;
        if (std::find(loaded_.begin(), loaded_.end(), set) == loaded_.end())
            loaded_.push_back(set);
        ApplyAppSet(set, surface, flags);
    }
    if (environment_.notifyAll)
        environment_.notifyAll(kLoadedEvent);
    if (app.application != kDefaultName && environment_.restoreLocks)
        environment_.restoreLocks();
}

void CQV2User::ApplyAppSet(const std::shared_ptr<CQVAppSet>& set, int32_t surface, uint32_t flags)
{
    if (!set)
        return;
    KyScopedLock held(KyGlobalAppLock());
    ApplyToSurfaces(set, surface, flags);
    if (std::find(loaded_.begin(), loaded_.end(), set) == loaded_.end())
        loaded_.push_back(set);
    const bool sameAsCurrent = current_ && current_->GetApplicationName() == set->GetApplicationName();
    CSurfaceLockTable* locks = CSurfaceLockTable::Existing();
    bool locked = false;
    if (locks != nullptr) {
        if (surface == kAllSurfaces) {
            tString name;
            tString appName;
            int64_t processId = 0;
            locked = locks->GetLockInfo(0, name, appName, processId);
        } else {
            locked = locks->IsLocked(surface);
        }
    }
    if ((!locked || sameAsCurrent) && (flags & kKeepCurrent) == 0)
        current_ = set;
    if ((flags & kNoAppliedEvent) == 0 && environment_.notifyAll)
        environment_.notifyAll(kAppliedEvent);
}

void CQV2User::ApplyToSurfaces(const std::shared_ptr<CQVAppSet>& set, int32_t surface, uint32_t flags)
{
    CQV2Surface* root = CQV2Surface::Current();
    if (root == nullptr || !set)
        return;
    const QuietApply quiet(*this);
    CSurfaceLockTable* locks = CSurfaceLockTable::Existing();
    const int32_t first = surface == kAllSurfaces ? 0 : surface;
    const int32_t end = surface == kAllSurfaces ? root->GetSectionCount() : surface + 1;
    for (int32_t i = first; i < end; ++i) {
        const auto section = root->GetSection(i);
        if (!section)
            continue;
        CAppInfo lock;
        if (locks != nullptr)
            locks->GetLockRecord(i, lock);
        const bool namesSet = lock.application == set->GetApplicationName();
        const bool isLocked = locks != nullptr && locks->IsLocked(i);
        const bool apply = (flags & kOnlyLockedToSet) != 0 ? namesSet
                           : !isLocked                     ? true
                                                           : (flags & kLockedWhenNamed) != 0 && namesSet;
        if (!apply)
            continue;
        std::shared_ptr<CQVAppSetSection> own = set->GetSection(section->GetSectionType());
        if (!own)
            own = CQVNullAppSetSection::Instance();
        const int64_t selected = own->GetCurrentBankIndex(0);
        const int bank =
            selected >= 0 && static_cast<uint64_t>(selected) < own->GetBankCount() ? static_cast<int>(selected) : 0;
        section->SetAppSetSection(own, 0);
        section->SelectBank(bank, 0);
    }
    if ((flags & kNoReactivate) == 0 && environment_.reactivateFocusedNode)
        environment_.reactivateFocusedNode();
}

void CQV2User::DetachAppSets(uint32_t flags)
{
    KyScopedLock held(KyGlobalAppLock());
    CQV2Surface* root = CQV2Surface::Current();
    if (!current_ || root == nullptr)
        return;
    CSurfaceLockTable* locks = CSurfaceLockTable::Existing();
    for (int32_t i = 0; i < root->GetSectionCount(); ++i) {
        const auto section = root->GetSection(i);
        if (!section)
            continue;
        bool detach = (flags & 2) != 0 || locks == nullptr || !locks->IsLocked(i);
        if (!detach && (flags & 1) != 0) {
            CAppInfo lock;
            locks->GetLockRecord(i, lock);
            detach = lock.application == current_->GetApplicationName();
        }
        if (detach)
            section->SetAppSetSection(CQVNullAppSetSection::Instance(), 0);
    }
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

void CQV2User::LoadCurrent(int32_t argument)
{
    KyScopedLock held(KyGlobalAppLock());
    const CAppInfo app = environment_.focusedApplication ? environment_.focusedApplication() : CAppInfo{};
    LoadAndApplyAppSet(app.application.empty() ? DefaultRecord() : app, kAllSurfaces,
                       (argument & 1) != 0 ? kLoadPosted : 0);
}

void CQV2User::PrepareForApplicationChange()
{
    DetachAppSets(0);
}

void CQV2User::LoadForApplication(const CPendingAppFocus& focus, int32_t mode, uint32_t flag)
{
    LoadAndApplyAppSet(focus.app, mode, (flag & 1) != 0 ? kLoadPosted : 0);
}

void CQV2User::AssignNode(const CPendingAppFocus& focus, const std::function<void()>& assign)
{
    KyScopedLock held(KyGlobalAppLock());
    if (assign)
        assign();
    const bool loaded = FindLoadedAppSet(focus.app.application) != nullptr;
    LoadAndApplyAppSet(focus.app, kAllSurfaces, 0);
    // A fresh load restored the locks already.
    if (loaded && environment_.restoreLocks)
        environment_.restoreLocks();
}

void CQV2User::ReloadAppSet(const CAppInfo& app)
{
    KyScopedLock held(KyGlobalAppLock());
    DetachAppSets(1);
    UnloadAppSet(app);
    LoadAppSet(app, kAllSurfaces, kReload);
}

void CQV2User::ReloadFocusedAppSet()
{
    KyScopedLock held(KyGlobalAppLock());
    CAppInfo app = environment_.focusedApplication ? environment_.focusedApplication() : CAppInfo{};
    ReloadAppSet(app.application.empty() ? DefaultRecord() : app);
}

bool CQV2User::RevertFocusedAppSet()
{
    KyScopedLock held(KyGlobalAppLock());
    CAppInfo app = environment_.focusedApplication ? environment_.focusedApplication() : CAppInfo{};
    if (app.application.empty())
        app = DefaultRecord();
    const std::string path = BuildAppSetPath(app.application, Folder::UserSets);
    if (!Readable(path))
        return false;
    DeletePath(path);
    ReloadFocusedAppSet();
    return true;
}

void CQV2User::ReapplyAppSets()
{
    KyScopedLock held(KyGlobalAppLock());
    if (!current_)
        return;
    ApplyToSurfaces(current_, kAllSurfaces, kLockedWhenNamed);
    ReapplyLockedSurfaces();
}

void CQV2User::ReapplyLockedSurfaces()
{
    CQV2Surface* root = CQV2Surface::Current();
    CSurfaceLockTable* locks = CSurfaceLockTable::Existing();
    if (root == nullptr || locks == nullptr)
        return;
    for (int32_t i = 0; i < root->GetSectionCount(); ++i) {
        if (!locks->IsLocked(i))
            continue;
        CAppInfo lock;
        locks->GetLockRecord(i, lock);
        if (lock.application == current_->GetApplicationName())
            continue;
        if (const auto own = FindLoadedAppSet(lock.application))
            ApplyAppSet(own, i, kOnlyLockedToSet | kKeepCurrent | kNoAppliedEvent);
    }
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

bool CQV2User::Write(const CQVAppSet& set, const std::string& path)
{
    QLS::Log(kTags, "SaveAppSet: Saving appset \"%s\"", path.c_str());
    try {
        const size_t slash = path.find_last_of('/');
        if (slash != std::string::npos)
            CreateFolderTree(path.substr(0, slash));
        CFileFormatXML writer(path, CFileFormatXML::Mode::Write, u"AppSet", true);
        return const_cast<CQVAppSet&>(set).Serialize(writer) == 0;
    } catch (const std::exception&) {
        QLS::Log(kErrorTags, "SaveAppSet: SaveAppSet Exception while saving appset");
        return false;
    }
}

void CQV2User::SaveAppSetToFolder(const std::string& folder, const CAppInfo& app)
{
    KyScopedLock held(KyGlobalAppLock());
    const auto set = FindLoadedAppSet(app.application);
    if (!set || !set->IsModified() || folder.empty())
        return;
    // A set that could not be written keeps its changes marked, so that
    // they are offered again rather than lost.
    if (!Write(*set, Join(folder, ApplicationFileName(KyNarrowString(set->GetApplicationName()), ".xml"))))
        return;
    set->ClearModified();
    set->SetFromFactory(false);
}

bool CQV2User::HasUnsavedChanges() const
{
    const auto sets = GetLoadedAppSets();
    return std::any_of(sets.begin(), sets.end(), [](const auto& set) { return set->IsModified(); });
}

void CQV2User::SaveModifiedAppSets()
{
    for (const auto& set : GetLoadedAppSets()) {
        CAppInfo app;
        app.application = set->GetApplicationName();
        SaveAppSetToFolder(folders_.userSets, app);
    }
}

namespace {

std::unique_ptr<CQV2User>& CurrentUser()
{
    static std::unique_ptr<CQV2User> user;
    return user;
}

}  // namespace

CQV2User* CQV2UserList::Current()
{
    KyScopedLock held(KyGlobalAppLock());
    return CurrentUser().get();
}

void CQV2UserList::SetCurrent(std::unique_ptr<CQV2User> user)
{
    std::unique_ptr<CQV2User> previous;
    KyScopedLock held(KyGlobalAppLock());
    previous = std::exchange(CurrentUser(), std::move(user));
}

void CQV2UserList::Clear()
{
    SetCurrent(nullptr);
}
