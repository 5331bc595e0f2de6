#include "client/tests/library/LibraryEnvironment.h"

#include <gtest/gtest.h>

#include "client/RazevExports.h"

namespace {

// What a client passes when it initialises.
constexpr int32_t kPriority = 2;
constexpr uint32_t kRevision = 26;
constexpr uint32_t kBuild = 6865161;

int32_t g_initializationStatus = -1;

class LibraryEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        g_initializationStatus = RazevExports::RazevManagerInitializeV21(kPriority, kRevision, kBuild);
        ASSERT_EQ(g_initializationStatus, 0) << "libRazev2.so beside the program must load and initialise";
    }
    void TearDown() override { EXPECT_EQ(RazevExports::RazevManagerDestroy(), 0); }
};

const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(new LibraryEnvironment);

}  // namespace

namespace LibraryTest {

int32_t InitializationStatus()
{
    return g_initializationStatus;
}

}  // namespace LibraryTest
