// CQV2User: the command-set manager. It owns the folders of the command-set
// files, the documents loaded so far and the current one; it loads an
// application's set (its own file, else "Default.xml", else an empty set),
// puts it on the units' sections, reloads it, restores it to the factory
// default, re-applies it after the units were composed and offers to save
// changed sets at exit. Every operation runs under the global application
// lock, which it takes itself (recursive).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/TString.h"
#include "surfaceapp/model/CQVAppSet.h"
#include "surfaceapp/runtime/KyWorkQueue.h"
#include "surfaceapp/service/include/CAppInfo.h"

class CAppNodeLink;

class CQV2User {
public:
    // Where the command-set files lie.
    struct Folders {
        std::string userSets;  // the user's own files, read and written
        std::string dynamic;   // created by the constructor
        std::string factory;   // the files shipped with the program
    };
    // Folder kinds of BuildAppSetPath.
    enum class Folder { UserSets = 0, Factory = 1, Dynamic = 2 };

    // Load and apply flags.
    static constexpr uint32_t kLoadPosted = 1;        // a load runs on the worker queue
    static constexpr uint32_t kOnlyLockedToSet = 2;   // only surfaces locked to the set's application
    static constexpr uint32_t kKeepCurrent = 4;       // the set does not become current
    static constexpr uint32_t kNoReactivate = 8;      // the focused node is not activated again
    static constexpr uint32_t kLockedWhenNamed = 16;  // a locked surface takes the set when its lock names it
    static constexpr uint32_t kNoAppliedEvent = 32;   // node event 66 is not raised
    static constexpr uint32_t kReload = kNoReactivate | kLockedWhenNamed;
    // Node events: the sets were applied; a command set was loaded.
    static constexpr int32_t kAppliedEvent = 66;
    static constexpr int32_t kLoadedEvent = 52;
    // The surface index that means every section of the control tree.
    static constexpr int32_t kAllSurfaces = -2;

    // What the manager asks of the rest of the application.
    struct Environment {
        // The application focused on the bound workstation.
        std::function<CAppInfo()> focusedApplication;
        // The announcement flag of the soft keys' actions and pages
        // (CCommandInternal's).
        std::function<void(bool)> setAnnouncing;
        // The surface lock table locks again what was saved for the loaded
        // application.
        std::function<void()> restoreLocks;
        // The transport unit's personality drops what it keeps for the
        // application.
        std::function<void(const CAppInfo&)> forgetApplication;
        // Posts a command to the worker queue without waiting.
        std::function<void(std::shared_ptr<KyWorkQueue::CCommand>)> postToWorker;
        // Whether the calling thread is the worker's (none: it is).
        std::function<bool()> onWorkerThread;
        // The node manager deactivates its focused node and makes node the
        // one that serves the application; false when there is no manager.
        std::function<bool(std::unique_ptr<CAppNodeLink> node, const CAppInfo& app)> assignNode;
        // The node manager's share: reactivate the focused node, raise a
        // node event to every surface group.
        std::function<void()> reactivateFocusedNode;
        std::function<void(int32_t code)> notifyAll;
        // The application's alert (CAppManager::Alert): title, message and
        // the three button texts (an empty one hidden); the button pressed.
        std::function<int(const std::string& title, const std::string& message,
                          const std::array<std::string, 3>& buttons)>
            alert;
    };
    // The buttons of the save question at exit, and the one that saves.
    static constexpr const char* kDontSaveButton = "Don't Save";
    static constexpr const char* kSaveButton = "Save";
    static constexpr int kSaveAnswer = 2;
    static Folders DefaultFolders();
    static Environment DefaultEnvironment();

    CQV2User(Folders folders, Environment environment);
    ~CQV2User();
    CQV2User(const CQV2User&) = delete;
    CQV2User& operator=(const CQV2User&) = delete;

    const Folders& GetFolders() const { return folders_; }
    // folder + "/" + the application's file name; the name from the network
    // cannot leave the folder.
    std::string BuildAppSetPath(const tString& application, Folder folder) const;
    // The first readable file of the application: the user's, the dynamic,
    // the factory one (fromFactory then true); empty when none is.
    std::string FindAppSetFile(const tString& application, bool& fromFactory) const;

    std::shared_ptr<CQVAppSet> FindLoadedAppSet(const tString& application) const;
    std::vector<std::shared_ptr<CQVAppSet>> GetLoadedAppSets() const;
    std::shared_ptr<CQVAppSet> GetCurrentAppSet() const;

    // The application's loaded set is applied; else it is loaded (on the
    // worker queue with kLoadPosted, else at once) and applied.
    void LoadAndApplyAppSet(const CAppInfo& app, int32_t surface, uint32_t flags);
    void LoadDefaultAppSet(uint32_t flags);
    void ApplyAppSet(const std::shared_ptr<CQVAppSet>& set, int32_t surface, uint32_t flags);
    // The application's set leaves the list (the transport unit forgets it).
    void UnloadAppSet(const CAppInfo& app);

