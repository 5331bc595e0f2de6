// The command-set manager puts a set on the sections of the control tree.
#include "surfaceapp/app/CQV2User.h"

#include <algorithm>
#include <utility>

#include "CAppsetCommands.h"
#include "CQV2UserSupport.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CSurfaceLockTable.h"
#include "surfaceapp/runtime/KyAppLock.h"

using namespace QV2UserSupport;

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

std::shared_ptr<CQVAppSet> CQV2User::ReadAppSet(const CAppInfo& app, bool& own)
{
    bool fromFactory = false;
    std::string path = FindAppSetFile(app.application, fromFactory);
    std::shared_ptr<CQVAppSet> set;
    own = !path.empty();
    if (own) {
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

std::vector<std::shared_ptr<CQVAppSet>> CQV2User::DefaultSources(const tString& application)
{
    const auto loadedOr = [this](const tString& name, Folder folder) {
        if (auto loaded = FindLoadedAppSet(name))
            return loaded;
        return CQVAppSet::LoadAppSet(name, BuildAppSetPath(name, folder), folder == Folder::Factory);
    };
    return {loadedOr(application, Folder::Factory), loadedOr(kDefaultName, Folder::UserSets),
            loadedOr(kDefaultName, Folder::Factory)};
}

void CQV2User::PostSaveToUserSets(const CAppInfo& app)
{
    const std::string path = BuildAppSetPath(app.application, Folder::UserSets);
    if (path.empty())
        return;
    auto save = std::make_shared<CSaveAppsetCommand>(*this, app, WithoutExtension(path));
    if (environment_.postToWorker)
        environment_.postToWorker(std::move(save));
    else
        save->Execute();
}

void CQV2User::LoadAppSet(const CAppInfo& app, int32_t surface, uint32_t flags)
{
    KyScopedLock held(KyGlobalAppLock());
    {
        // The flag stays clear from the first read to the last section set,
        // and is set again also when the file did not read.
        const QuietApply quiet(*this);
        bool own = false;
        const std::shared_ptr<CQVAppSet> set = ReadAppSet(app, own);
        if (!set)
            return;
        if (std::find(loaded_.begin(), loaded_.end(), set) == loaded_.end())
            loaded_.push_back(set);
        // A file that did not read is not replaced by a completed empty set.
        if (own && set->GetUnreadFile().empty() && set->FillEmptySectionsFromDefaults(DefaultSources(app.application)))
            PostSaveToUserSets(app);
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
