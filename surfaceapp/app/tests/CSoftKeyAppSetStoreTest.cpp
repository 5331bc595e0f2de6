// The soft-key bank model over the store the application publishes: the
// command-set manager's current set, read from and saved to real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/app/CQV2User.h"
#include "surfaceapp/app/src/CSoftKeyAppSetStoreOfUser.h"
#include "surfaceapp/units/base/CSoftKeyOneAppSetBankMgr.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty text, so the searches in it fail instead of the
// reading.
std::string FileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SoftKeyAppSetStoreTest : public ::testing::Test {
protected:
    SoftKeyAppSetStoreTest()
    {
        fs::create_directories(temp_.Path() / "user");
        std::ofstream(temp_.Path() / "user" / "Editor.xml")
            << "<AppSet><AppSetWide><AppName>Editor</AppName></AppSetWide><ControlBindings>"
               "<Section ID=\"1\" NAME=\"Keys\"><Bank ID=\"0\" SIZE=\"1\"><NormalKeys>"
               "<Control ID=\"SoftKey1\" TYPE=\"SmartSwitch\"><Label NAME=\"Play\" ICON=\"play.png\"/>"
               "<CommandSet SUBTYPE=\"OneShot\"/></Control>"
               "</NormalKeys></Bank></Section></ControlBindings></AppSet>";
        // The focused application is fixed to "Editor", the name the file written above carries,
        // so applying the focused application's set loads that file.
        CQV2User::Environment environment;
        environment.focusedApplication = [] {
            CAppInfo app;
            app.hostName = "ws1";
            app.application = u"Editor";
            return app;
        };
        CQV2UserList::SetCurrent(std::make_unique<CQV2User>(
            CQV2User::Folders{(temp_.Path() / "user").string(), (temp_.Path() / "dynamic").string(),
                              (temp_.Path() / "factory").string()},
            std::move(environment)));
        // Published once the manager is current, since the store answers from the current manager.
        CSoftKeyAppSetStore::Publish(MakeSoftKeyAppSetStore());
    }
    // Undoes the setup in reverse: the store is withdrawn before the manager it reads from goes.
    // The folder is a member and so outlasts both.
    ~SoftKeyAppSetStoreTest() override
    {
        CSoftKeyAppSetStore::Publish(nullptr);
        CQV2UserList::Clear();
    }

    KyTempFolder temp_{"softkeystore-"};
};

TEST_F(SoftKeyAppSetStoreTest, TheBankModelEditsAndSavesTheManagersCurrentSet)
{
    CSoftKeyOneAppSetBankMgr bank(1, 12);
    EXPECT_FALSE(bank.LoadSection(1, 0)) << "no set is current yet";
    // Makes the set current; until then LoadSection has nothing to read and returns false.
    CQV2UserList::Current()->LoadAndApplyAppSet(CQV2UserList::Current()->FocusedAppInfo(), CQV2User::kAllSurfaces, 0);
    ASSERT_TRUE(bank.LoadSection(1, 0));
    EXPECT_EQ(bank.GetCurrentAppSet(), CQV2UserList::Current()->GetCurrentAppSet());
    EXPECT_EQ(bank.GetKeyText(0), u"Play");
    const std::string icon = bank.GetKeyIconPath(0);
    EXPECT_EQ(icon, CQV2User::GetIconFolder() + "/play.png");
    EXPECT_NE(icon.find("/res/images/icons/"), std::string::npos) << icon;

    bank.SetKeyText(0, std::string("Stop"));
    bank.SetKeyColor(0, 0xFF102030u);
    // The edits reach the manager's own set, not a copy in the bank, so the manager reports them
    // as unsaved until the bank saves.
    EXPECT_TRUE(CQV2UserList::Current()->HasUnsavedChanges());
    EXPECT_TRUE(bank.SaveCurrentAppSet());
    const std::string saved = FileText(temp_.Path() / "user" / "Editor.xml");
    EXPECT_NE(saved.find("NAME=\"Stop\""), std::string::npos) << saved;
    // The saved colour keeps alpha first and swaps the outer two of the other bytes: 0xFF102030 is
    // written as ff302010.
    EXPECT_NE(saved.find("COLOR=\"ff302010\""), std::string::npos) << saved;
    EXPECT_FALSE(CQV2UserList::Current()->HasUnsavedChanges());

    // The bank outlives the manager here, so its calls must cope with a store that has no set to
    // give.
    CQV2UserList::Clear();
    EXPECT_EQ(bank.GetCurrentAppSet(), nullptr) << "the store answers nothing without manager";
    EXPECT_FALSE(bank.ReloadFromAppSet());
}

}  // namespace
