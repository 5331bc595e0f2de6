/*
 * Mixes the input buses into the output buses through a matrix of gains that glides after the
 * shared monitor state. Mix works in blocks of 32 samples and calls UpdateGains after each: when
 * the state has changed it copies what it needs under the mutex, computes new targets from the
 * copy with ComputeTargets, and lets Smooth move the gains one step. RefreshRouting works apart
 * from this: it clears the input buses and copies the patch tables. Mix adds to what the output
 * buses already hold, and nothing here clears them.
 */
#include "VAIMixEngine.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "VAIProcess.h"

namespace {

constexpr int32_t kLargestBuffer = 8192;
// A gain closer than this to its target is set to it, since steps of a tenth of the distance would
// otherwise creep on for long.
constexpr float kSnap = 0.001F;

// Only the exact value 1 forces the scalar loop; an unset variable or any other text does not.
bool ScalarForced()
{
    const char* forced = std::getenv("RAZEV_MIX_SCALAR");
    return forced != nullptr && std::strcmp(forced, "1") == 0;
}

bool ProcessorHasVectors()
{
#if defined(__SSE__) && (defined(__x86_64__) || defined(__i386__))
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse") != 0;
#else
    return false;
#endif
}

// The destination of speaker channel r: the control room up to 13, then
// monitor A and B.
int DestinationOf(int channel)
{
    return channel < kVAIControlRoomChannels ? 0 : channel < 16 ? 1 : 2;
}

bool Slot(int32_t slot)
{
    return slot >= 0 && slot < kVAIFormatSlots;
}

bool Port(int32_t port)
{
    return port >= 0 && port < kVAIHardwarePorts;
}

}  // namespace

// What ComputeTargets needs, copied out of the shared state so that the mutex is held for the
// copying and not for the arithmetic.
struct VAIMixEngine::Snapshot {
    float phase;
    float dimLevel;
    VAIDestinationRecord destinations[kVAIDestinations];
    VAISpeakerRecord speakers[kVAISpeakerChannels];
    int32_t speakerSlot[kVAISpeakerChannels];
    int32_t sourceSlot[kVAISourceChannels];
    float gate[kVAISourceChannels][kVAIDestinations];
    float fold[kVAIFormatSlots][kVAIFormatSlots];
    float talkbackGain[kVAIDestinations];
};

VAIMixEngine::VAIMixEngine(int32_t bufferSize)
    : bufferSize_(bufferSize < 1                ? 1
                  : bufferSize > kLargestBuffer ? kLargestBuffer
                                                : bufferSize)
{
    // Each bus starts on 16 bytes: its length is rounded up to four floats.
    // A cache line more keeps buses of a power-of-two length from landing
    // on the same cache sets, which a block that touches all 51 would
    // otherwise thrash.
    const size_t stride = (static_cast<size_t>(bufferSize_) * 2 + 3) / 4 * 4 + 16;
    // The buses start on 16 bytes only if the storage does, which this checks. For 5 samples the
    // stride is 10 rounded up to 12, plus 16: 28 floats, a multiple of four.
    static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16);
    // One allocation holds the input buses first and the output buses after them. make_unique
    // zeroes it, so they start silent.
    storage_ = std::make_unique<float[]>(stride * (kInputBuses + kOutputBuses));
    for (int bus = 0; bus < kInputBuses; ++bus)
        inputs_[bus] = storage_.get() + stride * static_cast<size_t>(bus);
    for (int bus = 0; bus < kOutputBuses; ++bus)
        outputs_[bus] = storage_.get() + stride * static_cast<size_t>(kInputBuses + bus);
    vectorAvailable_ = ProcessorHasVectors();
    // Kept apart from vectorAvailable_, so UseVectorKernel can later override the environment but
    // not the processor.
    vector_ = vectorAvailable_ && !ScalarForced();
    // The range checks in RefreshRouting take -1 as not patched.
    std::memset(&routing_, 0xFF, sizeof routing_);  // every entry -1
}

VAIMixEngine::~VAIMixEngine() = default;

// A buffer of 100 samples gives three blocks of 32 and a rest of 4, and so four gain updates. The
// short block moves the gains by a full step like the others.
void VAIMixEngine::Mix()
{
    const int32_t blocks = bufferSize_ / kBlock;
    for (int32_t block = 0; block < blocks; ++block) {
        MixSamples(block * kBlock, kBlock);
        UpdateGains();
    }
    // The samples after the last whole block are a block of their own.
    const int32_t rest = bufferSize_ - blocks * kBlock;
    if (rest > 0) {
        MixSamples(blocks * kBlock, rest);
        UpdateGains();
    }
}

