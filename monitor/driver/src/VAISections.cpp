// The source sections and the sources of each destination.
#include <cstring>

#include "VAIArguments.h"
#include "VAIExports.h"
#include "VAIProcess.h"
#include "platform/KyText.h"

namespace {

constexpr int32_t kOutOfRangeIdentifier = 99;

// Copies a name into a record's field, cut at a character's start when it
// is longer than the field holds.
void CopyName(char (&field)[260], const std::string& name)
{
    // One byte is kept back for the terminator: at most 259 bytes of name go into the 260-byte
    // field.
    const std::string cut = KyCutUtf8(name, sizeof field - 1);
    std::memcpy(field, cut.data(), cut.size());
    field[cut.size()] = '\0';
}

// Gives each format its own run of slots: format 1 starts at 0, format 2 at 1 and format 6 at 3.
// With as many channels as the format's number, the runs are 0, 1 to 2 and 3 to 8, without
// overlap.
int FirstSlotOf(int32_t format)
{
    return format == 1 ? 0 : format == 2 ? 1 : 3;
}

}  // namespace

int32_t VAICreateSect(int32_t tag, std::string name, int32_t startChannel, int32_t channelCount, int32_t format,
                      int32_t* identifier)
{
    if (format != 1 && format != 2 && format != 6)
        return kVAIUnsupportedFormat;
    if (!VAIInRange(startChannel, 0, kVAISourceChannels - 1) || channelCount < 0 || identifier == nullptr)
        return kVAIBadArgument;
    VAILocked locked;
    if (!locked)
        return locked.Code();
    VAISharedState& state = locked.State();
    // This failure shares its code with an overlap; the identifier tells them apart, being 99 here
    // and the section in the way below.
    if (startChannel + channelCount > kVAISourceChannels) {
        *identifier = kOutOfRangeIdentifier;
        return kVAIChannelsTaken;
    }
    // A section without channels cannot overlap another, so it skips the search, yet it still
    // takes up a record.
    if (channelCount > 0) {
        for (const VAISectionRecord& section : state.sections) {
            if (section.inUse == 0)
                continue;
            // end is one past the section's last channel. A section at 2 with 4 channels ends at
            // 6, so a new one at 5 collides with it and one at 6 does not.
            const int32_t end = section.startChannel + section.channelCount;
            for (int32_t channel = startChannel; channel < startChannel + channelCount; ++channel) {
                if (channel >= section.startChannel && channel < end) {
                    *identifier = section.identifier;
                    return kVAIChannelsTaken;
                }
            }
        }
    }
    VAISectionRecord* free = nullptr;
    for (VAISectionRecord& section : state.sections) {
        if (section.inUse == 0) {
            free = &section;
            break;
        }
    }
    // Every record in use: nothing can hold the section.
    if (free == nullptr)
        return kVAIChannelsTaken;
    // The first channel doubles as the identifier. Sections that have channels never overlap, so
    // no two of those in use share one.
    free->identifier = startChannel;
    free->tag = tag;
    free->startChannel = startChannel;
    free->channelCount = channelCount;
    free->format = format;
    free->inUse = 1;
    CopyName(free->name, name);
    *identifier = startChannel;
    int32_t inUse = 0;
    for (const VAISectionRecord& section : state.sections)
        inUse += section.inUse != 0 ? 1 : 0;
    // Counted afresh from the records, the new one included, rather than raised by one.
    state.sectionCount = inUse;
    // Format 2 at channel 4 gives channel 4 slot 1 and channel 5 slot 2.
    for (int32_t k = 0; k < channelCount; ++k)
        state.sourceFormatSlot[startChannel + k] = FirstSlotOf(format) + k;
    locked.Notify(kVAIChangeSections, 0);
    locked.SignalData();
    return kVAIOk;
}

int32_t VAIDeleteSection(int32_t identifier)
{
    if (!VAIInRange(identifier, 0, kVAISections - 1))
        return kVAIBadArgument;
    VAILocked locked;
    if (!locked)
        return locked.Code();
    VAISharedState& state = locked.State();
    VAISectionRecord* found = nullptr;
    for (VAISectionRecord& section : state.sections) {
        if (section.identifier == identifier) {
            found = &section;
            break;
        }
    }
    if (found == nullptr || found->inUse == 0)
        return kVAINoSuchSection;
    // Closes the gates of the section's channels towards every destination, so a later section on
    // these channels starts unconnected until VAISetSources names it.
    for (int32_t channel = found->startChannel;
         channel < found->startChannel + found->channelCount && channel < kVAISourceChannels; ++channel) {
        for (float& gate : state.sourceGate[channel])
            gate = 0.0F;
    }
    found->inUse = 0;
    // Has to be cleared with inUse: VAIGetSources counts feeds without looking at inUse, and
    // VAICreateSect does not reset them when it takes the record again.
    std::memset(found->feeds, 0, sizeof found->feeds);
    state.sectionCount -= 1;
    locked.Notify(kVAIChangeSections, 0, false);
    locked.SignalData();
    return kVAIOk;
}

