// Test helper: the protocol library started once for a test program, as the
// surface application starts it, and ended after its last test. A program
// whose tests include this header registers it once, however many do.
#pragma once

#include <gtest/gtest.h>

#include "client/RazevManager.h"

namespace NodeTest {

class PeerLibraryEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(RazevManager::Initialize(3, 26), 0) << "libRazev2.so beside the program"; }
    void TearDown() override { RazevManager::Destroy(); }
};

inline const ::testing::Environment* const g_peerLibraryEnvironment =
    ::testing::AddGlobalTestEnvironment(new PeerLibraryEnvironment);

}  // namespace NodeTest
