// The control room's format and speaker set, and the fold-down table.
#include <cstring>

#include "VAIArguments.h"
#include "VAIExports.h"
#include "VAIProcess.h"

namespace {

// These are the formats VAISetFormat can lay out; they use one, two and six slots.
bool KnownFormat(int32_t format)
{
    return format == 1 || format == 2 || format == 6;
}

// A base is the first slot of a format's run: 0 for format 1, 1 for format 2 and 3 for format 6.
bool LayoutBase(int32_t base)
{
    return base == 0 || base == 1 || base == 3;
}

struct FoldDownCell {
    int row = 0;
    int column = 0;
};

// The table cell of a fold-down request; false for a bad one.
bool FindCell(int32_t sourceBase, int32_t destinationBase, int32_t sourceChannel, int32_t destinationChannel,
              FoldDownCell& cell)
{
    // The largest base is 3 and the largest channel 5, so an accepted index is at most 8, the last
    // of the nine slots.
    if (!LayoutBase(sourceBase) || !LayoutBase(destinationBase) || !VAIInRange(sourceChannel, 0, 5) ||
        !VAIInRange(destinationChannel, 0, 5))
        return false;
    // Source base 3 with channel 2 and destination base 1 with channel 1 give row 5, column 2,
    // whose default is 1.0.
    cell = {sourceBase + sourceChannel, destinationBase + destinationChannel};
    return true;
}

}  // namespace

// Rebuilds the slot and format gain of all 14 control room channels from scratch, so nothing of
// the previous format survives. Only destination 0 can be changed, and a refused argument or a
// failed lock leaves the state as it was.
int32_t VAISetFormat(int32_t destination, int32_t format)
{
    if (destination != 0)
        return kVAIBadArgument;
    if (!KnownFormat(format))
        return kVAIUnsupportedFormat;
    VAILocked locked;
    if (!locked)
        return locked.Code();
    VAISharedState& state = locked.State();
    // This reset is also the slot layout of format 1, which is why that format has no branch
    // below.
    for (int channel = 0; channel < kVAIControlRoomChannels; ++channel) {
        state.speakerFormatSlot[channel] = 0;
        state.speakers[channel].formatGain = 0.0F;
    }
    // These are two channels from each speaker set: 0 and 2, 6 and 8, 12 and 13. Formats 1 and 2
    // sound on these alone.
    constexpr int kPairs[] = {0, 2, 6, 8, 12, 13};
    for (const int channel : kPairs)
        state.speakers[channel].formatGain = 1.0F;
    if (format == 2) {
        for (const int channel : {0, 6, 12})
            state.speakerFormatSlot[channel] = 1;
        for (const int channel : {2, 8, 13})
            state.speakerFormatSlot[channel] = 2;
    } else if (format == 6) {
        for (int channel = 0; channel < kVAIControlRoomChannels; ++channel)
            state.speakers[channel].formatGain = 1.0F;
        // The six slots repeat for the first two sets: channel 7 gets 3 + 7 % 6 = 4.
        for (int channel = 0; channel < 12; ++channel)
            state.speakerFormatSlot[channel] = 3 + channel % 6;
        // The last set has just two channels, so it takes slots 3 and 5, the same ones channels 0
        // and 2 have.
        state.speakerFormatSlot[12] = 3;
        state.speakerFormatSlot[13] = 5;
    }
    locked.Notify(kVAIChangeFormat, 0);
    locked.SignalData();
    return kVAIOk;
}

// Destinations 1 and 2 have a fixed answer and need no lock; destination 0 is worked out from the
// shared state.
int32_t VAIGetFormat(int32_t destination, int32_t* format)
{
    if (format == nullptr)
        return kVAIBadArgument;
    if (destination == 1 || destination == 2) {
        *format = 2;
        return kVAIOk;
    }
    if (destination != 0)
        return kVAIBadArgument;
    VAILocked locked;
    if (!locked)
        return locked.Code();
    // Channel 0 is enough to tell the format, because VAISetFormat gives it the first slot of the
    // format's run: 0, 1 or 3.
    switch (locked.State().speakerFormatSlot[0]) {
        case 0:
            *format = 1;
            return kVAIOk;
        case 1:
            *format = 2;
            return kVAIOk;
        case 3:
            *format = 6;
            return kVAIOk;
        default:
            return kVAIUnsupportedFormat;
    }
}

// Selects one set by gain alone; the slots and format gains stay, so the format is kept across a
// change of set.
int32_t VAISetCrSpeaker(int32_t speakerSet)
{
    if (!VAIInRange(speakerSet, 0, 2))
        return kVAIBadArgument;
    VAILocked locked;
    if (!locked)
        return locked.Code();
    VAISharedState& state = locked.State();
    // The ends are exclusive: set 1 covers channels 6 to 11.
    static constexpr int kFirst[] = {0, 6, 12};
    static constexpr int kEnd[] = {6, 12, 14};
    for (int channel = 0; channel < kVAIControlRoomChannels; ++channel) {
        const bool selected = channel >= kFirst[speakerSet] && channel < kEnd[speakerSet];
        // VAIGetCrSpeaker compares with exactly 1.0F, so a selected set must get that very value.
        state.speakers[channel].speakerSetGain = selected ? 1.0F : 0.0F;
    }
    locked.Notify(kVAIChangeSpeakerSet, 0, false);
    locked.SignalData();
    return kVAIOk;
}

int32_t VAIGetCrSpeaker(int32_t* speakerSet)
{
    if (speakerSet == nullptr)
        return kVAIBadArgument;
    VAILocked locked;
    if (!locked)
        return locked.Code();
    const VAISharedState& state = locked.State();
    // The first channel of each set speaks for the whole set, and the lowest set at gain 1 wins.
    if (state.speakers[0].speakerSetGain == 1.0F)
        *speakerSet = 0;
    else if (state.speakers[6].speakerSetGain == 1.0F)
        *speakerSet = 1;
    else if (state.speakers[12].speakerSetGain == 1.0F)
        *speakerSet = 2;
    else
        return kVAIUnsupportedFormat;
    return kVAIOk;
}

int32_t VAISetNewFolddown(int32_t sourceBase, int32_t destinationBase, int32_t sourceChannel,
                          int32_t destinationChannel, int32_t coefficientBits)
{
    FoldDownCell cell;
    if (!FindCell(sourceBase, destinationBase, sourceChannel, destinationChannel, cell))
        return kVAIBadArgument;
    VAILocked locked;
    if (!locked)
        return locked.Code();
    // The integer carries the bits of a float, so they are copied and not converted: 0x3F800000
    // stores 1.0, where an assignment would store 1065353216.0.
    std::memcpy(&locked.State().foldDown[cell.row][cell.column], &coefficientBits, sizeof coefficientBits);
    locked.SignalData();
    return kVAIOk;
}

int32_t VAIGetFolddown(int32_t sourceBase, int32_t destinationBase, int32_t sourceChannel, int32_t destinationChannel,
                       int32_t* coefficientBits)
{
    FoldDownCell cell;
    // The null check and the range check come before the lock, and the output is written only on
    // success.
    if (coefficientBits == nullptr || !FindCell(sourceBase, destinationBase, sourceChannel, destinationChannel, cell))
        return kVAIBadArgument;
    VAILocked locked;
    if (!locked)
        return locked.Code();
    std::memcpy(coefficientBits, &locked.State().foldDown[cell.row][cell.column], sizeof *coefficientBits);
    return kVAIOk;
}
