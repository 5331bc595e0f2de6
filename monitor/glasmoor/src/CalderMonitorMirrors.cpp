// The monitor processor's mirrors and its member lists: what the controller
// shows of the driver's state on the surfaces.
#include "CalderProcessorMonitor.h"
#include "client/KyClientText.h"
#include "client/KyPrimitiveControl.h"
#include "monitor/controller/CKWVSetupBlock.h"
#include "monitor/controller/CVspAPI.h"

namespace {

// The speakers of each set: its first channel and their names.
struct SpeakerSet {
    // Channel of the first name; the others follow without gaps, so the order of the names is the
    // order of the channels.
    int32_t firstChannel;
    std::vector<const char16_t*> names;
};

// The sets cover channels 0 to 5, 6 to 11, and 12 to 13; the LFE of the second set is 6 + 5 = 11.
// A set's place in this table is its number in SetSpeakerSetSwitch.
const SpeakerSet kSpeakerSets[] = {
    {0, {u"Left", u"Center", u"Right", u"Left Surround", u"Right Surround", u"LFE"}},
    {6, {u"Left", u"Center", u"Right", u"Left Surround", u"Right Surround", u"LFE"}},
    {12, {u"Left", u"Right"}},
};

}  // namespace

// The value is passed on in decibels without conversion. A knob without a level primitive is
// skipped silently, as is a switch without a state in SetSwitch.
void CalderProcessorMonitor::SetKnobLevel(KyControlKnob& knob, float decibels)
{
    if (KyPrimitiveControl* level = PrimitiveOf(knob, kLevelPrimitive))
        level->SetCurrentValueFloat(decibels);
}

void CalderProcessorMonitor::SetSwitch(KyControlSwitch& control, bool on)
{
    if (KyPrimitiveControl* state = PrimitiveOf(control, 0))
        state->SetCurrentValueInt32(on ? 1 : 0);
}

void CalderProcessorMonitor::SetSpeakerSetSwitch(int32_t set, bool on)
{
    KyControlSwitch* sets[] = {&speakerSet0_, &speakerSet1_, &speakerSet2_};
    if (set < 0 || set > 2)
        return;
    SetSwitch(*sets[set], on);
    // Only switching a set on changes the speaker list. Switching one off leaves the list showing
    // the set that was last switched on.
    if (on)
        RebuildSpeakers(set);
}

KyControl* CalderProcessorMonitor::Control(uint32_t id)
{
    // The id is used directly as the index, so the entries must stay in the order of the control
    // ids, with kSpeakers as the last. A control added here needs its id in the same position.
    KyControl* controls[] = {&main_,
                             &crSource_.control,
                             &cut_,
                             &dim_,
                             &speakerSet0_,
                             &speakerSet1_,
                             &speakerSet2_,
                             &dimKnob_,
                             &mon1_,
                             &mon1Source_.control,
                             &mon2_,
                             &mon2Source_.control,
                             &talkback_,
                             &talk_,
                             &folddown_.control,
                             &speakers_.control};
    return id <= kSpeakers ? controls[id] : nullptr;
}

// Knows only the ids that have a member list; a plain knob or switch gives null, which callers use
// as their test.
CalderProcessorMonitor::SwitchArray* CalderProcessorMonitor::Array(uint32_t id)
{
    switch (id) {
        case kCrSource:
            return &crSource_;
        case kMon1Source:
            return &mon1Source_;
        case kMon2Source:
            return &mon2Source_;
        case kFolddown:
            return &folddown_;
        case kSpeakers:
            return &speakers_;
        default:
            return nullptr;
    }
}

// Maps destination 0, 1 or 2 to its source list, and anything else to null, so the source methods
// below ignore an unknown destination.
CalderProcessorMonitor::SwitchArray* CalderProcessorMonitor::SourceArray(int32_t destination)
{
    const uint32_t ids[] = {kCrSource, kMon1Source, kMon2Source};
    return destination >= 0 && destination <= 2 ? Array(ids[destination]) : nullptr;
}

// Copies the pointers under the lock so that the caller can walk them without it. The members keep
// ownership, so a pointer is good only as long as its member stays in the list.
std::vector<KyControlSwitch*> CalderProcessorMonitor::Switches(SwitchArray& array)
{
    std::vector<KyControlSwitch*> switches;
    const std::lock_guard<std::mutex> lock(members_);
    for (const Member& member : array.members)
        switches.push_back(member.control.get());
    return switches;
}

std::vector<KyControlSwitch*> CalderProcessorMonitor::Members(uint32_t arrayId)
{
    SwitchArray* array = Array(arrayId);
    return array != nullptr ? Switches(*array) : std::vector<KyControlSwitch*>{};
}

