#include "VAIHardwareDriver.h"

#include <time.h>

#include <cstdio>

namespace {

uint64_t NanosecondsNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

ASIOSamples Words(uint64_t value)
{
    return {static_cast<uint32_t>(value >> 32), static_cast<uint32_t>(value)};
}

}  // namespace

VAIHardwareDriver::VAIHardwareDriver(const char* classId, const char* inputName, const char* outputName)
    : VAIDriverObject(classId), inputName_(inputName), outputName_(outputName)
{}

void VAIHardwareDriver::Configure(const Facts& facts)
{
    facts_ = facts;
    inputs_ = std::vector<Channel>(static_cast<size_t>(facts.inputs));
    outputs_ = std::vector<Channel>(static_cast<size_t>(facts.outputs));
    configured_ = true;
}

size_t VAIHardwareDriver::HalfBytes() const
{
    return static_cast<size_t>(AsioSampleBytes(facts_.sampleType)) * static_cast<size_t>(facts_.bufferSize);
}

void* VAIHardwareDriver::Half(Channel& channel, int half) const
{
    return channel.storage.get() + HalfBytes() * static_cast<size_t>(half);
}

int32_t VAIHardwareDriver::getDriverVersion()
{
    return 1;
}

void VAIHardwareDriver::getErrorMessage(char* string)
{
    if (string != nullptr)
        std::snprintf(string, 124, "%s", error_.c_str());
}

ASIOError VAIHardwareDriver::getChannels(int32_t* numInputChannels, int32_t* numOutputChannels)
{
    if (!configured_)
        return ASE_NotPresent;
    if (numInputChannels == nullptr || numOutputChannels == nullptr)
        return ASE_InvalidParameter;
    *numInputChannels = facts_.inputs;
    *numOutputChannels = facts_.outputs;
    return ASE_OK;
}

ASIOError VAIHardwareDriver::getLatencies(int32_t* inputLatency, int32_t* outputLatency)
{
    if (inputLatency == nullptr || outputLatency == nullptr)
        return ASE_InvalidParameter;
    *inputLatency = 0;
    *outputLatency = facts_.outputLatency;
    return ASE_OK;
}

ASIOError VAIHardwareDriver::getBufferSize(int32_t* minSize, int32_t* maxSize, int32_t* preferredSize,
                                           int32_t* granularity)
{
    if (!configured_)
        return ASE_NotPresent;
    if (minSize == nullptr || maxSize == nullptr || preferredSize == nullptr || granularity == nullptr)
        return ASE_InvalidParameter;
    *minSize = *maxSize = *preferredSize = facts_.bufferSize;
    *granularity = 0;
    return ASE_OK;
}

ASIOError VAIHardwareDriver::canSampleRate(ASIOSampleRate sampleRate)
{
    return configured_ && sampleRate == facts_.sampleRate ? ASE_OK : ASE_NoClock;
}

ASIOError VAIHardwareDriver::getSampleRate(ASIOSampleRate* sampleRate)
{
    if (!configured_)
        return ASE_NotPresent;
    if (sampleRate == nullptr)
        return ASE_InvalidParameter;
    *sampleRate = facts_.sampleRate;
    return ASE_OK;
}

ASIOError VAIHardwareDriver::setSampleRate(ASIOSampleRate sampleRate)
{
    return canSampleRate(sampleRate);
}

ASIOError VAIHardwareDriver::getClockSources(ASIOClockSource* clocks, int32_t* numSources)
{
    if (clocks == nullptr || numSources == nullptr)
        return ASE_InvalidParameter;
    clocks[0] = ASIOClockSource{0, -1, -1, 1, {}};
    std::snprintf(clocks[0].name, sizeof clocks[0].name, "%s", "Internal");
    *numSources = 1;
    return ASE_OK;
}

ASIOError VAIHardwareDriver::setClockSource(int32_t reference)
{
    return reference == 0 ? ASE_OK : ASE_NotPresent;
}