// The count is written before the vector's size is tested. With three sections and an empty vector
// the caller gets kVAIVectorTooSmall and a count of 3, and can call again with room. The vector is
// never resized, and entries past the count keep their contents.
int32_t VAIGetAllSections(std::vector<VAISectionRecord>& sections, uint32_t* count)
{
    if (count == nullptr)
        return kVAIBadArgument;
    VAILocked locked;
    if (!locked)
        return locked.Code();
    const VAISharedState& state = locked.State();
    uint32_t inUse = 0;
    for (const VAISectionRecord& section : state.sections)
        inUse += section.inUse != 0 ? 1 : 0;
    *count = inUse;
    if (inUse == 0)
        return kVAINothingToReport;
    if (sections.size() < inUse)
        return kVAIVectorTooSmall;
    size_t next = 0;
    for (const VAISectionRecord& section : state.sections) {
        if (section.inUse == 0)
            continue;
        // The caller's in-use and source bytes stay as they were.
        std::memcpy(&sections[next++], &section, offsetof(VAISectionRecord, inUse));
    }
    return kVAIOk;
}

int32_t VAIGetNumSections(int32_t* count)
{
    // Reads the stored count, so creating and deleting a section must both keep it up to date.
    return VAIReadLocked(count, [](const VAISharedState& s) { return s.sectionCount; });
}

int32_t VAISetSources(int32_t destination, const std::vector<int32_t>& identifiers)
{
    if (!VAIInRange(destination, 0, kVAIDestinations - 1))
        return kVAIBadArgument;
    VAILocked locked;
    if (!locked)
        return locked.Code();
    VAISharedState& state = locked.State();
    // The list replaces the destination's former sources: its gate on each channel and its feed in
    // each section are cleared first. An empty list therefore disconnects the destination. The
    // mutex is held throughout, so others who take it never see the cleared state in between.
    for (auto& gates : state.sourceGate)
        gates[destination] = 0.0F;
    for (VAISectionRecord& section : state.sections)
        section.feeds[destination] = 0;
    // An identifier that no section in use has is passed over and the call still returns kVAIOk;
    // one given twice just sets the same values again.
    for (const int32_t identifier : identifiers) {
        for (VAISectionRecord& section : state.sections) {
            if (section.inUse == 0 || section.identifier != identifier)
                continue;
            for (int32_t channel = section.startChannel;
                 channel < section.startChannel + section.channelCount && channel < kVAISourceChannels; ++channel)
                state.sourceGate[channel][destination] = 1.0F;
            // Gates and feeds record the same choice, by channel and by section. They must change
            // together, because VAIGetSources reports from the feeds alone.
            section.feeds[destination] = 1;
        }
    }
    locked.Notify(kVAIChangeSources, destination);
    locked.SignalData();
    return kVAIOk;
}

// Works like VAIGetAllSections: the count is set even when the vector is too small, so a first
// call can ask for the size needed.
int32_t VAIGetSources(int32_t destination, std::vector<int32_t>& identifiers, uint32_t* count)
{
    if (!VAIInRange(destination, 0, kVAIDestinations - 1) || count == nullptr)
        return kVAIBadArgument;
    VAILocked locked;
    if (!locked)
        return locked.Code();
    const VAISharedState& state = locked.State();
    uint32_t feeding = 0;
    for (const VAISectionRecord& section : state.sections)
        feeding += section.feeds[destination] != 0 ? 1 : 0;
    *count = feeding;
    if (feeding == 0)
        return kVAINothingToReport;
    if (identifiers.size() < feeding)
        return kVAIVectorTooSmall;
    size_t next = 0;
    for (const VAISectionRecord& section : state.sections) {
        if (section.feeds[destination] != 0)
            identifiers[next++] = section.identifier;
    }
    return kVAIOk;
}
