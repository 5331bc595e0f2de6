// The generator refuses a table it cannot turn into a sound interface, and
// says where: each case is one faulty row beside a good one.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char kGoodRow[] = R"row(export KyGood
    result  tERR
    args    self KyCommonLegacy object, in uint32_t key
    shape   call
    target  object.Good(key)
    log     "enum tERR __cdecl KyGood(unsigned int)" format "%s this = %x" tags 0 20 with object
    client  status
)row";

struct Outcome {
    int exitCode;
    std::string errors;
};

// Runs the generator over the given family texts in a fresh folder.
Outcome Generate(const std::vector<std::string>& families)
{
    const fs::path folder = fs::temp_directory_path() / ("export-generator-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::string command = RAZEV_PYTHON;
    for (const std::string& word : {std::string(RAZEV_EXPORTS_GENERATOR), (folder / "out").string()})
        command.append(" ").append(word);
    for (std::size_t i = 0; i < families.size(); ++i) {
        const fs::path table = folder / ("Family" + std::to_string(i) + ".exports");
        std::ofstream(table) << families[i];
        command.append(" ").append(table.string());
    }
    command.append(" 2>").append((folder / "errors").string());
    const int status = std::system(command.c_str());
    std::ifstream in(folder / "errors");
    std::string errors((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove_all(folder);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, errors};
}

TEST(ExportGeneratorTest, AGoodTableGenerates)
{
    const Outcome outcome = Generate({kGoodRow});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
}

TEST(ExportGeneratorTest, FaultyRowsAreRefusedWithTheirPlace)
{
    struct Case {
        const char* what;
        std::string row;
        const char* message;
    };
    const Case cases[] = {
        {"a name given twice",
         "export KyGood\n    result void\n    shape call\n    target f()\n    log none\n"
         "    client zero\n",
         "KyGood is named already"},
        {"a second name that repeats a first",
         "export KyOther\n    also KyGood\n    result void\n    shape call\n"
         "    target f()\n    log none\n    client zero\n",
         "KyGood is named already"},
        {"a column missing", "export KyNoClient\n    result tERR\n    shape call\n    target f()\n    log none\n",
         "KyNoClient has no client"},
        {"a call without target",
         "export KyNoTarget\n    result tERR\n    shape call\n    log none\n"
         "    client status\n",
         "shape call needs a target"},
        {"an unknown role",
         "export KyRole\n    result tERR\n    args inside int32_t x\n    shape call\n"
         "    target f(x)\n    log none\n    client status\n",
         "an argument is"},
        {"a log of no argument",
         "export KyLog\n    result tERR\n    args in int32_t x\n    shape call\n"
         "    target f(x)\n    log \"sig\" format \"%s %d\" tags 0 20 with y\n"
         "    client status\n",
         "the log names 'y'"},
        {"rule 45 on a pointer result",
         "export KyList\n    result void*\n    shape call\n    target f()\n"
         "    log none\n    client 45\n",
         "rule 45 belongs to status exports"},
        {"a not-provided export that reads an argument",
         "export KyUnprovided\n    result tERR\n    args in int32_t x\n    shape not-provided\n    log none\n"
         "    client status\n",
         "arguments are all 'ignored'"},
        {"a second name whose extra argument is read",
         "export KyExtra\n    also KyExtraV21 (in int32_t y)\n"
         "    result tERR\n    shape call\n    target f()\n"
         "    log none\n    client status\n",
         "further arguments are all 'ignored'"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Generate({kGoodRow, c.row});
        EXPECT_EQ(outcome.exitCode, 1) << c.what;
        EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << c.what << ": " << outcome.errors;
        EXPECT_NE(outcome.errors.find("Family1.exports:"), std::string::npos) << c.what << ": " << outcome.errors;
    }
}

}  // namespace
