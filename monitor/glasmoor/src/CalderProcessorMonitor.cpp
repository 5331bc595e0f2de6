/*
 * Publishes the monitor section as sixteen controls and turns a surface's change on one of them
 * into calls on the driver. The constructor fills the value tables and registers the controls
 * under fixed ids; the callback then picks a handler by control id, and the handler looks up the
 * changed value and calls the driver through the set-up block. Until that block is set, changes
 * are dropped. Each switch array keeps its own member list, which handlers read under one shared
 * mutex that they release before calling the driver.
 */
#include "CalderProcessorMonitor.h"

#include <algorithm>

#include "client/KyClientText.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveKinds.h"
#include "monitor/controller/CKWVSetupBlock.h"
#include "monitor/controller/CVspAPI.h"
#include "monitor/controller/KWVLevelScales.h"

namespace {

// Integer attribute keys.
constexpr uint32_t kLabelKey = 5;
constexpr uint32_t kLayoutKey = 35;
constexpr uint32_t kArrayKey = 56;
constexpr uint32_t kProcessorKindKey = 17;
constexpr uint32_t kProcessorLayoutKey = 27;

constexpr int32_t kIntegerValues = 0;
constexpr int32_t kFloatValues = 1;
constexpr int32_t kTextValues = 2;
constexpr int32_t kTwoStateSwitch = 1;
constexpr int32_t kMemberSwitch = 2;

// The formats the "Folddown" members stand for.
constexpr int32_t kFormats[] = {1, 2, 6};

// A two-entry integer table 0 to 1 in the switch mode given.
void SetUpOnOff(KyPrimitiveControl* primitive, int32_t mode)
{
    if (primitive == nullptr)
        return;
    primitive->Initialize(kIntegerValues, 2);
    primitive->LoadValueTableInterpolatedInt32(0, 1);
    if (auto* kind = dynamic_cast<KyPrimitiveSwitch*>(primitive))
        kind->SetSwitchMode(mode);
}

// The knob taper from knob decibels to the driver's gain.
float KnobGain(float decibels)
{
    // Two steps: decibels to a knob position, then position to gain. For example -20 dB gives
    // about 0.0995, and the lowest entry, -109 dB, gives exactly 0.
    return KWVKnobToGain(KWVKnobPosition(decibels));
}

}  // namespace

KyPrimitiveControl* CalderProcessorMonitor::PrimitiveOf(KyControl& control, uint32_t id)
{
    KyPrimitiveControl* primitive = nullptr;
    if (control.GetPrimitive(id, primitive) != 0)
        return nullptr;
    return primitive;
}

CalderProcessorMonitor::CalderProcessorMonitor()
{
    SetAttributeInt32Int32(kProcessorKindKey, 2, 0);
    SetAttributeInt32Int32(kProcessorLayoutKey, 6, 0);
    SetUpKnob(main_, kMain, 1, u"Main");
    SetUpSwitch(cut_, kCut, 4);
    SetUpSwitch(dim_, kDim, 5);
    SetUpSwitch(speakerSet0_, kSpeakerSet0, 6);
    SetUpSwitch(speakerSet1_, kSpeakerSet1, 7);
    SetUpSwitch(speakerSet2_, kSpeakerSet2, 8);
    SetUpSwitch(talkback_, kTalkback, 18);
    SetUpKnob(mon1_, kMon1, 10, u"Mon1");
    SetUpKnob(mon2_, kMon2, 11, u"Mon2");
    SetUpKnob(dimKnob_, kDimKnob, 9, u"Dim");
    SetUpKnob(talk_, kTalk, 19, u"Talk");
    SetUpArray(crSource_, kCrSource, 3, u"CR Source");
    SetUpArray(mon1Source_, kMon1Source, 14, u"Mon1 Source");
    SetUpArray(mon2Source_, kMon2Source, 15, u"Mon2 Source");
    SetUpArray(folddown_, kFolddown, 20, u"Folddown");
    SetUpArray(speakers_, kSpeakers, 21, u"Speakers");
    // The array stays frozen while its list changes and is thawed once the three formats are in.
    // Each value, 0 to 2, is an index into kFormats, so "5.1" with value 2 sends format 6.
    folddown_.control.Freeze();
    EmptyArray(folddown_);
    AddMember(folddown_, u"Mono", 0, 0);
    AddMember(folddown_, u"Stereo", 1, 0);
    AddMember(folddown_, u"5.1", 2, 0);
    folddown_.control.Thaw();
}

CalderProcessorMonitor::~CalderProcessorMonitor()
{
    // No handler may run while the controls and members go.
    DestroyLibraryObject();
}

const CVspAPI* CalderProcessorMonitor::Api() const
{
    // Pairs with the release store in SetSetup: a thread that sees the pointer also sees the block
    // as it was filled in before it was set.
    const CKWVSetupBlock* setup = setup_.load(std::memory_order_acquire);
    return setup != nullptr ? setup->api : nullptr;
}

