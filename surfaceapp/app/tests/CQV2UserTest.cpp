// The command-set manager over real files in a temporary folder: which file
// an application's set comes from, the announcement flag and the restored
// locks around a load, the factory restore, the re-apply to every section
// of the units, the saving of changed sets, and names from the network that
// must not lead out of the folders.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/KyText.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/app/CQV2User.h"
#include "surfaceapp/app/src/CAppsetCommands.h"
#include "surfaceapp/commandsets/CWheelModeMonitor.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CAppNodeLink.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

namespace fs = std::filesystem;

// AppSetFile writes its section with this ID, so a set read from such a file is shown by the
// sections created with this type.
constexpr int32_t kSoftKeyType = 1;

// A soft-key section that records what it is given and whether page changes
// were announced at that moment.
class RecordingKeys : public CQV2SurfaceSectionSoftKey {
public:
    RecordingKeys(CQVSurfaceControl* parent, int32_t type, const bool& announcing)
        : CQV2SurfaceSectionSoftKey("Keys", parent, type, 4), announcing_(announcing)
    {}
    // Takes its records before the base class acts, so the flag is seen as it was when the call
    // arrived. The flag record is sticky: one announced call keeps it true until a test clears it.
    void SetAppSetSection(std::shared_ptr<CQVAppSetSection> section, uint64_t context) override
    {
        ++given;
        announcedWhileGiven = announcedWhileGiven || announcing_;
        CQV2SurfaceSectionSoftKey::SetAppSetSection(std::move(section), context);
    }
    // A missing section reads as "(none)", which differs from a section with an empty name, the
    // result expected when no file exists at all.
    std::u16string Shown() const { return GetAppSetSection() ? GetAppSetSection()->GetName() : u"(none)"; }

    int given = 0;
    bool announcedWhileGiven = false;

private:
    // Refers to the fixture's own flag, so the section sees each change of it at once; the flag
    // must outlive the section.
    const bool& announcing_;
};

// A file of one soft-key section named name, with one key's entry.
std::string AppSetFile(const std::string& name)
{
    return "<AppSet><AppSetWide><AppName>x</AppName></AppSetWide><ControlBindings>"
           "<Section ID=\"1\" NAME=\"" +
           name +
           "\"><Bank ID=\"0\" SIZE=\"1\"><NormalKeys>"
           "<Control ID=\"SoftKey1\" TYPE=\"SmartSwitch\"><CommandSet SUBTYPE=\"OneShot\"/></Control>"
           "</NormalKeys></Bank></Section></ControlBindings></AppSet>";
}

// A file nested too deep to be read: the reader gives up with an exception.
std::string TooDeepFile()
{
    std::string text = "<AppSet>";
    for (int i = 0; i < 80; ++i)
        text += "<w>";
    for (int i = 0; i < 80; ++i)
        text += "</w>";
    return text + "</AppSet>";
}

CAppInfo App(const std::u16string& name)
{
    CAppInfo app;
    app.hostName = "ws1";
    app.application = name;
    app.processId = 7;
    return app;
}

class QV2UserTest : public ::testing::Test {
protected:
    // Two sections of different types, 1 and 3, let the tests tell a set given by type from a set
    // given to the first section found.
    QV2UserTest()
    {
        root_.AddSection(keys_, 0);
        root_.AddSection(otherKeys_, 0);
        CQV2Surface::SetCurrent(&root_);
    }
    // The registered surface is a member, so the registration is cleared before the member is
    // destroyed.
    ~QV2UserTest() override { CQV2Surface::SetCurrent(nullptr); }

    // Builds callbacks that append to one shared list, which lets a test check the order across
    // different kinds of calls. They capture the fixture, so a manager must not outlive it. The
    // callbacks for posting, node assignment, the thread check and alerts stay unset; tests that
    // need them add them before constructing the manager.
    CQV2User::Environment Recording()
    {
        CQV2User::Environment environment;
        environment.focusedApplication = [this] { return focused_; };
        environment.setAnnouncing = [this](bool on) {
            announcing_ = on;
            events_.push_back(on ? "announce" : "quiet");
        };
        environment.restoreLocks = [this] { events_.push_back("restore locks"); };
        environment.forgetApplication = [this](const CAppInfo& app) { forgotten_.push_back(app.application); };
        environment.notifyAll = [this](int32_t code) { events_.push_back("event " + std::to_string(code)); };
        return environment;
    }
    std::unique_ptr<CQV2User> MakeUser()
    {
        return std::make_unique<CQV2User>(CQV2User::Folders{Folder("user"), Folder("dynamic"), Folder("factory")},
                                          Recording());
    }
    std::string Folder(const char* name) const { return (temp_.Path() / name).string(); }
    // Opening the stream truncates an existing file, which the tests that write Editor.xml twice
    // rely on. An empty folder name puts the file directly into the temporary root, beside the
    // user's folder.
    void Write(const char* folder, const std::string& file, const std::string& text)
    {
        fs::create_directories(Folder(folder));
        std::ofstream(fs::path(Folder(folder)) / file) << text;
    }

