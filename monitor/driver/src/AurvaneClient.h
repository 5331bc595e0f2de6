// AurvaneClient: the driver's role in a host other than the monitor
// controller: buffers inside the master's audio block, and a thread of its
// own that calls the host's buffer switch on every pulse of the master.
#pragma once

#include <atomic>
#include <memory>

#include "AurvaneFacts.h"
#include "DriverDataBlock.h"
#include "VAIInfoMutex.h"
#include "VAINamedMemory.h"
#include "VAISwitchPulse.h"
#include "platform/KyThread.h"

class AurvaneClient final : public AurvaneRole {
public:
    AurvaneClient(AurvaneFacts& facts, VAIInfoMutex& infoMutex);
    ~AurvaneClient() override;

    bool Init(std::string& error) override;
    ASIOError CreateBuffers(ASIOBufferInfo* infos, int32_t count, ASIOCallbacks* callbacks) override;
    ASIOError DisposeBuffers() override;
    ASIOError Start() override;
    ASIOError Stop() override;
    ASIOError GetSamplePosition(ASIOSamples* position, ASIOTimeStamp* stamp) override;

private:
    class SwitchThread;
    void Switches();
    float* Half(bool input, int32_t channel, int half) const;

    AurvaneFacts& facts_;
    VAIInfoMutex& infoMutex_;
    std::unique_ptr<VAINamedMemory> data_;
    std::unique_ptr<VAINamedMemory> audio_;
    std::unique_ptr<VAISwitchPulse> pulse_;
    ASIOCallbacks callbacks_{};
    bool timeInfoMode_ = false;
    // Written by the switch thread, read by the host's calls.
    std::atomic<double> samplePosition_{0.0};
    std::atomic<uint64_t> timeStamp_{0};
    std::atomic<bool> terminate_{false};
    std::atomic<bool> threadEnded_{true};
    std::unique_ptr<SwitchThread> thread_;
};
