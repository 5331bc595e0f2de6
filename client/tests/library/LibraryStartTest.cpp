#include <gtest/gtest.h>

#include "client/tests/library/LibraryFixture.h"

// The program found the library beside itself, and every test of this
// program runs against a library that answers as initialised.
TEST(LibraryStart, LibraryBesideTheProgramIsInitialisedForEveryTest)
{
    EXPECT_EQ(LibraryTest::InitializationStatus(), 0);
    EXPECT_EQ(RazevExports::RazevManagerGetInitializationStatus(), 0) << "1 would mean not initialised";
}
