// A page's setting written and saved at once into "Deravu.cfg", and a save
// that cannot be written reported as failed, not as done.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/settings/presenters/src/CTabSettings.h"

namespace {

std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TabSettingsTest, AWriteIsInTheFileAtOnce)
{
    KyTempFolder home("tab-settings-");
    ASSERT_EQ(CDeravuSettings::InstanceIn(home.Path().string()), 0);
    EXPECT_TRUE(CTabSettings::ReadBool(CDeravuSettings::kAutoGrabSurfaces));
    ASSERT_TRUE(CTabSettings::WriteBool(CDeravuSettings::kAutoGrabSurfaces, false));
    EXPECT_NE(FileText(home.Path() / "Deravu.cfg").find("<AutoGrabSurfaces>0</AutoGrabSurfaces>"), std::string::npos);
    EXPECT_FALSE(CTabSettings::ReadBool(CDeravuSettings::kAutoGrabSurfaces));
    // Outside the table nothing is written.
    EXPECT_FALSE(CTabSettings::WriteBool(CDeravuSettings::kEntryCount, true));
    CDeravuSettings::Release();
}

TEST(TabSettingsTest, AFailedSaveIsReportedAndWithoutSettingsNothingIsWritten)
{
    EXPECT_FALSE(CTabSettings::WriteBool(CDeravuSettings::kAutoGrabSurfaces, false));
    KyTempFolder home("tab-settings-");
    ASSERT_EQ(CDeravuSettings::InstanceIn(home.Path().string()), 0);
    // A folder where the file should be: no one can write it, root neither.
    std::filesystem::remove(home.Path() / "Deravu.cfg");
    ASSERT_TRUE(std::filesystem::create_directory(home.Path() / "Deravu.cfg"));
    EXPECT_FALSE(CTabSettings::WriteBool(CDeravuSettings::kAutoGrabSurfaces, false));
    CDeravuSettings::Release();
}

}  // namespace