    KyTempFolder temp_{"qv2user-"};
    // Starts as true, so a section given a set without the flag being cleared first is noticed. It
    // is declared before the two sections, which keep a reference to it.
    bool announcing_ = true;
    std::vector<std::string> events_;
    std::vector<std::u16string> forgotten_;
    CAppInfo focused_ = App(u"Editor");
    CQV2Surface root_;
    std::shared_ptr<RecordingKeys> keys_ = std::make_shared<RecordingKeys>(&root_, kSoftKeyType, announcing_);
    std::shared_ptr<RecordingKeys> otherKeys_ = std::make_shared<RecordingKeys>(&root_, 3, announcing_);
};

// Each case names the files that exist and the section name that must reach the units, so the name
// shown tells which file was chosen.
TEST_F(QV2UserTest, AnApplicationsSetComesFromItsOwnFileElseDefaultElseIsEmpty)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> files;     // folder, section name of Editor.xml
        std::vector<std::pair<const char*, const char*>> defaults;  // folder, section name of Default.xml
        std::u16string shown;
        bool fromFactory;
    };
    const Case cases[] = {
        {"own file", {{"user", "Own"}}, {{"user", "Default"}}, u"Own", false},
        {"the user's file before the factory's", {{"user", "Own"}, {"factory", "Factory"}}, {}, u"Own", false},
        {"dynamic before factory", {{"dynamic", "Dynamic"}, {"factory", "Factory"}}, {}, u"Dynamic", false},
        {"factory file only", {{"factory", "Factory"}}, {}, u"Factory", true},
        {"missing: Default.xml", {}, {{"factory", "Default"}}, u"Default", true},
        {"neither: an empty set", {}, {}, u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying the folder and making a new manager for each case keeps both files and loaded
        // sets of the previous case out of this one.
        fs::remove_all(temp_.Path());
        fs::create_directories(temp_.Path());
        for (const auto& [folder, name] : c.files)
            Write(folder, "Editor.xml", AppSetFile(name));
        for (const auto& [folder, name] : c.defaults)
            Write(folder, "Default.xml", AppSetFile(name));
        events_.clear();
        const auto user = MakeUser();

        user->LoadAndApplyAppSet(App(u"Editor"), CQV2User::kAllSurfaces, 0);

        const auto set = user->FindLoadedAppSet(u"Editor");
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetApplicationName(), u"Editor") << "a default set takes the application's identity";
        EXPECT_EQ(set->IsFromFactory(), c.fromFactory);
        EXPECT_EQ(user->GetCurrentAppSet(), set);
        EXPECT_EQ(keys_->Shown(), c.shown);
        ASSERT_NE(set->GetSection(kSoftKeyType), nullptr);
        // Even a set built without a file has the section for this type, but with no banks; a set
        // from AppSetFile has the one bank written there.
        EXPECT_EQ(set->GetSection(kSoftKeyType)->GetBankCount(), c.shown.empty() ? 0u : 1u);
        EXPECT_EQ(otherKeys_->GetAppSetSection(), set->GetSection(3)) << "every section gets its type's section";
        // On a first load the flag is cleared and set again around event 66, and event 52 and the
        // restored locks follow once it is set.
        EXPECT_EQ(events_, (std::vector<std::string>{"quiet", "event 66", "announce", "event 52", "restore locks"}));

        // Loaded once: a second load reads no file and restores nothing.
        fs::remove_all(temp_.Path());
        events_.clear();
        user->LoadAndApplyAppSet(App(u"Editor"), CQV2User::kAllSurfaces, 0);
        EXPECT_EQ(user->FindLoadedAppSet(u"Editor"), set);
        // With the set already loaded, event 66 comes after the flag is set again, and neither
        // event 52 nor a restore of the locks follows.
        EXPECT_EQ(events_, (std::vector<std::string>{"quiet", "announce", "event 66"}));
    }
}

// A file of one numeric-pad key whose press types "a", in a section named name.
std::string NumpadFile(const std::string& name)
{
    return "<AppSet><ControlBindings><Section ID=\"11\" NAME=\"" + name +
           "\"><Bank ID=\"0\"><NormalKeys><Control ID=\"NumpadSoftKey1\" TYPE=\"SmartSwitch\"><CommandSet>"
           "<Command ID=\"1\" TYPE=\"Key\">a</Command></CommandSet></Control></NormalKeys></Bank></Section>"
           "</ControlBindings></AppSet>";
}

