// Test helper: the offscreen application of a test program whose windows
// are Qt widgets, made before the first test and gone after the last.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <QApplication>

#include <memory>

class OffscreenApplication : public ::testing::Environment {
public:
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "offscreen-tests";
        static char* argv[] = {name, nullptr};
        application_ = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { application_.reset(); }

private:
    std::unique_ptr<QApplication> application_;
};
