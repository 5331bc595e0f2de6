#include "SimulatedDriver.h"

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "monitor/asiohost/AsioDriverList.h"
#include "platform/KySettingsStore.h"

// "Simulated Clock": the simulated hardware's buffer switches, one each
// period of buffer size / rate, from start to stop.
class SimulatedDriver::Clock : public KyThread {
public:
    explicit Clock(SimulatedDriver& driver) : driver_(driver)
    {
        SetName("Simulated Clock");
        SetPriority(1011);
    }
    ~Clock() override { Join(); }
    void Run() override { driver_.Run(); }

private:
    SimulatedDriver& driver_;
};

namespace {

bool Number(const KySettingsValues& values, const char* name, double low, double high, double& out)
{
    const auto found = values.find(name);
    if (found == values.end() || !found->second.isString)
        return false;
    char* end = nullptr;
    const double value = std::strtod(found->second.data.c_str(), &end);
    if (end == found->second.data.c_str() || *end != '\0' || !(value >= low && value <= high))
        return false;
    out = value;
    return true;
}

uint64_t MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

}  // namespace

SimulatedSettings ReadSimulatedSettings()
{
    SimulatedSettings settings;
    KySettingsData data;
    if (!KySettingsStore::Current().Load(data))
        return settings;
    const KySettingsValues* values =
        data.FindKey(KySettingsRoot::LocalMachine, std::string(AsioDriverList::kKey) + "\\Simulated");
    if (values == nullptr)
        return settings;
    double value = 0.0;
    if (Number(*values, "Inputs", 1, 64, value))
        settings.inputs = static_cast<int32_t>(value);
    if (Number(*values, "Outputs", 1, 64, value))
        settings.outputs = static_cast<int32_t>(value);
    if (Number(*values, "SampleType", 16, 27, value) && AsioSampleBytes(static_cast<int32_t>(value)) > 0)
        settings.sampleType = static_cast<int32_t>(value);
    if (Number(*values, "BufferSize", 16, 8192, value))
        settings.bufferSize = static_cast<int32_t>(value);
    if (Number(*values, "SampleRate", 8000, 192000, value))
        settings.sampleRate = value;
    return settings;
}

SimulatedDriver::SimulatedDriver() : VAIHardwareDriver(kSimulatedClassId, "Simulated In %d", "Simulated Out %d") {}

SimulatedDriver::~SimulatedDriver()
{
    stop();
    disposeBuffers();
}

ASIOBool SimulatedDriver::init(void*)
{
    if (!Configured()) {
        const SimulatedSettings settings = ReadSimulatedSettings();
        // Its output latency is the loop's buffer.
        Configure({settings.inputs, settings.outputs, settings.sampleType, settings.bufferSize, settings.sampleRate,
                   settings.bufferSize});
    }
    return 1;
}

void SimulatedDriver::getDriverName(char* name)
{
    if (name != nullptr)
        std::snprintf(name, 32, "%s", "Simulated");
}

ASIOError SimulatedDriver::start()
{
    if (!HasBuffers())
        return ASE_InvalidMode;
    if (clock_ != nullptr)
        return ASE_OK;
    stop_.store(false);
    clock_ = std::make_unique<Clock>(*this);
    clock_->Start();
    return ASE_OK;
}

ASIOError SimulatedDriver::stop()
{
    stop_.store(true);
    clock_.reset();
    return ASE_OK;
}

void SimulatedDriver::Run()
{
    const uint64_t period = static_cast<uint64_t>(1e9 * facts_.bufferSize / facts_.sampleRate);
    uint64_t next = MonotonicNanoseconds();
    const size_t bytes = HalfBytes();
    for (uint64_t count = 0; !stop_.load(); ++count) {
        const int index = static_cast<int>(count % 2);
        // The loop: what the host wrote into an output half comes back in
        // the same half of the input, one switch later.
        const int written = 1 - index;
        for (size_t c = 0; c < inputs_.size() && c < outputs_.size(); ++c)
            if (inputs_[c].Created() && outputs_[c].Created())
                std::memcpy(Half(inputs_[c], written), Half(outputs_[c], written), bytes);
        RunHostSwitch(index, count);
        next += period;
        const uint64_t now = MonotonicNanoseconds();
        if (next < now)
            next = now;  // late: no burst of switches to catch up
        const timespec until{static_cast<time_t>(next / 1000000000u), static_cast<long>(next % 1000000000u)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
    }
}
