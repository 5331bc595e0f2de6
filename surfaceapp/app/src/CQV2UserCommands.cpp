// The command-set manager's steps of a focus change, its menu commands and
// the saving of changed sets.
#include "surfaceapp/app/CQV2User.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <utility>

#include "CAppsetCommands.h"
#include "CQV2UserSupport.h"
#include "platform/KyFileTree.h"
#include "platform/KyText.h"
#include "surfaceapp/config/CConfigFile.h"
#include "surfaceapp/config/CFileFormatXML.h"
#include "surfaceapp/runtime/KyAppLock.h"

using namespace QV2UserSupport;

CAppInfo CQV2User::FocusedAppInfo() const
{
    KyScopedLock held(KyGlobalAppLock());
    const CAppInfo app = environment_.focusedApplication ? environment_.focusedApplication() : CAppInfo{};
    return app.application.empty() ? DefaultRecord() : app;
}

void CQV2User::AssignNode(std::unique_ptr<CAppNodeLink> node, const CAppInfo& app)
{
    KyScopedLock held(KyGlobalAppLock());
    auto command = std::make_shared<CAssignNodeCommand>(*this, std::move(node), app);
    if (!environment_.onWorkerThread || environment_.onWorkerThread() || !environment_.postToWorker)
        command->Execute();
    else
        environment_.postToWorker(std::move(command));
}

bool CQV2User::IsNodeAssigned() const
{
    KyScopedLock held(KyGlobalAppLock());
    return nodeAssigned_;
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
    ReloadAppSet(FocusedAppInfo());
}

bool CQV2User::RevertFocusedAppSet()
{
    KyScopedLock held(KyGlobalAppLock());
    const CAppInfo app = FocusedAppInfo();
    const std::string path = BuildAppSetPath(app.application, Folder::UserSets);
    if (!Readable(path))
        return false;
    DeletePath(path);
    ReloadFocusedAppSet();
    return true;
}

bool CQV2User::Write(CQVAppSet& set, const std::string& path)
{
    QLS::Log(kTags, "SaveAppSet: Saving appset \"%s\"", path.c_str());
    try {
        const size_t slash = path.find_last_of('/');
        if (slash != std::string::npos)
            CreateFolderTree(path.substr(0, slash));
        if (!set.GetUnreadFile().empty() && set.GetUnreadFile() == path) {
            const std::string kept = path + CConfigFile::kUnreadableSuffix;
            std::filesystem::copy_file(path, kept, std::filesystem::copy_options::overwrite_existing);
            QLS::Log(kTags, "SaveAppSet: appset \"%s\" did not read; it is kept as \"%s\"", path.c_str(), kept.c_str());
        }
        CFileFormatXML writer(path, CFileFormatXML::Mode::Write, u"AppSet", true);
        if (set.Serialize(writer) != 0)
            return false;
        set.SetUnreadFile({});
        return true;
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
    const std::string path = AppSetPathIn(folder, set->GetApplicationName());
    CSaveAppsetCommand save(*this, app, WithoutExtension(path));
    save.Execute();
    // A set that could not be written keeps its changes marked, so that
    // they are offered again rather than lost.
    if (save.Written())
        set->SetFromFactory(false);
}

bool CQV2User::SaveCurrentAppSet()
{
    KyScopedLock held(KyGlobalAppLock());
    if (current_ == nullptr)
        return false;
    CAppInfo app = FocusedAppInfo();
    app.application = current_->GetApplicationName();
    SaveAppSetToFolder(folders_.userSets, app);
    return true;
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

void CQV2User::PromptSaveChanges()
{
    for (const auto& set : GetLoadedAppSets()) {
        if (!set->IsModified() || !environment_.alert)
            continue;
        const std::string message = "Do you want to save the changes you made to the soft keys for " +
                                    KyNarrowString(set->GetApplicationName()) + "?";
        const int answer = environment_.alert("Save soft key changes?", message, {kDontSaveButton, "", kSaveButton});
        if (answer != kSaveAnswer)
            continue;
        const std::string path = BuildAppSetPath(set->GetApplicationName(), Folder::UserSets);
        if (path.empty())
            continue;
        CAppInfo named;
        named.application = set->GetApplicationName();
        CSaveAppsetCommand(*this, named, WithoutExtension(path)).Execute();
    }
}
