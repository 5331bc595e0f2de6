// SimulatedDriver: the hardware driver "Simulated": a paced thread of its
// own plays the hardware's clock, and every output loops to the input of
// the same number, one buffer later. Its channel counts, sample type,
// buffer size and rate come from its key in the driver list.
#pragma once

#include <atomic>
#include <memory>

#include "VAIHardwareDriver.h"
#include "platform/KyThread.h"

constexpr const char* kSimulatedClassId = "{6F0E3C51-1B7A-4C8E-9A3D-5E2B8C4F7A10}";

struct SimulatedSettings {
    int32_t inputs = 8;
    int32_t outputs = 8;
    int32_t sampleType = ASIOSTFloat32LSB;
    int32_t bufferSize = 256;
    double sampleRate = 48000.0;
};

// The settings under "SOFTWARE\ASIO\Simulated": "Inputs" and "Outputs"
// (1 to 64), "SampleType" (one the converters know), "BufferSize" (16 to
// 8192), "SampleRate" (8000 to 192000); a value missing or outside its
// range keeps its default.
SimulatedSettings ReadSimulatedSettings();

class SimulatedDriver final : public VAIHardwareDriver {
public:
    SimulatedDriver();

    ASIOBool init(void* sysHandle) override;
    void getDriverName(char* name) override;
    ASIOError start() override;
    ASIOError stop() override;

private:
    class Clock;
    ~SimulatedDriver() override;
    bool Switching() const override { return clock_ != nullptr; }
    void Run();

    std::atomic<bool> stop_{false};
    std::unique_ptr<Clock> clock_;
};
