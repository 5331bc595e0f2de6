// Test helper: a settings folder of the test's own in which libAurvane.so
// registered its drivers, the hardware driver chosen, and the driver
// objects made as a host's factory call makes them.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Aurvane.h"
#include "SimulatedDriver.h"
#include "VAIFixture.h"
#include "platform/KySettingsStore.h"

// A driver is given up through Release and not by delete, so the smart pointer needs this deleter.
struct AurvaneReleaser {
    void operator()(IASIO* driver) const { driver->Release(); }
};
using AurvanePtr = std::unique_ptr<Aurvane, AurvaneReleaser>;

// Set-up and tear-down mirror each other: the base fixture is ready before the library registers
// its drivers, and goes away only after the library is closed.
class AurvaneFixture : public VAIFixture {
protected:
    void SetUp() override
    {
        VAIFixture::SetUp();
        library_ = dlopen(AURVANE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        // Registration goes through the exported entry point, so a missing export fails the set-up
        // as well.
        const auto registerServer = reinterpret_cast<int32_t (*)()>(dlsym(library_, "DllRegisterServer"));
        ASSERT_NE(registerServer, nullptr);
        ASSERT_EQ(registerServer(), 0);
    }
    void TearDown() override
    {
        // GoogleTest runs the tear-down even when set-up failed, so the handle may still be null
        // here.
        if (library_ != nullptr)
            dlclose(library_);
        VAIFixture::TearDown();
    }
    // Chooses the hardware driver and the simulated hardware's settings.
    static void UseSimulated(const SimulatedSettings& settings, const std::string& driver = "Simulated")
    {
        // A failed ASSERT only leaves this function; the calling test runs on unless it checks for
        // failures itself.
        ASSERT_TRUE(KySettingsStore::Current().Update([&](KySettingsData& data) {
            data.CreateKey(KySettingsRoot::LocalMachine, "Software\\Dodoreze\\ASIO")["Driver"] = {true, driver};
            KySettingsValues& values = data.CreateKey(KySettingsRoot::LocalMachine, "SOFTWARE\\ASIO\\Simulated");
            values["Inputs"] = {true, std::to_string(settings.inputs)};
            values["Outputs"] = {true, std::to_string(settings.outputs)};
            values["SampleType"] = {true, std::to_string(settings.sampleType)};
            values["BufferSize"] = {true, std::to_string(settings.bufferSize)};
            // The rate is written as a whole number: 44100.0 becomes "44100", and a fraction would
            // be dropped.
            values["SampleRate"] = {true, std::to_string(static_cast<int>(settings.sampleRate))};
            return true;
        }));
    }
    static AurvanePtr Make(const char* programName) { return AurvanePtr(new Aurvane(programName)); }
    // A master on the simulated hardware, initialised.
    static AurvanePtr Master(const SimulatedSettings& settings)
    {
        // The settings are written before the driver is made, so they are in place when init runs.
        UseSimulated(settings);
        // This name is one that AurvaneIsMasterHost accepts, which makes the object a master.
        AurvanePtr master = Make("Glasmoor");
        // ASSERT macros need a function that returns void, so the failure is only recorded here
        // and the master is returned all the same. Tests that depend on a working master have to
        // check it themselves.
        if (master->init(nullptr) == 0) {
            char text[124];
            master->getErrorMessage(text);
            ADD_FAILURE() << "the master's init failed: " << text;
        }
        return master;
    }
    static std::string ErrorOf(Aurvane& driver)
    {
        char text[124];
        driver.getErrorMessage(text);
        return text;
    }
    void* Library() const { return library_; }

private:
    // Null until dlopen succeeds; tests look up further exports through it.
    void* library_ = nullptr;
};
