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

uint64_t Nanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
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

SimulatedDriver::SimulatedDriver() : VAIDriverObject(kSimulatedClassId) {}

SimulatedDriver::~SimulatedDriver()
{
    stop();
    disposeBuffers();
}

ASIOBool SimulatedDriver::init(void*)
{
    if (!initialised_) {
        settings_ = ReadSimulatedSettings();
        inputs_ = std::vector<Channel>(static_cast<size_t>(settings_.inputs));
        outputs_ = std::vector<Channel>(static_cast<size_t>(settings_.outputs));
        initialised_ = true;
    }
    return 1;
}

void SimulatedDriver::getDriverName(char* name)
{
    if (name != nullptr)
        std::snprintf(name, 32, "%s", "Simulated");
}

int32_t SimulatedDriver::getDriverVersion()
{
    return 1;
}

void SimulatedDriver::getErrorMessage(char* string)
{
    if (string != nullptr)
        string[0] = '\0';
}

ASIOError SimulatedDriver::getChannels(int32_t* numInputChannels, int32_t* numOutputChannels)
{
    if (!initialised_)
        return ASE_NotPresent;
    if (numInputChannels == nullptr || numOutputChannels == nullptr)
        return ASE_InvalidParameter;
    *numInputChannels = settings_.inputs;
    *numOutputChannels = settings_.outputs;
    return ASE_OK;
}

ASIOError SimulatedDriver::getLatencies(int32_t* inputLatency, int32_t* outputLatency)
{
    if (inputLatency == nullptr || outputLatency == nullptr)
        return ASE_InvalidParameter;
    *inputLatency = 0;
    *outputLatency = settings_.bufferSize;  // the loop's buffer
    return ASE_OK;
}

ASIOError SimulatedDriver::getBufferSize(int32_t* minSize, int32_t* maxSize, int32_t* preferredSize,
                                         int32_t* granularity)
{
    if (minSize == nullptr || maxSize == nullptr || preferredSize == nullptr || granularity == nullptr)
        return ASE_InvalidParameter;
    *minSize = *maxSize = *preferredSize = settings_.bufferSize;
    *granularity = 0;
    return ASE_OK;
}

ASIOError SimulatedDriver::canSampleRate(ASIOSampleRate sampleRate)
{
    return sampleRate == settings_.sampleRate ? ASE_OK : ASE_NoClock;
}

ASIOError SimulatedDriver::getSampleRate(ASIOSampleRate* sampleRate)
{
    if (sampleRate == nullptr)
        return ASE_InvalidParameter;
    *sampleRate = settings_.sampleRate;
    return ASE_OK;
}

ASIOError SimulatedDriver::setSampleRate(ASIOSampleRate sampleRate)
{
    return canSampleRate(sampleRate);
}

ASIOError SimulatedDriver::getClockSources(ASIOClockSource* clocks, int32_t* numSources)
{
    if (clocks == nullptr || numSources == nullptr)
        return ASE_InvalidParameter;
    clocks[0] = ASIOClockSource{0, -1, -1, 1, {}};
    std::snprintf(clocks[0].name, sizeof clocks[0].name, "%s", "Internal");
    *numSources = 1;
    return ASE_OK;
}

ASIOError SimulatedDriver::setClockSource(int32_t reference)
{
    return reference == 0 ? ASE_OK : ASE_NotPresent;
}

ASIOError SimulatedDriver::getSamplePosition(ASIOSamples* samplePosition, ASIOTimeStamp* timeStamp)
{
    if (samplePosition == nullptr || timeStamp == nullptr)
        return ASE_InvalidParameter;
    const uint64_t samples = switches_.load() * static_cast<uint64_t>(settings_.bufferSize);
    const uint64_t stamp = stampNanoseconds_.load();
    *samplePosition = {static_cast<uint32_t>(samples >> 32), static_cast<uint32_t>(samples)};
    *timeStamp = {static_cast<uint32_t>(stamp >> 32), static_cast<uint32_t>(stamp)};
    return ASE_OK;
}

ASIOError SimulatedDriver::getChannelInfo(ASIOChannelInfo* info)
{
    if (!initialised_)
        return ASE_NotPresent;
    if (info == nullptr)
        return ASE_InvalidParameter;
    const bool input = info->isInput != 0;
    const std::vector<Channel>& channels = input ? inputs_ : outputs_;
    if (info->channel < 0 || info->channel >= static_cast<int32_t>(channels.size()))
        return ASE_InvalidParameter;
    info->isActive = channels[static_cast<size_t>(info->channel)].created ? 1 : 0;
    info->channelGroup = 0;
    info->type = settings_.sampleType;
    std::snprintf(info->name, sizeof info->name, input ? "Simulated In %d" : "Simulated Out %d", info->channel + 1);
    return ASE_OK;
}

