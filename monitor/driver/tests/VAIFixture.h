// Test helper: a settings folder of the test's own, so that its monitor
// state is a block no other test shares, opened for the test and closed
// after it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>

#include "VAIExports.h"
#include "VAIProcess.h"
#include "platform/tests/KyTempFolder.h"

class VAIFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(home_.Path().empty());
        setenv("DODOREZE_HOME", home_.Path().c_str(), 1);
    }
    void TearDown() override
    {
        VAIClose();
        unsetenv("DODOREZE_HOME");
    }
    // The block of this test's scope, as bytes.
    const unsigned char* Bytes()
    {
        VAISharedBlock* block = VAIProcess::Instance().Attached();
        return block == nullptr ? nullptr : reinterpret_cast<const unsigned char*>(&block->State());
    }
    VAISharedBlock& Block() { return *VAIProcess::Instance().Attached(); }
    template <typename T>
    T At(size_t offset)
    {
        T value;
        std::memcpy(&value, Bytes() + offset, sizeof value);
        return value;
    }

private:
    KyTempFolder home_{"vai-test-"};
};
