// The configuration document the manager starts and stops: the settings of
// "Deravu.cfg" in the configuration folder, readable by the network service
// while the document lives and saved by the document's Save.
#include <fstream>
#include <sstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/app/CServiceApplication.h"
#include "surfaceapp/app/CSettingsDocument.h"
#include "surfaceapp/config/CDeravuSettings.h"

namespace {

TEST(SettingsDocumentTest, ServiceReadsTheFileAndSaveWritesItBack)
{
    KyTestSettingsHome home;
    const std::string path = home.Folder() + "/Deravu.cfg";
    std::ofstream(path) << "<Deravu><Modules><WrapAroundBanking>1</WrapAroundBanking></Modules></Deravu>";
    CServiceApplication application;
    {
        CSettingsDocument document;
        ASSERT_EQ(document.Load(), 0);
        bool wrap = false;
        ASSERT_TRUE(application.ReadSetting(44, wrap));
        EXPECT_TRUE(wrap);
        ASSERT_TRUE(CDeravuSettings::Current()->SetBool(5, true));
        ASSERT_EQ(document.Save(), 0);
    }
    // The document took the settings with it.
    bool value = false;
    EXPECT_EQ(CDeravuSettings::Current(), nullptr);
    EXPECT_FALSE(application.ReadSetting(44, value));
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    EXPECT_THAT(text.str(), ::testing::HasSubstr("<WrapAroundBanking>1</WrapAroundBanking>"));
    EXPECT_THAT(text.str(), ::testing::HasSubstr("<SelectViaTouch>1</SelectViaTouch>"));
}

}  // namespace
