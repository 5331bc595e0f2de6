/*
 * Puts a shared state block into its starting condition: the whole block is zeroed, then the
 * fields whose default is not zero are written over that. The zeroing has to come first, since it
 * would wipe them. No lock is taken here, so the caller must keep other users off the block
 * meanwhile.
 */
#include "VAISharedState.h"

#include <cstring>

namespace {

// The row is the source slot and the column the destination slot, the order FindCell uses: slot 0
// into slot 1 is 0.708.
constexpr float kDefaultFoldDown[kVAIFormatSlots][kVAIFormatSlots] = {
    {1.0F, 0.708F, 0.708F, 0.575F, 0.575F, 0.575F, 0, 0, 0},
    {0.841F, 1.0F, 0, 1.0F, 0, 0, 0, 0, 0},
    {0.841F, 0, 1.0F, 0, 0, 1.0F, 0, 0, 0},
    {0.708F, 1.0F, 0, 1.0F, 0, 0, 0, 0, 0},
    {0.708F, 0.708F, 0.708F, 0, 1.0F, 0, 0, 0, 0},
    {0.708F, 0, 1.0F, 0, 0, 1.0F, 0, 0, 0},
    {0.708F, 0.501F, 0, 0, 0, 0, 1.0F, 0, 0},
    {0.708F, 0, 0.501F, 0, 0, 0, 0, 1.0F, 0},
    {0.708F, 0.708F, 0.708F, 0, 0, 0, 0, 0, 1.0F},
};

}  // namespace

void VAIWriteDefaults(VAISharedState& state)
{
    std::memset(&state, 0, sizeof state);
    state.dimLevel = 0.1F;
    state.fixedLevel = 0.1F;
    state.phaseFactor = 1.0F;
    for (VAIDestinationRecord& destination : state.destinations)
        destination.level = 1.0F;
    // Every speaker set starts at gain 1, so VAIGetCrSpeaker answers set 0 until a set is chosen.
    for (VAISpeakerRecord& speaker : state.speakers)
        speaker = {1.0F, 1.0F, 1.0F, 1.0F};
    // Channel 0 gets slot 1, which VAIGetFormat reads as format 2.
    for (int channel = 0; channel < kVAISpeakerChannels; ++channel)
        state.speakerFormatSlot[channel] = channel % 2 == 0 ? 1 : 2;
    for (int k = 0; k < kVAISections; ++k) {
        VAISectionRecord& section = state.sections[k];
        section.identifier = k;
        section.startChannel = k;
        section.channelCount = 1;
        section.format = 1;
    }
    std::memcpy(state.foldDown, kDefaultFoldDown, sizeof kDefaultFoldDown);
    for (int port = 0; port < kVAIHardwarePorts; ++port) {
        // The zeroing left index 0 here, which would be a real entry; -1 is outside every table.
        state.kyOutBus[port] = -1;
        state.kyOutHardware[port] = -1;
        state.hardwareInBus[port] = -1;
        state.hardwareInKyIn[port] = -1;
    }
    for (int32_t& hardware : state.mixerOutHardware)
        hardware = -1;
    state.talkback.level = 1.0F;
    std::strcpy(state.talkback.name, "Talkback");
}
