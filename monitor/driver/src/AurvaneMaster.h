// AurvaneMaster: the driver's role in the monitor controller: it drives the
// hardware driver named in the settings, publishes the hardware's facts
// and every switch in the data block, and on each hardware switch moves the
// host's channels through the shared audio block and the mix engine, then
// pulses the clients. The switch never waits and allocates nothing.
#pragma once

#include <memory>
#include <vector>

#include "AurvaneFacts.h"
#include "DriverDataBlock.h"
#include "VAIInfoMutex.h"
#include "VAIMixEngine.h"
#include "VAINamedMemory.h"
#include "VAISampleConverters.h"
#include "VAISwitchPulse.h"

class AurvaneMaster final : public AurvaneRole {
public:
    AurvaneMaster(AurvaneFacts& facts, VAIInfoMutex& infoMutex);
    ~AurvaneMaster() override;

    bool Init(std::string& error) override;
    ASIOError CreateBuffers(ASIOBufferInfo* infos, int32_t count, ASIOCallbacks* callbacks) override;
    ASIOError DisposeBuffers() override;
    ASIOError Start() override;
    ASIOError Stop() override;
    ASIOError GetSamplePosition(ASIOSamples* position, ASIOTimeStamp* stamp) override;

    // The hardware's buffer switch, on its thread.
    void Switch(const ASIOTime& time, int32_t index, int32_t directProcess);
    // The load meter's latest value, in percent of a period.
    double Load() const { return load_; }

private:
    struct Channel {
        void* half[2] = {nullptr, nullptr};
        bool inUse = false;
    };
    void Cleanup();
    void FirstSwitch();
    void RefreshRouting();
    float* Region(bool input, int32_t channel, int half) const;

    AurvaneFacts& facts_;
    VAIInfoMutex& infoMutex_;
    bool vaiOpen_ = false;
    bool hardwareLoaded_ = false;
    bool started_ = false;
    bool running_ = false;
    std::unique_ptr<VAISwitchPulse> pulse_;
    std::unique_ptr<VAINamedMemory> data_;
    std::unique_ptr<VAINamedMemory> audio_;
    ASIOCallbacks hardwareCallbacks_{};
    Channel hardwareInputs_[kAurvaneChannels];
    Channel hardwareOutputs_[kAurvaneChannels];
    Channel applicationOutputs_[kAurvaneChannels];
    Channel applicationInputs_[kAurvaneChannels];
    std::vector<ASIOChannelInfo> hardwareInfo_;
    std::unique_ptr<VAIMixEngine> engine_;
    bool engineReady_ = false;
    VAIConverters converters_;
    int32_t sampleBytes_ = 4;
    // The load meter.
    double load_ = 0.0;
    float buffersPerSecond_ = 0.0F;
    int32_t switchCount_ = 0;
    int32_t reportPeriod_ = 1;
};
