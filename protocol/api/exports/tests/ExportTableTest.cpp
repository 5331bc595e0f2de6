// The shared library against its export table: it exports exactly the
// table's names, second names are the same function as their first, the
// shared bodies behave as one, and the public header gives C and C++ the
// library's own record layout.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PublicHeaderLayout.h"
#include "platform/KyStringBuffer.h"

namespace {

std::vector<std::string> ReadLines(const char* path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// The names `nm -D --defined-only` lists for the library.
std::set<std::string> DefinedDynamicSymbols()
{
    const std::string command = std::string("nm -D --defined-only ") + RAZEV2_LIBRARY_PATH;
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::set<std::string> names;
    if (pipe == nullptr)
        return names;
    char line[512];
    while (fgets(line, sizeof(line), pipe) != nullptr) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string w; fields >> w;)
            words.push_back(w);
        if (!words.empty())
            names.insert(words.back());
    }
    EXPECT_EQ(pclose(pipe), 0) << command;
    return names;
}

class LoadedLibrary {
public:
    LoadedLibrary() : handle_(dlopen(RAZEV2_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedLibrary()
    {
        // Kept loaded: the library's threads and statics live as long as the process.
    }
    void* Find(const std::string& name) const { return handle_ ? dlsym(handle_, name.c_str()) : nullptr; }
    bool Loaded() const { return handle_ != nullptr; }

private:
    void* handle_;
};

TEST(ExportTableTest, LibraryExportsExactlyTheTable)
{
    const std::vector<std::string> table = ReadLines(RAZEV2_NAMES_PATH);
    ASSERT_FALSE(table.empty());
    const std::set<std::string> expected(table.begin(), table.end());
    EXPECT_EQ(expected.size(), table.size()) << "a name stands twice in the table";
    const std::set<std::string> exported = DefinedDynamicSymbols();
    for (const std::string& name : expected)
        EXPECT_TRUE(exported.count(name)) << name << " is in the table but not exported";
    for (const std::string& name : exported)
        EXPECT_TRUE(expected.count(name)) << name << " is exported but not in the table";
}

TEST(ExportTableTest, SecondNamesAreTheSameFunction)
{
    LoadedLibrary library;
    ASSERT_TRUE(library.Loaded()) << dlerror();
    std::map<void*, std::string> functionAt;
    const std::string functionsPath =
        std::string(RAZEV2_NAMES_PATH).replace(std::string(RAZEV2_NAMES_PATH).rfind(".names"), 6, ".functions");
    const std::vector<std::string> functions = ReadLines(functionsPath.c_str());
    ASSERT_FALSE(functions.empty());
    for (const std::string& line : functions) {
        std::istringstream words(line);
        std::string function, name;
        words >> function;
        void* address = nullptr;
        while (words >> name) {
            void* found = library.Find(name);
            ASSERT_NE(found, nullptr) << name;
            if (address == nullptr)
                address = found;
            EXPECT_EQ(found, address) << name << " is not the function " << function;
        }
        const auto [it, fresh] = functionAt.emplace(address, function);
        EXPECT_TRUE(fresh) << function << " and " << it->second << " are one function";
    }
}

TEST(ExportTableTest, NotProvidedAnswersFiveAndTouchesNothing)
{
    LoadedLibrary library;
    ASSERT_TRUE(library.Loaded()) << dlerror();
    using GetBitmapAt = int32_t (*)(void*, uint32_t, void**);
    auto getBitmapAt = reinterpret_cast<GetBitmapAt>(library.Find("KyBitmapTableGetBitmapAt"));
    ASSERT_NE(getBitmapAt, nullptr);
    int marker = 0;
    void* bitmap = &marker;
    EXPECT_EQ(getBitmapAt(nullptr, 3, &bitmap), 5);
    EXPECT_EQ(bitmap, &marker);
}

TEST(ExportTableTest, CommonCommandAnswersZeroAndTouchesNothing)
{
    LoadedLibrary library;
    ASSERT_TRUE(library.Loaded()) << dlerror();
    using Command = int32_t (*)(void*, uint32_t, uint32_t, uint32_t, uint32_t*, void*, void*);
    for (const char* name : {"KyCommonKyCommonCommand", "KyCommonKyCommonCommandV21"}) {
        auto command = reinterpret_cast<Command>(library.Find(name));
        ASSERT_NE(command, nullptr) << name;
        uint32_t out = 77;
        EXPECT_EQ(command(nullptr, 1000, 1, 2, &out, nullptr, nullptr), 0) << name;
        EXPECT_EQ(out, 77u) << name;
    }
}

TEST(ExportTableTest, DestructorOfNullDoesNothing)
{
    LoadedLibrary library;
    ASSERT_TRUE(library.Loaded()) << dlerror();
    auto destroy = reinterpret_cast<void (*)(void*)>(library.Find("KyBitmapTableDestructor"));
    ASSERT_NE(destroy, nullptr);
    destroy(nullptr);
}

TEST(ExportTableTest, PublicRecordsHaveTheLibraryLayoutInCAndCxx)
{
    RazevPublicLayout c{}, cxx{};
    RazevPublicLayoutC(&c);
    RazevPublicLayoutCxx(&cxx);
    const RazevPublicLayout library{sizeof(KyStringBuffer),
                                    offsetof(KyStringBufferHeader, data),
                                    offsetof(KyStringBufferHeader, size),
                                    offsetof(KyStringBufferHeader, allocate),
                                    offsetof(KyStringBufferHeader, reallocate),
                                    offsetof(KyStringBufferHeader, free),
                                    offsetof(KyStringBuffer, owner),
                                    96,
                                    8};
    for (const RazevPublicLayout* seen : {&c, &cxx}) {
        EXPECT_EQ(seen->stringSize, library.stringSize);
        EXPECT_EQ(seen->stringData, library.stringData);
        EXPECT_EQ(seen->stringLength, library.stringLength);
        EXPECT_EQ(seen->stringAllocate, library.stringAllocate);
        EXPECT_EQ(seen->stringReallocate, library.stringReallocate);
        EXPECT_EQ(seen->stringFree, library.stringFree);
        EXPECT_EQ(seen->stringHeader, library.stringHeader);
        EXPECT_EQ(seen->argSize, library.argSize);
        EXPECT_EQ(seen->argSlots, library.argSlots);
    }
}

}  // namespace