// Binary mode keeps the bytes as they are, so the comparison with the written text is not
// disturbed by line-end translation.
std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A section without keys is filled from the first default that has them, the user's before the
// factory's, and the completed set is then saved through a posted command. The expected save goes
// with a real change: the cases in which nothing was filled expect no command.
TEST_F(QV2UserTest, AnOwnSetIsCompletedFromTheDefaultSetsAndSavedUnlessItsFileDidNotRead)
{
    struct Case {
        const char* what;
        const char* ownFolder;
        std::string own;
        std::vector<std::pair<const char*, const char*>> defaults;  // folder, section 11's name or null
        std::u16string numpad;                                      // section 11's name after the load
        bool saved;
    };
    // Sixty characters end inside the opening ControlBindings tag, after "<Contro", so the text
    // breaks off before any section begins.
    const std::string truncated = AppSetFile("Own").substr(0, 60);
    const Case cases[] = {
        {"factory file, the factory default fills",
         "factory",
         AppSetFile("Own"),
         {{"factory", "FactoryPad"}},
         u"FactoryPad",
         true},
        {"the user's default before the factory's",
         "user",
         AppSetFile("Own"),
         {{"user", "UserPad"}, {"factory", "FactoryPad"}},
         u"UserPad",
         true},
        {"a set with its own pad keeps it",
         "user",
         NumpadFile("OwnPad"),
         {{"factory", "FactoryPad"}},
         u"OwnPad",
         false},
        {"no default holds keys there", "user", AppSetFile("Own"), {}, u"", false},
        {"a default whose reading failed is passed over",
         "user",
         AppSetFile("Own"),
         {{"user", nullptr}, {"factory", "FactoryPad"}},
         u"FactoryPad",
         true},
        {"a user file that did not read is not completed", "user", truncated, {{"factory", "FactoryPad"}}, u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(temp_.Path());
        Write(c.ownFolder, "Editor.xml", c.own);
        // A default without a name is nested too deep to give a document.
        for (const auto& [folder, name] : c.defaults)
            Write(folder, "Default.xml", name == nullptr ? TooDeepFile() : NumpadFile(name));
        std::vector<KyWorkQueue::CommandPtr> posted;
        CQV2User::Environment environment = Recording();
        // Collects the commands instead of running them, which lets the test look at the disk
        // between the request to save and the save itself.
        environment.postToWorker = [&posted](KyWorkQueue::CommandPtr command) { posted.push_back(std::move(command)); };
        const auto user = std::make_unique<CQV2User>(
            CQV2User::Folders{Folder("user"), Folder("dynamic"), Folder("factory")}, std::move(environment));

        user->LoadAndApplyAppSet(App(u"Editor"), CQV2User::kAllSurfaces, 0);

        const auto set = user->FindLoadedAppSet(u"Editor");
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetSection(11)->GetName(), c.numpad);
        const fs::path userFile = fs::path(Folder("user")) / "Editor.xml";
        ASSERT_EQ(posted.size(), c.saved ? 1u : 0u) << "the save is posted, not run";
        // The check is limited to the user's folder because in the factory case no user file
        // exists until the save creates it.
        if (std::string(c.ownFolder) == "user") {
            EXPECT_EQ(Contents(userFile), c.own) << "nothing is written before the posted save runs";
        }
        for (const auto& command : posted) {
            EXPECT_NE(dynamic_cast<CSaveAppsetCommand*>(command.get()), nullptr);
            command->Execute();
        }
        if (!c.saved)
            continue;
        // Reads the file again rather than asking the loaded set, so it proves that the filled pad
        // reached the disk together with the set's own soft keys.
        const auto reread = CQVAppSet::LoadAppSet(u"Editor", userFile.string(), false);
        ASSERT_NE(reread, nullptr);
        EXPECT_EQ(reread->GetSection(11)->GetName(), c.numpad);
        EXPECT_EQ(reread->GetSection(kSoftKeyType)->GetName(), u"Own");
        // The posted save cleared the mark, so this set would not be written a second time or
        // offered for saving at exit.
        EXPECT_FALSE(set->IsModified());
    }
}

TEST_F(QV2UserTest, AUserFileThatDidNotReadIsKeptBesideTheFirstSaveOverIt)
{
    const std::string truncated = AppSetFile("Own").substr(0, 60);
    Write("user", "Editor.xml", truncated);
    const auto user = MakeUser();
    user->LoadAndApplyAppSet(App(u"Editor"), CQV2User::kAllSurfaces, 0);
    const auto set = user->FindLoadedAppSet(u"Editor");
    ASSERT_NE(set, nullptr);
    const fs::path userFile = fs::path(Folder("user")) / "Editor.xml";
    // Loading alone leaves the damaged file as it was; the copy beside it is made when the first
    // save is about to replace it.
    EXPECT_EQ(Contents(userFile), truncated);

    // The added bank gives the save content that can be recognised: the section had none, so the
    // count of 1 read back further down comes from this save.
    set->GetSection(3)->AddBank(std::make_shared<CQVAppSetBank>());
    set->MarkModified();
    user->SaveAppSetToFolder(Folder("user"), App(u"Editor"));

    EXPECT_EQ(Contents(fs::path(userFile.string() + ".unreadable")), truncated);
    const auto reread = CQVAppSet::LoadAppSet(u"Editor", userFile.string(), false);
    ASSERT_NE(reread, nullptr);
    EXPECT_TRUE(reread->GetUnreadFile().empty()) << "the save wrote a file that reads";
    EXPECT_EQ(reread->GetSection(3)->GetBankCount(), 1u);

    // Kept once: a later save of the read set leaves the kept file alone.
    fs::remove(userFile.string() + ".unreadable");
    set->MarkModified();
    user->SaveAppSetToFolder(Folder("user"), App(u"Editor"));
    EXPECT_FALSE(fs::exists(userFile.string() + ".unreadable"));
}

