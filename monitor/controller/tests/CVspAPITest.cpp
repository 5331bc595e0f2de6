// Binding the driver library by name: the real libAurvane.so, one found in
// the process already, one missing and one that lacks a function.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include "monitor/controller/CVspAPI.h"
#include "platform/tests/KyTempFolder.h"

namespace {

class CVspAPITest : public ::testing::Test {
protected:
    void SetUp() override { setenv("DODOREZE_HOME", home_.Path().c_str(), 1); }
    void TearDown() override { unsetenv("DODOREZE_HOME"); }
    // RTLD_NOLOAD finds the library only if it is in the process already, and a find adds a
    // reference. That reference is given back at once, or the check itself would keep the library
    // loaded.
    static bool Loaded(const char* path)
    {
        void* module = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
        if (module != nullptr)
            dlclose(module);
        return module != nullptr;
    }

private:
    KyTempFolder home_{"vsp-api-"};
};

TEST_F(CVspAPITest, BindingLoadsTheLibraryOpensItAndCallsThroughTheTable)
{
    // The closing check means something only if nothing else in the process holds the library at
    // the start.
    ASSERT_FALSE(Loaded(AURVANE_PATH));
    {
        CVspAPI api(AURVANE_PATH);
        ASSERT_EQ(api.Bind(), kVAIOk);
        EXPECT_TRUE(api.LoadedTheLibrary());
        ASSERT_EQ(api.VAISetDim(1, 1), kVAIOk);
        uint8_t dim = 0;
        ASSERT_EQ(api.VAIGetDim(1, &dim), kVAIOk);
        EXPECT_EQ(dim, 1);
        EXPECT_EQ(api.Bind(), kVAIOk) << "bound already";
        api.Unbind();
        EXPECT_FALSE(api.IsBound());
        EXPECT_EQ(api.VAISetDim, nullptr) << "no pointer into a library that may be gone";
    }
    EXPECT_FALSE(Loaded(AURVANE_PATH));
}

TEST_F(CVspAPITest, ALibraryInTheProcessAlreadyIsNotFreedByUnbinding)
{
    // This handle plays the host that loaded the library first. Unbinding must leave its reference
    // alone, so the library is still there until the dlclose below.
    void* host = dlopen(AURVANE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(host, nullptr) << dlerror();
    CVspAPI api(AURVANE_PATH);
    ASSERT_EQ(api.Bind(), kVAIOk);
    EXPECT_FALSE(api.LoadedTheLibrary());
    api.Unbind();
    EXPECT_TRUE(Loaded(AURVANE_PATH));
    dlclose(host);
}

TEST_F(CVspAPITest, AMissingLibraryGivesNineAndALackingOneGivesOne)
{
    CVspAPI missing("libNoSuchDriverHere.so");
    EXPECT_EQ(missing.Bind(), kVAILibraryMissing);
    EXPECT_FALSE(missing.IsBound());

    // One missing function makes Bind fail but leaves the pointers that were found in place.
    // IsBound is true all the same, so callers have to go by the result of Bind.
    CVspAPI lacking(AURVANE_LACKING_PATH);
    EXPECT_EQ(lacking.Bind(), kVAIOpenFailed);
    EXPECT_TRUE(lacking.IsBound()) << "held, unusable, until unbound";
    EXPECT_EQ(lacking.VAIGetTalkback, nullptr);
    EXPECT_NE(lacking.VAISetTalkback, nullptr);
}

}  // namespace