void CalderProcessorMonitor::SetUpKnob(KyControlKnob& knob, uint32_t id, int32_t layout, const char16_t* label)
{
    knob.SetId(id);
    knob.SetAttributeInt32Int32(kLayoutKey, layout, 0);
    if (KyPrimitiveControl* level = PrimitiveOf(knob, kLevelPrimitive)) {
        // 437 entries a quarter decibel apart: 436 steps of 0.25 span the 109 dB from the lowest
        // value up to 0. Index 356 is -109 + 89 = -20 dB.
        level->Initialize(kFloatValues, kKnobEntries);
        level->LoadValueTableInterpolatedFloat(static_cast<float>(kKWVKnobLowestDecibels), 0.0F, 2);
        // Each entry also gets its own text. The 0.25 must stay in step with kKnobEntries and the
        // lowest value, or texts and values drift apart.
        for (uint16_t i = 0; i < kKnobEntries; ++i) {
            const float decibels = static_cast<float>(kKWVKnobLowestDecibels) + 0.25F * static_cast<float>(i);
            level->LoadValueAtString(i, WideFromUtf8(KWVKnobLevelText(decibels).c_str()));
        }
    }
    if (KyPrimitiveControl* text = PrimitiveOf(knob, kLabelPrimitive)) {
        text->Initialize(kTextValues, 1);
        text->LoadValueAtStrings48Long(0, label, label, label);
    }
    SetUpOnOff(PrimitiveOf(knob, kPushPrimitive), kTwoStateSwitch);
    AddControl(&knob);
}

void CalderProcessorMonitor::SetUpSwitch(KyControlSwitch& control, uint32_t id, int32_t layout)
{
    control.SetId(id);
    control.SetAttributeInt32Int32(kLayoutKey, layout, 0);
    SetUpOnOff(PrimitiveOf(control, 0), kTwoStateSwitch);
    AddControl(&control);
}

void CalderProcessorMonitor::SetUpArray(SwitchArray& array, uint32_t id, int32_t layout, const char16_t* label)
{
    array.control.SetId(id);
    array.control.SetAttributeInt32Int32(kLayoutKey, layout, 0);
    array.control.SetAttributeInt32String(kLabelKey, label, 0);
    array.control.SetPersistenceID(label);
    array.control.SetAttributeInt32Int32(kArrayKey, 1, 0);
    AddControl(&array.control);
}

void CalderProcessorMonitor::AddMember(SwitchArray& array, const std::u16string& name, int32_t value, int32_t current)
{
    // Held by unique_ptr so that the switch keeps its address when the member vector grows or is
    // swapped; the array is given a reference to it.
    auto control = std::make_unique<KyControlSwitch>();
    control->SetAttributeInt32String(kLabelKey, name, 0);
    control->SetPersistenceID(name);
    KyPrimitiveControl* state = PrimitiveOf(*control, 0);
    SetUpOnOff(state, kMemberSwitch);
    if (state != nullptr)
        state->SetCurrentValueInt32(current);
    uint32_t index = 0;
    // On failure the switch is freed on return and never enters the list, so each listed member
    // has an index the array gave out.
    if (array.control.PushBack(*control, &index) != 0)
        return;
    const std::lock_guard<std::mutex> lock(members_);
    array.members.push_back({std::move(control), value, index});
}

void CalderProcessorMonitor::EmptyArray(SwitchArray& array)
{
    // The list is swapped out under the lock and taken apart outside it, so a handler sees either
    // the full list or an empty one. The switches are freed when gone leaves scope, after Remove
    // has been called for each.
    std::vector<Member> gone;
    {
        const std::lock_guard<std::mutex> lock(members_);
        gone.swap(array.members);
    }
    for (Member& member : gone)
        array.control.Remove(member.index);
}

void CalderProcessorMonitor::OnPrimitiveCallback(tEVT event, uint32_t, uint32_t controlId, uint32_t member, uint32_t,
                                                 KyPrimitiveControl* primitive, uint16_t index, void*)
{
    if (event != kEVT_PRIM_StateChange || controlId > kSpeakers)
        return;
    switch (controlId) {
        case kMain:
        case kDimKnob:
        case kMon1:
        case kMon2:
        case kTalk:
            OnKnob(controlId, primitive, index);
            return;
        case kCrSource:
            // Neither member nor index is passed on: the whole array is read again, since the
            // driver takes a destination's sources as one list.
            OnSources(0);
            return;
        case kMon1Source:
            OnSources(1);
            return;
        case kMon2Source:
            OnSources(2);
            return;
        case kFolddown:
            OnFolddown(member, index);
            return;
        case kSpeakers:
            OnSpeaker(member, index);
            return;
        default:
            OnSwitch(controlId, primitive, index);
            return;
    }
}

