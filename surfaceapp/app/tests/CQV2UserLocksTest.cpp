// The command-set manager beside the surface lock table: a section locked
// to one application keeps that application's set while another one gets
// the focus, and gets it back when the units were composed anew.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/KyText.h"
#include "platform/tests/KyTempFolder.h"
#include "platform/tests/ScopedEnvironment.h"
#include "surfaceapp/app/CQV2User.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CSurfaceLockTable.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kWheelGroup = 1;  // the transport wheel's section, index 1
// The same 12 is the Section ID that WheelSetFile writes. The number has to agree on both sides,
// or the file's section would not land on the model's wheel section.
constexpr int32_t kWheelType = 12;

// The application's side of the lock table: the focus the test sets.
class FocusHost : public CSurfaceLockHost {
public:
    // Hands out whatever Focus stored last, so the application a lock sees follows the test's own
    // focus changes.
    void GetFocusedAppInfo(CAppInfo& app) override { app = focused; }
    std::string GetBoundInstanceID() override { return "RAZEV_Workstation ws1"; }
    std::string GetFocusedNodeName() override { return KyNarrowString(focused.application); }
    bool SectionHasUnit(int32_t) override { return true; }
    void LoadCommandSet(const CAppInfo&) override {}
    CAppInfo focused;
};

// The application's name serves as the section's name, so Wheel can tell from the model whose set
// the section holds.
std::string WheelSetFile(const std::string& name)
{
    return "<AppSet><ControlBindings><Section ID=\"12\" NAME=\"" + name +
           "\"><Bank ID=\"0\"/></Section></ControlBindings></AppSet>";
}

class QV2UserLocksTest : public ::testing::Test {
protected:
    // Each section gets its own index as its surface group, so that 1 means the same section to
    // the lock table and to GetSection. The lock table is shared by the whole process and is reset
    // here and in the destructor, so no lock passes from one test to the next.
    QV2UserLocksTest()
    {
        for (int32_t index = 0; index < CSurfaceLockTable::kGroupCount; ++index)
            model_.GetSection(index)->SetSurfaceGroup(index);
        CQV2Surface::SetCurrent(&model_);
        CSurfaceLockTable::SetHost(host_);
        CSurfaceLockTable::Get().ResetForTest();
        fs::create_directories(temp_.Path() / "user");
        // Each stream is a temporary that closes at the end of the statement, so the files are
        // complete before a test loads them.
        for (const char* name : {"Editor", "Mixer"})
            std::ofstream(temp_.Path() / "user" / (std::string(name) + ".xml")) << WheelSetFile(name);
    }
    // The node manager goes first, while the host and the surface are still registered. Both
    // registrations are then cleared, because the surface is a member that is destroyed right
    // after this body.
    ~QV2UserLocksTest() override
    {
        fixture_.DestroyManager();
        CSurfaceLockTable::Get().ResetForTest();
        CSurfaceLockTable::SetHost(nullptr);
        CQV2Surface::SetCurrent(nullptr);
    }
    // The node assignment and the lock host must name the same application; changing just one
    // would leave the two sides with different ideas of the focus.
    void Focus(const CAppInfo& app)
    {
        fixture_.Assign(app, std::make_shared<NodeTest::AppNodeState>());
        host_->focused = app;
    }
    // On the worker, as the focus handling does.
    void Load(const CAppInfo& app)
    {
        fixture_.OnWorker([&] { user_.LoadAndApplyAppSet(app, CQV2User::kAllSurfaces, 0); });
    }
    // Reads the section under the global lock and returns the name as a string of its own, so the
    // result stays valid after the lock is released.
    std::u16string Wheel()
    {
        KyScopedLock held(KyGlobalAppLock());
        const auto section = model_.GetSection(kWheelGroup)->GetAppSetSection();
        return section ? section->GetName() : u"(none)";
    }