void VAIMixEngine::MixSamples(int32_t first, int32_t count)
{
    for (int input = 0; input < kInputBuses; ++input) {
        const float* in = inputs_[input] + first;
        for (int output = 0; output < kOutputBuses; ++output) {
            const float gain = gains_[input][output];
            // A zero gain adds nothing, so the whole pass over the samples is saved.
            if (gain == 0.0F)
                continue;
            float* out = outputs_[output] + first;
            int32_t k = 0;
#if defined(__SSE__)
            if (vector_) {
                const __m128 factor = _mm_set1_ps(gain);
                // Takes four samples at a time and leaves k where it stopped for the scalar loop:
                // of 6 samples, 4 are done here and 2 below. Without the vector kernel k is still
                // 0 and the scalar loop does them all.
                for (; k + 4 <= count; k += 4)
                    _mm_storeu_ps(out + k, _mm_add_ps(_mm_loadu_ps(out + k), _mm_mul_ps(_mm_loadu_ps(in + k), factor)));
            }
#endif
            for (; k < count; ++k)
                out[k] += in[k] * gain;
        }
    }
}

void VAIMixEngine::UpdateGains()
{
    VAIProcess& process = VAIProcess::Instance();
    VAISharedBlock* block = process.Block();
    // The event is cleared before the state is read, so a change signalled during the copy sets it
    // again and is picked up after the next block.
    if (block != nullptr && VAITestAndClearEvent(block->Control().dataChanged)) {
        if (!process.TryLock(block)) {
            // Busy: the next block tries again with the old targets.
            block->Control().dataChanged.store(1);
        } else {
            const VAISharedState& state = block->State();
            Snapshot snapshot;
            const bool talkback = state.talkbackOn != 0;
            snapshot.phase = state.phaseFactor;
            snapshot.dimLevel = state.dimLevel;
            std::memcpy(snapshot.destinations, state.destinations, sizeof snapshot.destinations);
            for (VAIDestinationRecord& destination : snapshot.destinations) {
                // With talkback off its cut and dim must not count. Clearing them in the copy
                // spares ComputeTargets from knowing about talkback.
                if (!talkback)
                    destination.cutWhileTalkback = destination.dimWhileTalkback = 0;
            }
            std::memcpy(snapshot.speakers, state.speakers, sizeof snapshot.speakers);
            std::memcpy(snapshot.speakerSlot, state.speakerFormatSlot, sizeof snapshot.speakerSlot);
            std::memcpy(snapshot.sourceSlot, state.sourceFormatSlot, sizeof snapshot.sourceSlot);
            std::memcpy(snapshot.gate, state.sourceGate, sizeof snapshot.gate);
            std::memcpy(snapshot.fold, state.foldDown, sizeof snapshot.fold);
            for (int destination = 0; destination < kVAIDestinations; ++destination)
                snapshot.talkbackGain[destination] = talkback ? state.talkbackGain[destination] : 0.0F;
            process.Unlock(*block);
            ComputeTargets(snapshot);
            smoothing_ = true;
        }
    }
    // Also runs when the state was busy or unchanged, so a glide already begun goes on towards the
    // targets it has.
    if (smoothing_)
        Smooth();
}

void VAIMixEngine::ComputeTargets(const Snapshot& snapshot)
{
    float destinationGain[kVAIDestinations];
    // Cut is tested last and so beats dim. The two dim flags do not add up: a level of 0.5 with a
    // dim level of 0.1 gives 0.05 whether one or both are set.
    for (int d = 0; d < kVAIDestinations; ++d) {
        const VAIDestinationRecord& record = snapshot.destinations[d];
        float gain = record.level;
        if (record.dim != 0 || record.dimWhileTalkback != 0)
            gain = record.level * snapshot.dimLevel;
        if (record.cut != 0 || record.cutWhileTalkback != 0)
            gain = 0.0F;
        destinationGain[d] = gain;
    }
    float speakerGain[kVAISpeakerChannels];
    for (int r = 0; r < kVAISpeakerChannels; ++r) {
        const VAISpeakerRecord& speaker = snapshot.speakers[r];
        // Control room channels have two more factors than the others, for the speaker set and the
        // format, and all hang on destination 0.
        if (r < kVAIControlRoomChannels)
            speakerGain[r] = speaker.individualCutGain * speaker.trim * speaker.speakerSetGain * speaker.formatGain *
                             destinationGain[0];
        else
            speakerGain[r] = speaker.trim * speaker.individualCutGain * destinationGain[DestinationOf(r)];
    }
    // The phase factor goes on these three outputs only. It is applied before the source targets
    // are formed, so it reaches every source but not the talkback row.
    for (const int first : {0, 6, 12})
        speakerGain[first] *= snapshot.phase;
    for (int c = 0; c < kVAISourceChannels; ++c) {
        const int32_t sourceSlot = snapshot.sourceSlot[c];
        for (int r = 0; r < kVAISpeakerChannels; ++r) {
            const int32_t speakerSlot = snapshot.speakerSlot[r];
            // A slot the table does not have folds down to nothing.
            const float fold = Slot(sourceSlot) && Slot(speakerSlot) ? snapshot.fold[sourceSlot][speakerSlot] : 0.0F;
            // A speaker gain of 0.5, a fold of 0.7 and an open gate of 1 give a target of 0.35. A
            // gate of 0 keeps the source out of that destination whatever the rest says.
            targets_[c][r] = speakerGain[r] * fold * snapshot.gate[c][DestinationOf(r)];
        }
    }
    // The talkback row is filled directly from the talkback gains: levels, dim, cut, trims and
    // fold-down do not touch it.
    float* talkback = targets_[kVAITalkbackBus];
    for (int r = 0; r < kVAISpeakerChannels; ++r)
        talkback[r] = 0.0F;
    // Within the control room talkback goes to these channels only; the others keep the 0 set
    // above.
    for (const int r : {0, 2, 6, 8, 12, 13})
        talkback[r] = snapshot.talkbackGain[0];
    talkback[14] = talkback[15] = snapshot.talkbackGain[1];
    talkback[16] = talkback[17] = snapshot.talkbackGain[2];
}

