// VAIMixEngine: the master's monitor mix: 33 input buses into 18 output
// buses through a gain matrix that follows the shared monitor state, moved
// towards its targets a block of 32 samples at a time, and the routing
// tables copied from the state. Everything here runs on one audio thread
// and never waits: the state is read only when its mutex is free at once.
#pragma once

#include <cstdint>
#include <memory>

#include "VAISharedState.h"

class VAIMixEngine {
public:
    static constexpr int kInputBuses = 33;
    static constexpr int kOutputBuses = kVAISpeakerChannels;
    static constexpr int kBlock = 32;

    // Buses for buffers of bufferSize samples (1 to 8192), 16-byte
    // aligned, with room for twice the size; the kernel is the vector one
    // where the processor has it, unless RAZEV_MIX_SCALAR=1.
    explicit VAIMixEngine(int32_t bufferSize);
    ~VAIMixEngine();
    VAIMixEngine(const VAIMixEngine&) = delete;
    VAIMixEngine& operator=(const VAIMixEngine&) = delete;

    int32_t BufferSize() const { return bufferSize_; }
    float* InputBus(int bus) { return inputs_[bus]; }
    float* OutputBus(int bus) { return outputs_[bus]; }
    bool VectorKernel() const { return vector_; }
    void UseVectorKernel(bool vector) { vector_ = vector && vectorAvailable_; }

    // Accumulates the input buses into the output buses through the gains,
    // block by block (the samples after the last whole block as a last,
    // shorter one), updating the gains after each.
    void Mix();
    // Takes a snapshot when the state's data changed (when its mutex is
    // free, else tries again next time), recomputes the targets and moves
    // the gains a step towards them.
    void UpdateGains();

    using Matrix = float[kInputBuses][kOutputBuses];
    const Matrix& Gains() const { return gains_; }
    const Matrix& Targets() const { return targets_; }

    // The routing as last copied, and the transfers it allows.
    struct Routing {
        int32_t kyOutBus[kVAIHardwarePorts];
        int32_t kyOutHardware[kVAIHardwarePorts];
        int32_t hardwareInBus[kVAIHardwarePorts];
        int32_t hardwareInKyIn[kVAIHardwarePorts];
        int32_t mixerOutHardware[kVAISpeakerChannels];
    };
    struct Transfers {
        uint8_t kyOutToBus[kVAIHardwarePorts];
        uint8_t kyOutToHardware[kVAIHardwarePorts];
        uint8_t hardwareInToBus[kVAIHardwarePorts];
        uint8_t hardwareInToKyIn[kVAIHardwarePorts];
        uint8_t busToHardware[kVAISpeakerChannels];
    };
    // Which application channels the host uses (the driver's hand-over
    // sets them).
    void SetApplicationChannelsInUse(const uint8_t (&outputs)[kVAIHardwarePorts],
                                     const uint8_t (&inputs)[kVAIHardwarePorts]);
    // Clears the input buses, copies the routing (when the state's mutex
    // is free, else keeps the old copy and tries again next time) and
    // recomputes the transfers. False when the copy was put off.
    bool RefreshRouting();
    const Routing& RoutingCopy() const { return routing_; }
    const Transfers& TransferFlags() const { return transfers_; }

private:
    struct Snapshot;
    void ComputeTargets(const Snapshot& snapshot);
    void Smooth();
    void MixSamples(int32_t first, int32_t count);

    int32_t bufferSize_;
    std::unique_ptr<float[]> storage_;
    float* inputs_[kInputBuses] = {};
    float* outputs_[kOutputBuses] = {};
    bool vectorAvailable_ = false;
    bool vector_ = false;
    Matrix gains_ = {};
    Matrix targets_ = {};
    bool smoothing_ = false;
    Routing routing_ = {};
    Transfers transfers_ = {};
    uint8_t kyOutInUse_[kVAIHardwarePorts] = {};
    uint8_t kyInInUse_[kVAIHardwarePorts] = {};
};