TEST_F(QV2UserTest, TheAnnouncementFlagIsClearWhileASetIsPutOnTheUnitsAndSetAfterEvenWhenTheFileFails)
{
    struct Case {
        const char* what;
        std::string file;
        bool loads;
    };
    // The two damaged texts differ in outcome: the one that breaks off inside a tag still gives a
    // set, an empty one, while the one nested too deep throws and leaves no set at all.
    const Case cases[] = {{"a set that reads", AppSetFile("Own"), true},
                          {"a malformed file reads as an empty set", "<AppSet><Section", true},
                          {"a file whose reading throws", TooDeepFile(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write("user", "Editor.xml", c.file);
        // The sections live as long as the fixture, so their records are cleared for each case;
        // otherwise the count of 1 would fail from the second case on.
        keys_->given = 0;
        keys_->announcedWhileGiven = false;
        events_.clear();
        const auto user = MakeUser();

        user->LoadAndApplyAppSet(App(u"Editor"), CQV2User::kAllSurfaces, 0);

        // Holds for the throwing file too, so the flag has to be set again on the failure path as
        // well, or page changes would stay unannounced.
        EXPECT_TRUE(announcing_);
        EXPECT_EQ(events_.front(), "quiet");
        // After a failed load the section is not touched and goes on showing the set it had.
        EXPECT_EQ(keys_->given, c.loads ? 1 : 0);
        EXPECT_FALSE(keys_->announcedWhileGiven);
        EXPECT_EQ(user->FindLoadedAppSet(u"Editor") != nullptr, c.loads);
        // Requires exactly one restore, so a load that restored the locks twice would fail here as
        // well.
        const bool restored = std::count(events_.begin(), events_.end(), "restore locks") == 1;
        EXPECT_EQ(restored, c.loads) << "the locks are restored after a load, never after a failed one";
    }
}

// A surface lock's release loads the focused application's set on the worker
// queue: nothing is read before the posted load runs, which then restores
// the locks; a load still pending when the manager goes never runs.
TEST_F(QV2UserTest, APostedLoadRunsLaterAndNotAfterTheManagerWent)
{
    Write("user", "Editor.xml", AppSetFile("Own"));
    std::vector<KyWorkQueue::CommandPtr> posted;
    auto environment = Recording();
    environment.postToWorker = [&posted](KyWorkQueue::CommandPtr command) { posted.push_back(std::move(command)); };
    auto user = std::make_unique<CQV2User>(CQV2User::Folders{Folder("user"), Folder("dynamic"), Folder("factory")},
                                           std::move(environment));

    // With the posted flag the call just queues a command. Even the flag callback stays silent
    // until the command runs, hence the empty event list.
    user->LoadAndApplyAppSet(focused_, CQV2User::kAllSurfaces, CQV2User::kLoadPosted);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(user->FindLoadedAppSet(u"Editor"), nullptr);
    EXPECT_TRUE(events_.empty());
    EXPECT_NE(dynamic_cast<CLoadAppsetCommand*>(posted.front().get()), nullptr);
    posted.front()->Execute();
    EXPECT_EQ(keys_->Shown(), u"Own");
    EXPECT_EQ(events_.back(), "restore locks");

    user->LoadAndApplyAppSet(App(u"Mixer"), CQV2User::kAllSurfaces, CQV2User::kLoadPosted);
    ASSERT_EQ(posted.size(), 2u);
    // The command is still held by the test when the manager is destroyed, so running it must
    // notice that its manager is gone instead of using it.
    user.reset();
    events_.clear();
    posted.back()->Execute();
    EXPECT_TRUE(events_.empty());
    // The section keeps Editor's set after the manager's end, so what the units show does not
    // depend on the manager staying alive.
    EXPECT_EQ(keys_->Shown(), u"Own");
}

// A protocol node for the assignment tests; only its identity matters.
std::unique_ptr<CAppNodeLink> IdleNode()
{
    return std::make_unique<NodeTest::FakeAppNode>(std::make_shared<NodeTest::AppNodeState>());
}

// The focused protocol node is assigned before its application's set is
// put on the units; the saved locks are restored after each assignment,
// once, whether the set was read now or was loaded before, and the
// wheel-mode monitors tell their listeners last.
TEST_F(QV2UserTest, AssigningANodeLoadsItsApplicationsSetAfterTheNodeAndRestoresTheLocksOnce)
{
    Write("user", "Editor.xml", AppSetFile("Own"));
    auto environment = Recording();
    // These pointers serve for comparing identity alone. The callback owns the node and destroys
    // it on return, so they must not be dereferenced afterwards.
    std::vector<const CAppNodeLink*> assigned;
    environment.assignNode = [&](std::unique_ptr<CAppNodeLink> node, const CAppInfo& app) {
        assigned.push_back(node.get());
        // Notes what the section showed at the moment of the assignment: "(none)" in the first
        // round and "Own" in the second, when the set is already on the units.
        events_.push_back("assign " + KyNarrowString(app.application) + " over " + KyNarrowString(keys_->Shown()));
        return true;
    };
    CQV2User user(CQV2User::Folders{Folder("user"), Folder("dynamic"), Folder("factory")}, std::move(environment));
    const CWheelModeWheelID wheel = CWheelModeWheelID::Make(4, 0, 0);
    // Declared outside the block so that the connection lasts through both rounds, while the lock
    // is released before the manager is used.
    CWheelModeMonitor::Connection listening;
    {
        KyScopedLock held(KyGlobalAppLock());
        CreateWheelModeMonitor(wheel, "jog");
        listening = CWheelModeMonitor::FindMonitor(wheel)->Connect(
            [this](const CWheelMode&) { events_.push_back("wheel mode"); });
    }
    EXPECT_FALSE(user.IsNodeAssigned());
    for (const char* round : {"first: read from the file", "again: already loaded"}) {
        SCOPED_TRACE(round);
        events_.clear();
        auto node = IdleNode();
        const CAppNodeLink* given = node.get();
        user.AssignNode(std::move(node), focused_);
        ASSERT_FALSE(assigned.empty());
        EXPECT_EQ(assigned.back(), given);
        ASSERT_FALSE(events_.empty());
        // Tests for a prefix: rfind with position 0 can match just at the start. The part after
        // "over" differs between the rounds and is left out on purpose.
        EXPECT_EQ(events_.front().rfind("assign Editor over ", 0), 0u) << "the node comes first";
        EXPECT_EQ(std::count(events_.begin(), events_.end(), "restore locks"), 1);
        EXPECT_EQ(events_.back(), "wheel mode");
        EXPECT_EQ(keys_->Shown(), u"Own");
        EXPECT_TRUE(user.IsNodeAssigned());
    }
    KyScopedLock held(KyGlobalAppLock());
    // The listener captures the fixture, so it is disconnected, and the monitor, which is found
    // through static functions, is removed before the fixture goes.
    listening.Disconnect();
    RemoveWheelModeMonitor(wheel);
}

// Off the worker thread the assignment is posted and runs there later, not
// after the manager went; without a node manager nothing is loaded.
TEST_F(QV2UserTest, AnAssignmentOffTheWorkerIsPostedAndWithoutANodeManagerLoadsNothing)
{
    Write("user", "Editor.xml", AppSetFile("Own"));
    std::vector<KyWorkQueue::CommandPtr> posted;
    bool managerExists = true;
    auto environment = Recording();
    // Answering false makes AssignNode take the posting path, although the test runs everything on
    // one thread.
    environment.onWorkerThread = [] { return false; };
    environment.postToWorker = [&posted](KyWorkQueue::CommandPtr command) { posted.push_back(std::move(command)); };
    // The variable is captured by reference and read when the command runs, so one manager can be
    // tested with and without a node manager.
    environment.assignNode = [&](std::unique_ptr<CAppNodeLink>, const CAppInfo&) { return managerExists; };
    auto user = std::make_unique<CQV2User>(CQV2User::Folders{Folder("user"), Folder("dynamic"), Folder("factory")},
                                           std::move(environment));

    user->AssignNode(IdleNode(), focused_);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_NE(dynamic_cast<CAssignNodeCommand*>(posted.front().get()), nullptr);
    // Posting changes nothing yet: the section has no set and no node counts as assigned until the
    // command runs.
    EXPECT_EQ(keys_->Shown(), u"(none)");
    EXPECT_FALSE(user->IsNodeAssigned());

    managerExists = false;
    posted.front()->Execute();
    EXPECT_EQ(keys_->Shown(), u"(none)");
    // The refused assignment stops before the load, so Editor's file was not even read into the
    // loaded sets.
    EXPECT_EQ(user->FindLoadedAppSet(u"Editor"), nullptr);
    EXPECT_FALSE(user->IsNodeAssigned());

    // Posts a new assignment, because the refused one is not kept for a later try.
    managerExists = true;
    user->AssignNode(IdleNode(), focused_);
    ASSERT_EQ(posted.size(), 2u);
    posted.back()->Execute();
    EXPECT_EQ(keys_->Shown(), u"Own");
    EXPECT_TRUE(user->IsNodeAssigned());

    user->AssignNode(IdleNode(), App(u"Mixer"));
    ASSERT_EQ(posted.size(), 3u);
    // The node manager still exists at this point, so it is the missing command-set manager alone
    // that stops the last command.
    user.reset();
    events_.clear();
    posted.back()->Execute();
    EXPECT_TRUE(events_.empty());
}

TEST_F(QV2UserTest, TheDefaultSetRestoresNoLocks)
{
    Write("factory", "Default.xml", AppSetFile("Default"));
    const auto user = MakeUser();
    // The default set goes onto the units like any other, but the locks belong to an application's
    // load, so none are restored here.
    user->LoadDefaultAppSet(0);
    EXPECT_EQ(keys_->Shown(), u"Default");
    EXPECT_EQ(std::count(events_.begin(), events_.end(), "restore locks"), 0);
}

TEST_F(QV2UserTest, FactoryRestoreDeletesOnlyTheUsersFileAndReloads)
{
    Write("user", "Editor.xml", AppSetFile("Saved"));
    Write("user", "Mixer.xml", AppSetFile("Mixer"));
    Write("factory", "Editor.xml", AppSetFile("Factory"));
    const auto user = MakeUser();
    user->LoadAndApplyAppSet(focused_, CQV2User::kAllSurfaces, 0);
    // Confirms that the user's file was in use; without this the factory name after the restore
    // would prove nothing.
    ASSERT_EQ(keys_->Shown(), u"Saved");

    // True reports that a user's file existed and was deleted. The reload then finds no user file
    // for Editor and falls through to the factory's.
    EXPECT_TRUE(user->RevertFocusedAppSet());

    EXPECT_FALSE(fs::exists(fs::path(Folder("user")) / "Editor.xml"));
    EXPECT_TRUE(fs::exists(fs::path(Folder("user")) / "Mixer.xml"));
    EXPECT_TRUE(fs::exists(fs::path(Folder("factory")) / "Editor.xml"));
    EXPECT_EQ(keys_->Shown(), u"Factory");
    EXPECT_EQ(user->GetCurrentAppSet(), user->FindLoadedAppSet(u"Editor"));
    EXPECT_TRUE(user->GetCurrentAppSet()->IsFromFactory());
    EXPECT_EQ(forgotten_, (std::vector<std::u16string>{u"Editor"})) << "the transport unit forgets the old set";

    // Nothing saved any more: the restore changes nothing.
    const auto shownSet = user->GetCurrentAppSet();
    // The user's file is gone, so the result is false, and the same set object stays current,
    // which shows that no reload took place.
    EXPECT_FALSE(user->RevertFocusedAppSet());
    EXPECT_EQ(user->GetCurrentAppSet(), shownSet);
    EXPECT_TRUE(fs::exists(fs::path(Folder("factory")) / "Editor.xml"));
}

// A focus change back to an application whose set is loaded applies that
// set as it is in memory: the disk is not read again, so changes not yet
// saved stay.
TEST_F(QV2UserTest, ALoadedSetIsAppliedAgainWithoutReadingItsFile)
{
    Write("user", "Editor.xml", AppSetFile("Before"));
    Write("user", "Mixer.xml", AppSetFile("Mixer"));
    const auto user = MakeUser();
    user->LoadAndApplyAppSet(focused_, CQV2User::kAllSurfaces, 0);
    const auto loaded = user->GetCurrentAppSet();
    ASSERT_NE(loaded, nullptr);
    // Three different names separate the sources: "Before" was read first, "Edited" exists in
    // memory alone, and "On disk" would appear if the file were read again.
    loaded->GetSection(kSoftKeyType)->SetName(u"Edited");
    user->LoadAndApplyAppSet(App(u"Mixer"), CQV2User::kAllSurfaces, 0);
    ASSERT_EQ(keys_->Shown(), u"Mixer");
    Write("user", "Editor.xml", AppSetFile("On disk"));

    user->LoadAndApplyAppSet(focused_, CQV2User::kAllSurfaces, 0);

    EXPECT_EQ(keys_->Shown(), u"Edited");
    EXPECT_EQ(user->GetCurrentAppSet(), loaded);
    // Editor and Mixer stay loaded side by side; going back to Editor added no second entry.
    EXPECT_EQ(user->GetLoadedAppSets().size(), 2u);
}

TEST_F(QV2UserTest, ReloadReadsTheFocusedApplicationsFileAgain)
{
    Write("user", "Editor.xml", AppSetFile("Before"));
    const auto user = MakeUser();
    user->LoadAndApplyAppSet(focused_, CQV2User::kAllSurfaces, 0);
    // Holding the old set keeps the object alive after the manager drops it, which allows the
    // comparison and the look at its state below.
    const auto before = user->GetCurrentAppSet();
    Write("user", "Editor.xml", AppSetFile("After"));

    user->ReloadFocusedAppSet();

    EXPECT_EQ(keys_->Shown(), u"After");
    EXPECT_NE(user->GetCurrentAppSet(), before);
    EXPECT_TRUE(before->IsLoading()) << "the dropped set no longer marks itself changed";
    // The new set took the old one's place, so the application still has one entry.
    EXPECT_EQ(user->GetLoadedAppSets().size(), 1u);
}

TEST_F(QV2UserTest, ReapplyPutsTheCurrentSetOnEverySectionOnce)
{
    Write("user", "Editor.xml", AppSetFile("Own"));
    const auto user = MakeUser();
    user->LoadAndApplyAppSet(focused_, CQV2User::kAllSurfaces, 0);
    // The units were composed anew: the sections of the tree are new ones.
    {
        // The tree is changed under the global lock, which is released at the end of the block,
        // before the re-apply starts.
        KyScopedLock held(KyGlobalAppLock());
        root_.Reset();
    }
    auto a = std::make_shared<RecordingKeys>(&root_, kSoftKeyType, announcing_);
    auto b = std::make_shared<RecordingKeys>(&root_, kSoftKeyType, announcing_);
    root_.AddSection(a, 0);
    // Same type but another index: both sections must receive the set's one section of that type,
    // so a lookup that stopped at the first match would leave this one empty.
    root_.AddSection(b, 1);

    user->ReapplyAppSets();

    for (const auto& section : {a, b}) {
        // One call per section: giving the set twice would raise the count to 2 even though the
        // name shown would look right.
        EXPECT_EQ(section->given, 1);
        EXPECT_EQ(section->Shown(), u"Own");
        EXPECT_FALSE(section->announcedWhileGiven);
    }
    EXPECT_TRUE(announcing_);
}

TEST_F(QV2UserTest, UnitStateListenersAreToldUntilRemoved)
{
    const auto user = MakeUser();
    int first = 0;
    int second = 0;
    const int32_t one = user->AddUnitStateListener([&] { ++first; });
    user->AddUnitStateListener([&] { ++second; });
    user->DropUnitState();
    user->RemoveUnitStateListener(one);
    // The first call reaches both listeners and this one just the second, which gives the counts 1
    // and 2.
    user->DropUnitState();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(QV2UserTest, SavingWritesOnlyChangedSetsIntoTheUsersFolderAndReadsBack)
{
    Write("factory", "Editor.xml", AppSetFile("Factory"));
    Write("factory", "Mixer.xml", AppSetFile("Mixer"));
    const auto user = MakeUser();
    user->LoadAndApplyAppSet(App(u"Editor"), CQV2User::kAllSurfaces, 0);
    user->LoadAndApplyAppSet(App(u"Mixer"), CQV2User::kAllSurfaces, 0);
    // Loading from the factory folder marks nothing as changed, so merely using an application
    // leads to no save.
    EXPECT_FALSE(user->HasUnsavedChanges());
    const auto editor = user->FindLoadedAppSet(u"Editor");
    // The new name is marked as a change by the explicit call that follows, since
    // HasUnsavedChanges and the save go by that mark.
    editor->GetSection(kSoftKeyType)->SetName(u"Edited");
    editor->MarkModified();
    EXPECT_TRUE(user->HasUnsavedChanges());

    user->SaveModifiedAppSets();

    EXPECT_FALSE(user->HasUnsavedChanges());
    // Once saved, the set counts as the user's own, although it was read from the factory folder.
    EXPECT_FALSE(editor->IsFromFactory());
    EXPECT_FALSE(fs::exists(fs::path(Folder("user")) / "Mixer.xml")) << "an unchanged set is not written";
    const auto read = CQVAppSet::LoadAppSet(u"Editor", (fs::path(Folder("user")) / "Editor.xml").string(), false);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetSection(kSoftKeyType)->GetName(), u"Edited");
    ASSERT_EQ(read->GetSection(kSoftKeyType)->GetBankCount(), 1u);
    // Goes down to a single key, since a save that kept section names but lost banks, entries or
    // command sets would pass the checks above.
    const auto entry = read->GetSection(kSoftKeyType)->GetBank(0)->GetEntry(0, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetName(), u"SoftKey1");
    EXPECT_EQ(entry->GetCommandSetCount(), 1);
}

// A set that cannot be written (its folder cannot be made: a file stands
// there) keeps its changes marked, to be offered again.
TEST_F(QV2UserTest, AtExitEachModifiedSetIsOfferedForSavingAndOnlySaveWrites)
{
    struct Case {
        const char* what;
        std::vector<std::u16string> modified;  // of the loaded Editor, Mixer, Player
        // Zero is the position of the first button, "Don't Save"; it is what the fake alert
        // returns.
        int answer;
        std::vector<std::string> written;
    };
    const Case cases[] = {
        {"Save writes and clears the mark", {u"Mixer"}, CQV2User::kSaveAnswer, {"Mixer.xml"}},
        {"Don't Save writes nothing", {u"Mixer"}, 0, {}},
        {"two modified sets, two questions",
         {u"Editor", u"Player"},
         CQV2User::kSaveAnswer,
         {"Editor.xml", "Player.xml"}},
        {"nothing modified, nothing asked", {}, CQV2User::kSaveAnswer, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without files the three applications get empty sets, and the user's folder does not
        // exist until a save makes it.
        fs::remove_all(temp_.Path());
        std::vector<std::string> asked;
        CQV2User::Environment environment = Recording();
        environment.alert = [&](const std::string& title, const std::string& message,
                                const std::array<std::string, 3>& buttons) {
            // Joins title, message and the three buttons into one string, so a single comparison
            // covers the whole question. The middle button is empty, which gives the double bar in
            // "Don't Save||Save".
            asked.push_back(title + "|" + message + "|" + buttons[0] + "|" + buttons[1] + "|" + buttons[2]);
            return c.answer;
        };
        const auto user = std::make_unique<CQV2User>(
            CQV2User::Folders{Folder("user"), Folder("dynamic"), Folder("factory")}, std::move(environment));
        for (const char16_t* name : {u"Editor", u"Mixer", u"Player"})
            user->LoadAndApplyAppSet(App(name), CQV2User::kAllSurfaces, 0);
        for (const auto& name : c.modified)
            user->FindLoadedAppSet(name)->MarkModified();

        user->PromptSaveChanges();

        std::vector<std::string> expected;
        for (const auto& name : c.modified)
            expected.push_back("Save soft key changes?|Do you want to save the changes you made to the soft keys for " +
                               KyNarrowString(name) + "?|Don't Save||Save");
        // Compares the order too: with Editor and Player modified, Editor is asked about first,
        // and Mixer between them is passed over.
        EXPECT_EQ(asked, expected);
        std::vector<std::string> written;
        // When nothing was saved the folder is missing, and a directory iterator on a missing
        // folder would throw.
        if (fs::exists(Folder("user")))
            for (const auto& file : fs::directory_iterator(Folder("user")))
                written.push_back(file.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted before they are
        // compared.
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, c.written);
        for (const auto& name : c.modified)
            EXPECT_EQ(user->FindLoadedAppSet(name)->IsModified(), c.answer != CQV2User::kSaveAnswer);
    }
}

TEST_F(QV2UserTest, ASetThatCannotBeWrittenStaysModified)
{
    // A regular file with the folder's name makes creating the folder fail, and with it the save.
    std::ofstream(temp_.Path() / "user") << "a file where the folder should be";
    const auto user = MakeUser();
    user->LoadAndApplyAppSet(focused_, CQV2User::kAllSurfaces, 0);
    user->FindLoadedAppSet(u"Editor")->MarkModified();

    user->SaveModifiedAppSets();

    EXPECT_TRUE(user->HasUnsavedChanges());
    // The file in the way is neither deleted nor replaced by a folder.
    EXPECT_TRUE(fs::is_regular_file(temp_.Path() / "user"));
}

TEST_F(QV2UserTest, ANameFromTheNetworkNeverLeadsOutOfTheFolders)
{
    // A file one level above the user's folder, named as the hostile
    // application name would reach it.
    Write("", "victim.xml", AppSetFile("Outside"));
    Write("factory", "Default.xml", AppSetFile("Default"));
    // Joined to the user's folder unchanged, the first name would reach victim.xml one level up,
    // the second does so where the backslash is a separator, and the third goes down into "sub"
    // before climbing out.
    for (const char16_t* hostile : {u"../victim", u"..\\victim", u"sub/../../victim"}) {
        const std::u16string name = hostile;
        // Set before the calls below because the restore takes no name: it works on whatever
        // application the environment reports as focused.
        focused_ = App(name);
        const auto user = MakeUser();
        const std::string path = user->BuildAppSetPath(name, CQV2User::Folder::UserSets);
        // The built path must lie directly in the user's folder, so a name may not lead into a
        // subfolder either.
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(Folder("user"))) << path;

        user->LoadAndApplyAppSet(user->FocusedAppInfo(), CQV2User::kAllSurfaces, 0);
        EXPECT_EQ(keys_->Shown(), u"Default") << "the file outside is not read";
        // No user file exists under the adjusted name, so there is nothing to delete and the
        // restore reports false.
        EXPECT_FALSE(user->RevertFocusedAppSet());
        EXPECT_TRUE(fs::exists(temp_.Path() / "victim.xml")) << "the file outside is not deleted";
    }
}

// The node manager attaches an application's command set from the file the
// manager reads and writes, whatever the name holds.
TEST_F(QV2UserTest, TheNodeManagerAndTheManagerNameOneFileForAnApplication)
{
    const auto user = MakeUser();
    // Both sides get the same user folder, so any difference between the paths would come from how
    // they turn a name into a file name.
    const CKyNodeManager nodes(CNodeManagerSettings{{}, Folder("user"), nullptr});
    for (const char16_t* name : {u"Editor", u"a/b", u"a\\b", u"..", u"line\nbreak"}) {
        const std::string path = user->BuildAppSetPath(name, CQV2User::Folder::UserSets);
        EXPECT_EQ(nodes.AppsetPath(App(name)), path) << KyNarrowString(name);
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(Folder("user"))) << path;
    }
    // Pins down the result itself, since the comparison above would also hold if both sides
    // changed the name in the same wrong way: the slash becomes an underscore, so "a/b" gives
    // "a_b.xml".
    EXPECT_EQ(fs::path(user->BuildAppSetPath(u"a/b", CQV2User::Folder::UserSets)).filename(), "a_b.xml");
}

}  // namespace
