// VAIHardwareDriver: what the library's hardware drivers share: channels
// of two halves each, made by createBuffers for the host's list, the
// facts their init sets, the host's callbacks, one clock source, and the
// host's switch with the hardware's sample position.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "VAIDriverObject.h"

class VAIHardwareDriver : public VAIDriverObject {
public:
    // channelName formats a channel's name from its number + 1, one for
    // inputs and one for outputs.
    VAIHardwareDriver(const char* classId, const char* inputName, const char* outputName);

    int32_t getDriverVersion() override;
    void getErrorMessage(char* string) override;
    ASIOError getChannels(int32_t* numInputChannels, int32_t* numOutputChannels) override;
    ASIOError getLatencies(int32_t* inputLatency, int32_t* outputLatency) override;
    ASIOError getBufferSize(int32_t* minSize, int32_t* maxSize, int32_t* preferredSize, int32_t* granularity) override;
    ASIOError canSampleRate(ASIOSampleRate sampleRate) override;
    ASIOError getSampleRate(ASIOSampleRate* sampleRate) override;
    ASIOError setSampleRate(ASIOSampleRate sampleRate) override;
    ASIOError getClockSources(ASIOClockSource* clocks, int32_t* numSources) override;
    ASIOError setClockSource(int32_t reference) override;
    ASIOError getSamplePosition(ASIOSamples* samplePosition, ASIOTimeStamp* timeStamp) override;
    ASIOError getChannelInfo(ASIOChannelInfo* info) override;
    ASIOError createBuffers(ASIOBufferInfo* bufferInfos, int32_t numChannels, int32_t bufferSize,
                            ASIOCallbacks* callbacks) override;
    ASIOError disposeBuffers() override;
    ASIOError controlPanel() override;
    ASIOError future(int32_t selector, void* opt) override;
    ASIOError outputReady() override;

protected:
    struct Channel {
        std::unique_ptr<unsigned char[]> storage;  // both halves
        bool Created() const { return storage != nullptr; }
    };
    struct Facts {
        int32_t inputs = 0;
        int32_t outputs = 0;
        int32_t sampleType = ASIOSTFloat32LSB;
        int32_t bufferSize = 0;
        double sampleRate = 0.0;
        int32_t outputLatency = 0;
    };

    // Set by init; until then the driver is not present.
    void Configure(const Facts& facts);
    bool Configured() const { return configured_; }
    // Whether the hardware switches now (buffers are not made then).
    virtual bool Switching() const = 0;

    void* Half(Channel& channel, int half) const;
    size_t HalfBytes() const;
    // The host's switch for this index, stamped with the time and the
    // position of switch number count.
    void RunHostSwitch(int index, uint64_t count);
    bool HasBuffers() const { return buffersReady_.load(std::memory_order_acquire); }

    Facts facts_;
    std::vector<Channel> inputs_;
    std::vector<Channel> outputs_;
    std::string error_;

private:
    const char* inputName_;
    const char* outputName_;
    bool configured_ = false;
    ASIOCallbacks callbacks_{};
    bool timeInfo_ = false;
    std::atomic<bool> buffersReady_{false};
    std::atomic<uint64_t> switches_{0};
    std::atomic<uint64_t> stampNanoseconds_{0};
};