    // The focused application's record; the "Default" set's while none has
    // the focus.
    CAppInfo FocusedAppInfo() const;

    // The focus handling's steps.
    // The sections of the surface tree let go of the current set's
    // sections: with flag 2 every one, else an unlocked one, and with flag
    // 1 one locked to the current set's application (before the focused
    // application changes: 0). Nothing while there is no current set.
    void DetachAppSets(uint32_t flags);
    // The application's protocol node is made the focused one, then its set
    // is put on every section (read first when not loaded), the saved locks
    // are restored and the wheel-mode monitors tell their listeners. At
    // once on the worker thread, else posted there without waiting.
    void AssignNode(std::unique_ptr<CAppNodeLink> node, const CAppInfo& app);
    // Whether a node was assigned since the manager was made.
    bool IsNodeAssigned() const;

    // The menu commands.
    void ReloadFocusedAppSet();
    // Deletes the user's saved file of the focused application, when there
    // is one, and reloads; false when there was none (nothing changes).
    bool RevertFocusedAppSet();
    // After the units were composed: the current set on every section that
    // is not locked to another application, and a section locked to another
    // application takes that application's set when it is loaded.
    void ReapplyAppSets();

    // Listeners that keep state of the units drop it when the units are
    // rebuilt; a listener is told until it is removed.
    int32_t AddUnitStateListener(std::function<void()> listener);
    void RemoveUnitStateListener(int32_t id);
    void DropUnitState();

    // Writes the application's loaded set into folder when it is modified
    // (nothing when it is not loaded); once written it is no longer
    // modified, and a set that could not be written stays modified.
    void SaveAppSetToFolder(const std::string& folder, const CAppInfo& app);
    // Writes the current set into the user's folder when it is modified;
    // false when there is no current set.
    bool SaveCurrentAppSet();
    // The folder of the soft keys' icon files, below the program's folder.
    static std::string GetIconFolder();
    // The ARGB colour a transport-unit key's label is reset to.
    static constexpr uint32_t kDefaultTransportKeyColour = 0xFF0000B2u;
    // Whether a loaded set holds changes not yet saved.
    bool HasUnsavedChanges() const;
    // Writes every modified set into the user's folder (the user chose
    // "Save" at exit).
    void SaveModifiedAppSets();
    // At exit: asks, one alert per modified set in load order, whether to
    // save it; "Save" writes it into the user's folder, "Don't Save" leaves
    // it. No alert is shown under the global lock.
    void PromptSaveChanges();

private:
    // Clears the page-change announcement flag for as long as the outermost
    // one lives (a load holds it around its apply).
    class QuietApply {
    public:
        explicit QuietApply(CQV2User& user);
        ~QuietApply();
        QuietApply(const QuietApply&) = delete;
        QuietApply& operator=(const QuietApply&) = delete;

    private:
        CQV2User& user_;
    };

    // The application's file (own then true), else "Default.xml" under its
    // name, else an empty set; empty when the reading was interrupted.
    std::shared_ptr<CQVAppSet> ReadAppSet(const CAppInfo& app, bool& own);
    // Where the empty soft-key sections of the application's own set come
    // from, in order: its loaded set or factory file, the loaded "Default"
    // set or the user's "Default.xml", the loaded "Default" set or the
    // factory's.
    std::vector<std::shared_ptr<CQVAppSet>> DefaultSources(const tString& application);
    // The set is written into the user's folder on the worker queue (at
    // once without one).
    void PostSaveToUserSets(const CAppInfo& app);
    void LoadAppSet(const CAppInfo& app, int32_t surface, uint32_t flags);
    void ApplyToSurfaces(const std::shared_ptr<CQVAppSet>& set, int32_t surface, uint32_t flags);
    void ReapplyLockedSurfaces();
    void ReloadAppSet(const CAppInfo& app);
    // The application's file name in folder, joined with one "/" (the bare
    // name for an empty folder).
    static std::string AppSetPathIn(const std::string& folder, const tString& application);
    // Writing gives the set a new unique id: it is changed. A file the set
    // did not read from is first kept beside it, as <file>.unreadable.
    bool Write(CQVAppSet& set, const std::string& path);

    Folders folders_;
    Environment environment_;
    std::vector<std::shared_ptr<CQVAppSet>> loaded_;
    std::shared_ptr<CQVAppSet> current_;
    std::map<int32_t, std::function<void()>> listeners_;
    int32_t nextListener_ = 0;
    int quietDepth_ = 0;
    bool nodeAssigned_ = false;
    friend class CLoadAppsetCommand;
    friend class CSaveAppsetCommand;
    friend class CAssignNodeCommand;
    // Posted loads and saves run only while it lives.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The process's command-set manager: made by the start-up, gone at the
// stop (under the global application lock, under which its users hold the
// pointer); null while there is none.
class CQV2UserList {
public:
    static CQV2User* Current();
    static void SetCurrent(std::unique_ptr<CQV2User> user);
    // Ends the current manager.
    static void Clear();
};