// Gives the indexes in the same order as Members gives the switches, so the two results match
// position by position if the list did not change between the calls.
std::vector<uint32_t> CalderProcessorMonitor::MemberIndexes(uint32_t arrayId)
{
    std::vector<uint32_t> indexes;
    SwitchArray* array = Array(arrayId);
    if (array == nullptr)
        return indexes;
    const std::lock_guard<std::mutex> lock(members_);
    for (const Member& member : array->members)
        indexes.push_back(member.index);
    return indexes;
}

void CalderProcessorMonitor::SelectFormat(int32_t formatIndex)
{
    // Copied first, so that the lock is released before any control is set. std::mutex is not
    // recursive, and a change handler that asked for members_ on this thread would block for good.
    std::vector<std::pair<KyControlSwitch*, int32_t>> members;
    {
        const std::lock_guard<std::mutex> lock(members_);
        for (const Member& member : folddown_.members)
            members.emplace_back(member.control.get(), member.value);
    }
    for (const auto& [control, value] : members) {
        // One switch at most goes on per matching value and all others go off; a format that is
        // not in the list turns them all off.
        const uint16_t wanted = value == formatIndex ? 1 : 0;
        KyPrimitiveControl* state = PrimitiveOf(*control, 0);
        uint16_t current = 0;
        // Writes only where the state differs, so repeating the same format causes no further
        // changes. A switch whose state cannot be read is left alone.
        if (state != nullptr && state->GetCurrentIndex(current) == 0 && current != wanted)
            state->SetCurrentIndex(wanted, 0);
    }
}

// Unlike SelectFormat, this does not turn the others off: identifier 7 switches on the member with
// value 7 and touches no other, so several sources can be on. Identifier -1 turns every member
// off, so -1 cannot serve as a source's own identifier.
void CalderProcessorMonitor::SelectSource(int32_t destination, int32_t identifier)
{
    SwitchArray* array = SourceArray(destination);
    if (array == nullptr)
        return;
    std::vector<std::pair<KyControlSwitch*, int32_t>> members;
    {
        const std::lock_guard<std::mutex> lock(members_);
        for (const Member& member : array->members)
            members.emplace_back(member.control.get(), member.value);
    }
    for (const auto& [control, value] : members) {
        KyPrimitiveControl* state = PrimitiveOf(*control, 0);
        if (state == nullptr)
            continue;
        if (identifier == -1)
            state->SetCurrentIndex(0, 0);
        else if (value == identifier)
            state->SetCurrentIndex(1, 0);
    }
}

// First step of a refill: ClearSources, then AddSource for each source, then FinishSources. The
// array stays frozen in between, so a caller that leaves out the last step leaves it frozen.
void CalderProcessorMonitor::ClearSources(int32_t destination)
{
    SwitchArray* array = SourceArray(destination);
    if (array == nullptr)
        return;
    array->control.Freeze();
    EmptyArray(*array);
}

void CalderProcessorMonitor::AddSource(int32_t destination, const std::string& name, int32_t identifier)
{
    // The identifier is stored as the member's value, which SelectSource later compares. The final
    // 0 adds the source switched off, so the selection has to be applied after the refill.
    if (SwitchArray* array = SourceArray(destination))
        AddMember(*array, WideFromUtf8(name.c_str()), identifier, 0);
}

// Ends the freeze that ClearSources began, for the same destination.
void CalderProcessorMonitor::FinishSources(int32_t destination)
{
    if (SwitchArray* array = SourceArray(destination))
        array->control.Thaw();
}

void CalderProcessorMonitor::RebuildSpeakers(int32_t set)
{
    const CVspAPI* api = Api();
    int32_t selected = 0;
    if (api != nullptr)
        api->VAIGetCrSpeaker(&selected);
    speakers_.control.Freeze();
    EmptyArray(speakers_);
    if (set < 0 || set > 2)
        return;
    const SpeakerSet& speakers = kSpeakerSets[set];
    for (size_t k = 0; k < speakers.names.size(); ++k) {
        // The third name of set 1, "Right", gives 6 + 2 = 8. This number is both the channel asked
        // about and the value stored with the member.
        const int32_t channel = speakers.firstChannel + static_cast<int32_t>(k);
        // A channel whose cut cannot be read shows as playing.
        uint8_t cut = 0;
        if (api == nullptr || api->VAIGetICut(channel, &cut) != kVAIOk)
            cut = 0;
        // The switch shows playing, the opposite of cut: a cut channel is added as 0 and an uncut
        // one as 1. Without the driver's functions every speaker is therefore shown as 1.
        AddMember(speakers_, speakers.names[k], channel, cut != 0 ? 0 : 1);
    }
    speakers_.control.Thaw();
}