    // The members below depend on this order: the environment variable and the set folder are
    // built from the temporary path, and the variable is in place before the node manager is
    // constructed.
    KyTempFolder temp_{"qv2user-locks-"};
    ScopedEnvironment settings_{"DODOREZE_HOME", temp_.Path().c_str()};
    NodeTest::ManagerFixture fixture_{CNodeManagerSettings{{}, "", nullptr}};
    CQV2Surface model_;
    std::shared_ptr<FocusHost> host_ = std::make_shared<FocusHost>();
    CQV2User user_{{(temp_.Path() / "user").string(), {}, {}}, CQV2User::Environment{}};
    const CAppInfo editor_ = NodeTest::App("ws1", u"Editor", 10, u"e-1");
    const CAppInfo mixer_ = NodeTest::App("ws1", u"Mixer", 11, u"m-1");
};

TEST_F(QV2UserLocksTest, ALockedSectionKeepsItsApplicationsSetAndGetsItBackAfterAComposition)
{
    ASSERT_EQ(model_.GetSection(kWheelGroup)->GetSectionType(), kWheelType);
    Focus(editor_);
    Load(editor_);
    ASSERT_EQ(Wheel(), u"Editor");
    // Starts at -1 so that a lock call that did not run cannot pass for the expected result 0.
    int32_t locked = -1;
    fixture_.OnWorker([&] { locked = CSurfaceLockTable::Get().Lock(kWheelGroup, 0); });
    ASSERT_EQ(locked, 0);

    Focus(mixer_);
    Load(mixer_);
    EXPECT_EQ(Wheel(), u"Editor") << "the locked section keeps its application's set";
    // The focus change did take effect: Mixer's set is the current one although the wheel still
    // shows Editor's.
    EXPECT_EQ(user_.GetCurrentAppSet(), user_.FindLoadedAppSet(u"Mixer"));

    // The composition rebuilt the section: it holds no set until the re-apply.
    {
        // The lock covers just this change and is released before the worker is asked to re-apply.
        KyScopedLock held(KyGlobalAppLock());
        model_.GetSection(kWheelGroup)->SetAppSetSection(nullptr, 0);
    }
    fixture_.OnWorker([&] { user_.ReapplyAppSets(); });
    EXPECT_EQ(Wheel(), u"Editor");
    EXPECT_EQ(user_.GetCurrentAppSet(), user_.FindLoadedAppSet(u"Mixer")) << "the current set stays the focused one";
}

TEST_F(QV2UserLocksTest, WithFlag16ALockedSectionTakesOnlyTheSetOfItsLocksApplication)
{
    Focus(editor_);
    Load(editor_);
    int32_t locked = -1;
    fixture_.OnWorker([&] { locked = CSurfaceLockTable::Get().Lock(kWheelGroup, 0); });
    ASSERT_EQ(locked, 0);
    Focus(mixer_);
    Load(mixer_);
    const auto editor = user_.FindLoadedAppSet(u"Editor");
    const auto mixer = user_.FindLoadedAppSet(u"Mixer");
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(mixer, nullptr);
    {
        // The section is emptied first, so whatever Wheel shows afterwards comes from the
        // ApplyAppSet calls below and not from the earlier load.
        KyScopedLock held(KyGlobalAppLock());
        model_.GetSection(kWheelGroup)->SetAppSetSection(nullptr, 0);
    }

    // Mixer has the focus and its set is the current one, yet with this flag the locked section
    // refuses it; Editor's set, applied the same way, is accepted because the lock was taken for
    // Editor.
    fixture_.OnWorker([&] { user_.ApplyAppSet(mixer, CQV2User::kAllSurfaces, CQV2User::kLockedWhenNamed); });
    EXPECT_EQ(Wheel(), u"(none)") << "the lock names another application";
    fixture_.OnWorker([&] { user_.ApplyAppSet(editor, CQV2User::kAllSurfaces, CQV2User::kLockedWhenNamed); });
    EXPECT_EQ(Wheel(), u"Editor");
}

}  // namespace