void CalderProcessorMonitor::OnKnob(uint32_t id, KyPrimitiveControl* primitive, uint16_t index)
{
    int32_t type = 0;
    if (primitive == nullptr || primitive->GetValueType(type) != 0)
        return;
    // The push switch holds integers and shares the knob's id, so the value type decides which of
    // the two changed.
    if (type == 0) {
        OnSwitch(id, primitive, index);
        return;
    }
    float decibels = 0.0F;
    const CVspAPI* api = Api();
    if (api == nullptr || primitive->GetValueAtFloat(index, decibels) != 0)
        return;
    const float gain = KnobGain(decibels);
    switch (id) {
        case kMain:
            api->VAISetLevel(0, gain);
            return;
        case kMon1:
            api->VAISetLevel(1, gain);
            return;
        case kMon2:
            api->VAISetLevel(2, gain);
            return;
        case kDimKnob:
            api->VAISetDimLevel(gain);
            return;
        // Only kTalk gets here. The talkback level is one field of a larger record, so the record
        // is read, its level replaced and all of it sent back. If the read fails nothing is sent,
        // as a blank record would carry no name or sends.
        default: {
            VAITalkbackRecord record{};
            if (api->VAIGetTalkbackInfo(&record) != kVAIOk)
                return;
            record.level = gain;
            api->VAICreateTalkback(&record);
            return;
        }
    }
}

void CalderProcessorMonitor::OnSwitch(uint32_t id, KyPrimitiveControl* primitive, uint16_t index)
{
    int32_t value = 0;
    const CVspAPI* api = Api();
    if (api == nullptr || primitive == nullptr || primitive->GetValueAtInt32(index, value) != 0)
        return;
    const int32_t on = value != 0 ? 1 : 0;
    switch (id) {
        case kMain:
        case kCut:
            api->VAISetCut(0, on);
            return;
        case kDim:
            api->VAISetDim(0, on);
            return;
        // Turning a set's switch off selects the set just as turning it on does, so the value is
        // not looked at. The subtraction needs the three ids to be consecutive: kSpeakerSet2 gives
        // 6 - 4 = 2.
        case kSpeakerSet0:
        case kSpeakerSet1:
        case kSpeakerSet2:
            api->VAISetCrSpeaker(static_cast<int32_t>(id - kSpeakerSet0));
            return;
        case kMon1:
            api->VAISetCut(1, on);
            return;
        case kMon2:
            api->VAISetCut(2, on);
            return;
        case kTalkback:
            api->VAISetTalkback(on);
            return;
        // The push switches of the dim and talk knobs end here without effect.
        default:
            return;
    }
}

void CalderProcessorMonitor::OnSources(int32_t destination)
{
    const CVspAPI* api = Api();
    SwitchArray* array = SourceArray(destination);
    if (api == nullptr || array == nullptr)
        return;
    std::vector<VAISectionRecord> sections;
    int32_t count = 0;
    if (api->VAIGetNumSections(&count) == kVAIOk && count > 0) {
        sections.resize(static_cast<size_t>(count));
        uint32_t got = 0;
        if (api->VAIGetAllSections(sections, &got) != kVAIOk)
            sections.clear();
        else if (got < sections.size())
            sections.resize(got);
    }
    std::vector<int32_t> selection;
    {
        const std::lock_guard<std::mutex> lock(members_);
        // A member beyond the sections read stands for none of them.
        const size_t known = std::min(array->members.size(), sections.size());
        // Members and sections pair by position, not by the member's stored value: with three
        // sections and members 0 and 2 on, the identifiers of records 0 and 2 are sent.
        for (size_t i = 0; i < known; ++i) {
            KyPrimitiveControl* state = PrimitiveOf(*array->members[i].control, 0);
            int32_t on = 0;
            if (state != nullptr && state->GetCurrentValueInt32(on) == 0 && on != 0)
                selection.push_back(sections[i].identifier);
        }
    }
    // Sent after the lock is released, and also when empty, which is how switching the last source
    // off reaches the driver.
    api->VAISetSources(destination, selection);
}

void CalderProcessorMonitor::OnFolddown(uint32_t member, uint16_t index)
{
    const CVspAPI* api = Api();
    // Index 0 is a member going off; only a member going on picks a format.
    if (api == nullptr || index == 0)
        return;
    std::vector<int32_t> formats;
    {
        const std::lock_guard<std::mutex> lock(members_);
        for (const Member& m : folddown_.members) {
            if (m.index == member && m.value >= 0 && m.value < 3)
                formats.push_back(kFormats[m.value]);
        }
    }
    for (int32_t format : formats)
        api->VAISetFormat(0, format);
}

void CalderProcessorMonitor::OnSpeaker(uint32_t member, uint16_t index)
{
    const CVspAPI* api = Api();
    if (api == nullptr)
        return;
    std::vector<int32_t> channels;
    {
        const std::lock_guard<std::mutex> lock(members_);
        for (const Member& m : speakers_.members) {
            if (m.index == member)
                channels.push_back(m.value);
        }
    }
    // The sense is inverted: a speaker member shown on is one that is not cut, so index 0 cuts the
    // channel and another index lifts the cut.
    for (int32_t channel : channels)
        api->VAISetICut(channel, index == 0 ? 1 : 0);
}