// Moves each gain a tenth of the way to its target. From 0 to 1 it goes 0.1, 0.19, 0.271 and so
// on, and snaps at the 66th step, after about 2112 samples in full blocks.
void VAIMixEngine::Smooth()
{
    int equal = 0;
    for (int r = 0; r < kOutputBuses; ++r) {
        for (int c = 0; c < kInputBuses; ++c) {
            float& gain = gains_[c][r];
            const float target = targets_[c][r];
            if (gain == target) {
                // Counts only gains that were at their target before this pass, so smoothing stops
                // one pass after the last one has arrived.
                ++equal;
                continue;
            }
            gain = 0.1F * target + 0.9F * gain;
            // Also brings a fading gain to exactly 0, which lets MixSamples skip it.
            if (gain != 0.0F && std::fabs(gain - target) < kSnap)
                gain = target;
        }
    }
    if (equal == kInputBuses * kOutputBuses)
        smoothing_ = false;
}

// Only stores the flags; the transfers follow them at the next RefreshRouting.
void VAIMixEngine::SetApplicationChannelsInUse(const uint8_t (&outputs)[kVAIHardwarePorts],
                                               const uint8_t (&inputs)[kVAIHardwarePorts])
{
    std::memcpy(kyOutInUse_, outputs, sizeof kyOutInUse_);
    std::memcpy(kyInInUse_, inputs, sizeof kyInInUse_);
}

bool VAIMixEngine::RefreshRouting()
{
    // Done before the lock is tried, so the caller finds silent input buses even when the routing
    // copy is put off.
    for (float* bus : inputs_)
        std::memset(bus, 0, sizeof(float) * static_cast<size_t>(bufferSize_));
    VAIProcess& process = VAIProcess::Instance();
    VAISharedBlock* block = nullptr;
    if (!process.TryLock(block)) {
        // Raised again so that the routing is tried later. A null block means there is no state to
        // mark.
        if (block != nullptr)
            block->Control().routingChanged.store(1);
        return false;
    }
    const VAISharedState& state = block->State();
    std::memcpy(routing_.kyOutBus, state.kyOutBus, sizeof routing_.kyOutBus);
    std::memcpy(routing_.kyOutHardware, state.kyOutHardware, sizeof routing_.kyOutHardware);
    std::memcpy(routing_.hardwareInBus, state.hardwareInBus, sizeof routing_.hardwareInBus);
    std::memcpy(routing_.hardwareInKyIn, state.hardwareInKyIn, sizeof routing_.hardwareInKyIn);
    std::memcpy(routing_.mixerOutHardware, state.mixerOutHardware, sizeof routing_.mixerOutHardware);
    uint8_t outputInUse[kVAIHardwarePorts];
    uint8_t inputInUse[kVAIHardwarePorts];
    std::memcpy(outputInUse, state.hardwareOutputInUse, sizeof outputInUse);
    std::memcpy(inputInUse, state.hardwareInputInUse, sizeof inputInUse);
    process.Unlock(*block);

    // Entries out of range (the state is shared) count as not patched.
    const auto bus = [](int32_t value) { return value >= 0 && value <= kVAITalkbackBus; };
    // A transfer needs a valid patch entry and its ports in use. The talkback bus is a valid
    // target too, so a port can be patched into talkback.
    for (int k = 0; k < kVAIHardwarePorts; ++k) {
        const int32_t hardware = routing_.kyOutHardware[k];
        transfers_.kyOutToBus[k] = bus(routing_.kyOutBus[k]) && kyOutInUse_[k] != 0;
        // Port has to come first: the entry indexes outputInUse only once it is known to be in
        // range. The same holds for the channel below.
        transfers_.kyOutToHardware[k] = Port(hardware) && outputInUse[hardware] != 0 && kyOutInUse_[k] != 0;
        const int32_t channel = routing_.hardwareInKyIn[k];
        transfers_.hardwareInToBus[k] = inputInUse[k] != 0 && bus(routing_.hardwareInBus[k]);
        transfers_.hardwareInToKyIn[k] = Port(channel) && inputInUse[k] != 0 && kyInInUse_[channel] != 0;
    }
    for (int r = 0; r < kVAISpeakerChannels; ++r) {
        const int32_t hardware = routing_.mixerOutHardware[r];
        transfers_.busToHardware[r] = Port(hardware) && outputInUse[hardware] != 0;
    }
    return true;
}
