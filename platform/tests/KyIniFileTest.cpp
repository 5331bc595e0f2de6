#include "platform/KyIniFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/KyProgramFolder.h"
#include "platform/KyText.h"

namespace {

constexpr const char* kTolvar =
    "\xEF\xBB\xBF; multicast overrides\r\n"
    "[General]\r\n"
    "RazevMeters=10.0.0.1\r\n"
    "\r\n"
    "  [ multicast ]  \r\n"
    "# another comment\r\n"
    ";RazevControls=commented\r\n"
    "RazevMeters = 224.5.5.5 \r\n"
    "razevmetersport=\"5000\"\r\n"
    "Quoted='x y'\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    "Equals=a=b\r\n"
    "RazevMeters=second\r\n"
    "[Other]\r\n"
    "RazevControls=224.9.9.9\r\n";

TEST(KyFindIniValue, Lookups)
{
    struct Case {
        const char* section;
        const char* key;
        bool found;
        const char* value;
    } const cases[] = {
        {"Multicast", "RazevMeters", true, "224.5.5.5"},
        {"MULTICAST", "RazevMetersPort", true, "5000"},
        {"Multicast", "Quoted", true, "x y"},
        {"Multicast", "Empty", true, ""},
        {"Multicast", "Equals", true, "a=b"},
        {"Multicast", "NoEquals", false, "default"},
        {"Multicast", "RazevControls", false, "default"},
        {"General", "RazevMeters", true, "10.0.0.1"},
        {"Other", "RazevControls", true, "224.9.9.9"},
        {"Missing", "RazevMeters", false, "default"},
    };
    for (const Case& c : cases) {
        std::string value = "default";
        EXPECT_EQ(KyFindIniValue(kTolvar, c.section, c.key, value), c.found) << c.section << "/" << c.key;
        EXPECT_EQ(value, c.value) << c.section << "/" << c.key;
    }
    std::string value = "default";
    EXPECT_FALSE(KyFindIniValue("", "Multicast", "RazevMeters", value));
    EXPECT_FALSE(KyFindIniValue("[Multicast", "Multicast", "RazevMeters", value));
    EXPECT_EQ(value, "default");
}

// An INI file of a name of its own in the program's folder, removed afterwards.
class ProgramFolderFile {
public:
    explicit ProgramFolderFile(const std::string& text)
        : name_("KyIniTest" + std::to_string(::getpid()) + ".ini"), path_(KyGetProgramFolderPath() + name_)
    {
        std::ofstream(path_, std::ios::binary) << text;
    }
    ~ProgramFolderFile() { std::filesystem::remove(path_); }
    const std::string& Name() const { return name_; }

private:
    std::string name_;
    std::string path_;
};

TEST(KyReadIniString, ReadsBesideTheProgram)
{
    ProgramFolderFile file(std::string(kTolvar) + "[Long]\nValue=" + std::string(126, 'x') + "\xC3\xA9\n");
    EXPECT_TRUE(KyFileExistsInProgramFolder(KyWideString(file.Name())));

    struct Case {
        const char* section;
        const char* key;
        std::string expected;
    } const cases[] = {
        {"Multicast", "RazevMeters", "224.5.5.5"},
        {"Multicast", "Missing", "default"},
        {"Multicast", "Empty", ""},
        // 127 bytes at most, and never half of a character.
        {"Long", "Value", std::string(126, 'x')},
    };
    for (const Case& c : cases) {
        std::string value = "default";
        KyReadIniString(file.Name(), c.section, c.key, value);
        EXPECT_EQ(value, c.expected) << c.section << "/" << c.key;
    }
}

TEST(KyReadIniString, MissingFileKeepsTheDefault)
{
    EXPECT_FALSE(KyFileExistsInProgramFolder(u"NoSuchFile.ini"));
    std::string value = "224.1.239.43";
    KyReadIniString("NoSuchFile.ini", "Multicast", "RazevMeters", value);
    EXPECT_EQ(value, "224.1.239.43");
    std::string longDefault(200, 'd');
    KyReadIniString("NoSuchFile.ini", "Multicast", "RazevMeters", longDefault);
    EXPECT_EQ(longDefault, std::string(127, 'd'));
}

TEST(KyProgramFolder, IsTheExecutablesFolder)
{
    const std::string folder = KyGetProgramFolderPath();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(folder, executable.substr(0, executable.rfind('/') + 1));
    EXPECT_TRUE(std::filesystem::exists(folder + "ky_platform_tests"));
    // Linked statically into the test program, the module is the program.
    EXPECT_EQ(KyGetModuleFolderPath(), folder);
    EXPECT_EQ(KyGetProgramFolder(), KyWideString(folder));
    EXPECT_TRUE(KyFileExists(KyGetProgramFolder()));
    EXPECT_TRUE(KyFileExistsInProgramFolder(u"ky_platform_tests"));
    EXPECT_FALSE(KyFileExists(u""));
    EXPECT_EQ(KyFolderOfPath("C:\\Dodoreze\\Deravu.exe"), "C:\\Dodoreze\\");
    EXPECT_EQ(KyFolderOfPath("Deravu"), "");
}

}  // namespace
