// Test helper: one QApplication for the test program, offscreen unless the
// environment names a platform, made before the first test and deleted
// after the last (registered once, whichever test files include this); and
// the wait for a condition while the events are run (QtEventWait.h).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <memory>

#include "surfaceapp/windows/tests/QtEventWait.h"

class QtTestApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "windows_tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

inline ::testing::Environment* const g_qtTestApplication = ::testing::AddGlobalTestEnvironment(new QtTestApplication);
