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
    // The generated file named to Generate, empty when there is none.
    std::string output;
};

// Runs the generator over the given family texts in a fresh folder.
Outcome Generate(const std::vector<std::string>& families, const std::string& output = {})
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
    std::string text;
    if (!output.empty()) {
        std::ifstream generated(folder / "out" / output);
        text.assign(std::istreambuf_iterator<char>(generated), std::istreambuf_iterator<char>());
    }
    fs::remove_all(folder);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, errors, text};
}

void ExpectOutputHas(const Outcome& outcome, const std::string& text)
{
    EXPECT_NE(outcome.output.find(text), std::string::npos) << "expected:\n" << text << "\nin:\n" << outcome.output;
}

TEST(ExportGeneratorTest, AGoodTableGenerates)
{
    const Outcome outcome = Generate({kGoodRow});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
}

// A wrapper method is declared as its generated body is defined: the
// parameters by their forms, static, virtual and override from the row, and
// every method of a class in one macro whose last declaration leaves its
// semicolon to the class.
TEST(ExportGeneratorTest, WrapperMethodsAreDeclaredFromTheirRows)
{
    const char family[] = R"rows(
export KyThingName
    result  tERR
    args    self KyCommonLegacy thing, textout name
    shape   call
    target  thing.Name(name)
    log     none
    client  status
    wrapper KyThing::GetName virtual

export KyThingStyle
    result  tERR
    args    self KyCommonLegacy thing, in int32_t style, out int32_t previous, in void* other
    shape   call
    target  thing.Style(style, previous, other)
    log     none
    client  status
    wrapper KyThing::SetStyle style=as:tStyle previous=local:tStyle other=KyThing&
    wrapper KyOther::SetStyle override previous=drop other=KyThing*

export KyThingCount
    result  uint32_t
    args    self KyCommonLegacy thing, text key
    shape   call
    target  thing.Count(key)
    log     none
    client  zero
    wrapper KyThing::Count static
)rows";
    const Outcome outcome = Generate({family}, "client/RazevWrapperMethods.h");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
    ExpectOutputHas(outcome,
                    "#define RAZEV_WRAPPER_METHODS_KyThing \\\n"
                    "    virtual tERR GetName(tString& name); \\\n"
                    "    tERR SetStyle(tStyle style, tStyle& previous, KyThing& other); \\\n"
                    "    static uint32_t Count(void* razevObject, const tString& key)\n");
    ExpectOutputHas(outcome,
                    "#define RAZEV_WRAPPER_METHODS_KyOther \\\n"
                    "    tERR SetStyle(int32_t style, KyThing* other) override\n");
    ExpectOutputHas(outcome, "#define RAZEV_WRAPPER_METHODS(Class) RAZEV_WRAPPER_METHODS_##Class\n");
}

// A row with a declare column declares the method its target calls on self:
// the parameters as the body passes the arguments (ignored ones left out),
// a status as int32_t, the words of the column; rows that call the same
// method declare it once.
TEST(ExportGeneratorTest, CalledMethodsAreDeclaredFromTheirRows)
{
    const char family[] = R"rows(
export KyThingSet
    result  tERR
    args    self KyThingLegacy thing, text key, object KyOtherLegacy other, optional KyOtherLegacy maybe, out tKyString* list, textout name, ignored int32_t unused, in tERR status
    shape   call
    target  thing.Set(key, other, maybe, list, name, status)
    declare virtual
    log     none
    client  status

export KyThingSetV21
    result  tERR
    args    self KyThingLegacy thing, text key, object KyOtherLegacy other, optional KyOtherLegacy maybe, out tKyString* list, textout name, in tERR status
    shape   call
    target  thing.Set(key, other, maybe, list, name, status)
    declare virtual
    log     none
    client  status

export KyThingCount
    result  uint32_t
    args    self KyThingLegacy thing
    shape   call
    target  thing.Count()
    declare const override
    log     none
    client  zero

export KyThingUndeclared
    result  tERR
    args    self KyThingLegacy thing
    shape   call
    target  thing.Undeclared()
    log     none
    client  status
)rows";
    const Outcome outcome = Generate({family}, "protocol/api/exports/RazevLegacyMethods.h");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors;
    ExpectOutputHas(outcome,
                    "#define RAZEV_LEGACY_METHODS_KyThingLegacy \\\n"
                    "    virtual int32_t Set(const tString& key, KyOtherLegacy& other, KyOtherLegacy* maybe, "
                    "KyStringBuffer*& list, tString& name, int32_t status); \\\n"
                    "    uint32_t Count() const override\n");
    EXPECT_EQ(outcome.output.find("Undeclared"), std::string::npos) << outcome.output;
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
        {"a wrapper method that two rows declare alike",
         "export KyAgain\n    result tERR\n    args self KyCommonLegacy object, in uint32_t value\n"
         "    shape call\n    target object.Again(value)\n    log none\n    client status\n"
         "    wrapper KyThing::Set\n"
         "export KyOnceMore\n    result tERR\n    args self KyCommonLegacy object, in uint32_t other\n"
         "    shape call\n    target object.Again(other)\n    log none\n    client status\n"
         "    wrapper KyThing::Set\n",
         "KyThing::Set with these parameters is declared already"},
        {"a static virtual wrapper method",
         "export KyStaticVirtual\n    result tERR\n    args self KyCommonLegacy object\n    shape call\n"
         "    target object.F()\n    log none\n    client status\n    wrapper KyThing::F static virtual\n",
         "one of static, virtual and override at most"},
        {"a type name for an out argument",
         "export KyOutAs\n    result tERR\n    args self KyCommonLegacy object, out int32_t x\n    shape call\n"
         "    target object.F(x)\n    log none\n    client status\n    wrapper KyThing::F x=as:tX\n",
         "form 'as:tX' does not fit the out argument x"},
        {"a declared method of a target that is an expression",
         "export KyExpression\n    result tERR\n    args self KyCommonLegacy object, in uint32_t value\n"
         "    shape call\n    target object.F(value + 1)\n    declare\n    log none\n    client status\n",
         "declare needs a target that calls a method of the self argument"},
        {"a declared method whose arguments go in another order",
         "export KyOrder\n    result tERR\n    args self KyCommonLegacy object, in uint32_t a, in uint32_t b\n"
         "    shape call\n    target object.F(b, a)\n    declare\n    log none\n    client status\n",
         "declare needs a target that calls a method of the self argument"},
        {"a declared method both virtual and override",
         "export KyBoth\n    result tERR\n    args self KyCommonLegacy object\n    shape call\n"
         "    target object.F()\n    declare virtual override\n    log none\n    client status\n",
         "declare is: declare [virtual|override] [const]"},
        {"a method two rows declare otherwise",
         "export KyPlain\n    result tERR\n    args self KyCommonLegacy object\n    shape call\n"
         "    target object.F()\n    declare\n    log none\n    client status\n"
         "export KyConst\n    result tERR\n    args self KyCommonLegacy object\n    shape call\n"
         "    target object.F()\n    declare const\n    log none\n    client status\n",
         "KyCommonLegacy::F is declared otherwise"},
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