void* SimulatedDriver::HalfOf(Channel& channel, int half) const
{
    const size_t bytes =
        static_cast<size_t>(AsioSampleBytes(settings_.sampleType)) * static_cast<size_t>(settings_.bufferSize);
    return channel.storage.get() + bytes * static_cast<size_t>(half);
}

ASIOError SimulatedDriver::createBuffers(ASIOBufferInfo* bufferInfos, int32_t numChannels, int32_t bufferSize,
                                         ASIOCallbacks* callbacks)
{
    if (!initialised_)
        return ASE_NotPresent;
    if (clock_ != nullptr)
        return ASE_InvalidMode;
    if (bufferInfos == nullptr || callbacks == nullptr || numChannels < 1 ||
        numChannels > settings_.inputs + settings_.outputs || bufferSize != settings_.bufferSize)
        return ASE_InvalidParameter;
    disposeBuffers();
    const size_t bytes =
        static_cast<size_t>(AsioSampleBytes(settings_.sampleType)) * static_cast<size_t>(settings_.bufferSize) * 2u;
    for (int32_t k = 0; k < numChannels; ++k) {
        ASIOBufferInfo& info = bufferInfos[k];
        std::vector<Channel>& channels = info.isInput != 0 ? inputs_ : outputs_;
        if (info.channelNum < 0 || info.channelNum >= static_cast<int32_t>(channels.size()) ||
            channels[static_cast<size_t>(info.channelNum)].created) {
            disposeBuffers();
            return ASE_InvalidParameter;
        }
        Channel& channel = channels[static_cast<size_t>(info.channelNum)];
        channel.storage = std::make_unique<unsigned char[]>(bytes);
        channel.created = true;
        info.buffers[0] = HalfOf(channel, 0);
        info.buffers[1] = HalfOf(channel, 1);
    }
    callbacks_ = *callbacks;
    timeInfo_ = callbacks_.asioMessage != nullptr &&
                callbacks_.asioMessage(kAsioSupportsTimeInfo, 0, nullptr, nullptr) == 1 &&
                callbacks_.bufferSwitchTimeInfo != nullptr;
    return ASE_OK;
}

ASIOError SimulatedDriver::disposeBuffers()
{
    if (clock_ != nullptr)
        stop();
    for (std::vector<Channel>* channels : {&inputs_, &outputs_})
        for (Channel& channel : *channels)
            channel = Channel{};
    callbacks_ = {};
    return ASE_OK;
}

ASIOError SimulatedDriver::start()
{
    if (callbacks_.bufferSwitch == nullptr && callbacks_.bufferSwitchTimeInfo == nullptr)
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
    const uint64_t period = static_cast<uint64_t>(1e9 * settings_.bufferSize / settings_.sampleRate);
    uint64_t next = Nanoseconds(CLOCK_MONOTONIC);
    const size_t bytes =
        static_cast<size_t>(AsioSampleBytes(settings_.sampleType)) * static_cast<size_t>(settings_.bufferSize);
    for (uint64_t count = 0; !stop_.load(); ++count) {
        const int index = static_cast<int>(count % 2);
        // The loop: what the host wrote into an output half comes back in
        // the same half of the input, one switch later.
        const int written = 1 - index;
        for (size_t c = 0; c < inputs_.size() && c < outputs_.size(); ++c)
            if (inputs_[c].created && outputs_[c].created)
                std::memcpy(HalfOf(inputs_[c], written), HalfOf(outputs_[c], written), bytes);
        stampNanoseconds_.store(Nanoseconds(CLOCK_REALTIME));
        switches_.store(count);
        if (timeInfo_) {
            ASIOTime time{};
            const uint64_t samples = count * static_cast<uint64_t>(settings_.bufferSize);
            const uint64_t stamp = stampNanoseconds_.load();
            time.timeInfo.samplePosition = {static_cast<uint32_t>(samples >> 32), static_cast<uint32_t>(samples)};
            time.timeInfo.systemTime = {static_cast<uint32_t>(stamp >> 32), static_cast<uint32_t>(stamp)};
            time.timeInfo.sampleRate = settings_.sampleRate;
            time.timeInfo.flags = 3;
            callbacks_.bufferSwitchTimeInfo(&time, index, 0);
        } else if (callbacks_.bufferSwitch != nullptr) {
            callbacks_.bufferSwitch(index, 0);
        }
        next += period;
        const uint64_t now = Nanoseconds(CLOCK_MONOTONIC);
        if (next < now)
            next = now;  // late: no burst of switches to catch up
        const timespec until{static_cast<time_t>(next / 1000000000u), static_cast<long>(next % 1000000000u)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
    }
}

ASIOError SimulatedDriver::controlPanel()
{
    return ASE_NotPresent;
}

ASIOError SimulatedDriver::future(int32_t, void*)
{
    return ASE_NotPresent;
}

ASIOError SimulatedDriver::outputReady()
{
    return ASE_NotPresent;
}