ASIOError VAIHardwareDriver::getSamplePosition(ASIOSamples* samplePosition, ASIOTimeStamp* timeStamp)
{
    if (samplePosition == nullptr || timeStamp == nullptr)
        return ASE_InvalidParameter;
    *samplePosition = Words(switches_.load() * static_cast<uint64_t>(facts_.bufferSize));
    *timeStamp = Words(stampNanoseconds_.load());
    return ASE_OK;
}

ASIOError VAIHardwareDriver::getChannelInfo(ASIOChannelInfo* info)
{
    if (!configured_)
        return ASE_NotPresent;
    if (info == nullptr)
        return ASE_InvalidParameter;
    const bool input = info->isInput != 0;
    const std::vector<Channel>& channels = input ? inputs_ : outputs_;
    if (info->channel < 0 || info->channel >= static_cast<int32_t>(channels.size()))
        return ASE_InvalidParameter;
    info->isActive = channels[static_cast<size_t>(info->channel)].Created() ? 1 : 0;
    info->channelGroup = 0;
    info->type = facts_.sampleType;
    std::snprintf(info->name, sizeof info->name, input ? inputName_ : outputName_, info->channel + 1);
    return ASE_OK;
}

ASIOError VAIHardwareDriver::createBuffers(ASIOBufferInfo* bufferInfos, int32_t numChannels, int32_t bufferSize,
                                           ASIOCallbacks* callbacks)
{
    if (!configured_)
        return ASE_NotPresent;
    if (Switching())
        return ASE_InvalidMode;
    if (bufferInfos == nullptr || callbacks == nullptr || numChannels < 1 ||
        numChannels > facts_.inputs + facts_.outputs || bufferSize != facts_.bufferSize)
        return ASE_InvalidParameter;
    disposeBuffers();
    for (int32_t k = 0; k < numChannels; ++k) {
        ASIOBufferInfo& info = bufferInfos[k];
        std::vector<Channel>& channels = info.isInput != 0 ? inputs_ : outputs_;
        if (info.channelNum < 0 || info.channelNum >= static_cast<int32_t>(channels.size()) ||
            channels[static_cast<size_t>(info.channelNum)].Created()) {
            disposeBuffers();
            return ASE_InvalidParameter;
        }
        Channel& channel = channels[static_cast<size_t>(info.channelNum)];
        channel.storage = std::make_unique<unsigned char[]>(HalfBytes() * 2u);
        info.buffers[0] = Half(channel, 0);
        info.buffers[1] = Half(channel, 1);
    }
    callbacks_ = *callbacks;
    timeInfo_ = callbacks_.asioMessage != nullptr &&
                callbacks_.asioMessage(kAsioSupportsTimeInfo, 0, nullptr, nullptr) == 1 &&
                callbacks_.bufferSwitchTimeInfo != nullptr;
    buffersReady_.store(true, std::memory_order_release);
    return ASE_OK;
}

ASIOError VAIHardwareDriver::disposeBuffers()
{
    if (Switching())
        stop();
    buffersReady_.store(false);
    for (std::vector<Channel>* channels : {&inputs_, &outputs_})
        for (Channel& channel : *channels)
            channel.storage.reset();
    callbacks_ = {};
    return ASE_OK;
}

void VAIHardwareDriver::RunHostSwitch(int index, uint64_t count)
{
    const uint64_t stamp = NanosecondsNow();
    stampNanoseconds_.store(stamp);
    switches_.store(count);
    if (timeInfo_) {
        ASIOTime time{};
        time.timeInfo.samplePosition = Words(count * static_cast<uint64_t>(facts_.bufferSize));
        time.timeInfo.systemTime = Words(stamp);
        time.timeInfo.sampleRate = facts_.sampleRate;
        time.timeInfo.flags = 3;
        callbacks_.bufferSwitchTimeInfo(&time, index, 0);
    } else if (callbacks_.bufferSwitch != nullptr) {
        callbacks_.bufferSwitch(index, 0);
    }
}

ASIOError VAIHardwareDriver::controlPanel()
{
    return ASE_NotPresent;
}

ASIOError VAIHardwareDriver::future(int32_t, void*)
{
    return ASE_NotPresent;
}

ASIOError VAIHardwareDriver::outputReady()
{
    return ASE_NotPresent;
}
