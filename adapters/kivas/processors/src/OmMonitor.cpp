/*
 * Binds the host parameters of the monitor page to surface controls and keeps those controls
 * consistent with one another. BindParameter sorts each descriptor by its path fields into the
 * volume knob, a fixed switch or a soft key, and OnParametersComplete later adds the fixed
 * switches that were really bound. If no talkback parameter was bound by then, a talk switch and a
 * level knob are tied to the talkback channel's fader instead. Source and speaker set keys call
 * back into this object through ShowSource and ClearOtherSpeakerSets, so they hold a pointer to
 * it.
 */
#include "adapters/kivas/processors/OmMonitor.h"

#include <memory>

#include "adapters/kivas/controls/OmFaderTable.h"
#include "adapters/kivas/core/KivasText.h"
#include "adapters/kivas/processors/OmChannel.h"
#include "client/KyPrimitiveTable.h"
#include "client/KyTableManager.h"

namespace {

constexpr int32_t kFirstGroupId = 11;
constexpr int32_t kSimpleUserVisibleName = 5;
constexpr int32_t kProcessorType = 17;
constexpr int32_t kMonitorProcessorType = 2;
constexpr int32_t kLayoutRule0 = 27;
constexpr int32_t kContainsSoftKeys = 48;
constexpr int32_t kFloatTable = 1;
constexpr int32_t kTextTable = 2;
constexpr int32_t kVolumeDecimals = 2;
// Serves two purposes: it marks a descriptor field that carries no name, so BindParameter skips
// the entry, and it is the text on the volume label while no source is shown.
constexpr char16_t kNoName[] = u"---";

constexpr char16_t kSources[] = u"Sources";
constexpr char16_t kSelectedSources[] = u"Selected Sources";
constexpr char16_t kSelectedOutput[] = u"Selected Output";
constexpr char16_t kSpeaker[] = u"Speaker";

// The monitor panel's keys: path field 3, key name, group, group order,
// key order.
struct PanelKey {
    std::u16string_view field;
    std::u16string_view name;
    const char16_t* group;
    int32_t groupOrder;
    int32_t keyOrder;
};

constexpr PanelKey kPanelKeys[] = {
    {u"Next Bus", u"Next Bus", kSelectedSources, 2, 2},
    {u"Prev Bus", u"Prev Bus", kSelectedSources, 2, 1},
    {u"Next External", u"Next External", kSelectedSources, 2, 4},
    {u"Prev External", u"Prev External", kSelectedSources, 2, 3},
    {u"Next DownMix", u"Next Downmix", kSelectedOutput, 3, 4},
    {u"Prev DownMix", u"Prev Downmix", kSelectedOutput, 3, 3},
    {u"Next SpeakerSet", u"Next Spkr Set", kSelectedOutput, 3, 2},
    {u"Prev SpeakerSet", u"Prev Spkr Set", kSelectedOutput, 3, 1},
};

// The individual speakers and their key orders ("Cs" after "Rs").
constexpr std::pair<std::u16string_view, int32_t> kSpeakers[] = {
    {u"L", 1}, {u"Lc", 2}, {u"C", 3}, {u"Rc", 4}, {u"R", 5}, {u"Lfe", 6}, {u"Ls", 7}, {u"Rs", 8}, {u"Cs", 9},
};

// Speaker sets: path field 2, control id, name, layout code.
struct SpeakerSet {
    std::u16string_view field;
    uint32_t controlId;
    const char16_t* name;
    int32_t layoutCode;
};

constexpr SpeakerSet kSpeakerSets[] = {
    {u"000", 3, u"Main Spkrs", 6},
    {u"001", 4, u"Alt 1 Spkrs", 7},
    {u"002", 5, u"Alt 2 Spkrs", 8},
};

}  // namespace

OmMonitor::OmMonitor(OmAdapterLink* adapter) : OmKyProcessorSoftKey(adapter, kFirstGroupId)
{
    SetAttributeInt32Int32(kProcessorType, kMonitorProcessorType, 0);
    SetAttributeInt32Int32(kLayoutRule0, 6, 0);
    SetAttributeInt32String(kSimpleUserVisibleName, u"Monitor", 0);
    SetAttributeInt32Int32(kContainsSoftKeys, 1, 0);
    SetPersistenceID(u"Monitor");
}

// Each removal repeats the condition under which the control was added, so a switch that never got
// a parameter is not handed to RemoveControl.
OmMonitor::~OmMonitor()
{
    // The talkback strip outlives the monitor: its fader must not call it.
    if (talkbackFader_ != nullptr)
        talkbackFader_->SetTalkbackMonitor(nullptr);
    if (placeholderAdded_)
        RemoveControl(&placeholder_.Switch());
    // The two talk variants exclude each other. TieTalkbackChannel runs only while talk_ is
    // unbound, and it is the one place that sets talkbackFader_ to a fader, so a non-null pointer
    // here means that its knob and switch were added. The pointer must therefore stay set until
    // this test is done.
    if (talk_.IsBound()) {
        RemoveControl(&talk_.Switch());
    } else if (talkbackFader_ != nullptr) {
        RemoveControl(&talkbackKnob_.Knob());
        RemoveControl(&talkbackSwitch_.Switch());
    }
    for (OmKyControlSwitch* key : std::initializer_list<OmKyControlSwitch*>{&alt2_, &alt1_, &main_, &dim_, &mute_}) {
        if (key->IsBound())
            RemoveControl(&key->Switch());
    }
    if (volume_.IsBound()) {
        RemoveControl(&volume_.Display());
        RemoveControl(&volume_.Knob());
    }
    talkbackFader_ = nullptr;
    DestroyLibraryObject();
}

// Binds a member switch and registers it under its control id, but does not add it to the surface.
// OnParametersComplete does that after checking IsBound, so a switch whose parameter never arrives
// is never added.
OmKyControl* OmMonitor::BindSwitch(OmKyControlSwitch& key, int32_t switchMode, int32_t parameterId, uint32_t controlId,
                                   const std::u16string& name, int32_t layoutCode)
{
    key.Bind(switchMode, parameterId, 1, controlId, name, layoutCode, -1, false, false, 2, nullptr);
    return RegisterControl(controlId, &key);
}

OmKyControl* OmMonitor::BindVolume(int32_t parameterId)
{
    // A further volume parameter gets the existing control back. The first parameter id stays in
    // force, and the knob and display are not added a second time.
    if (volume_.IsBound())
        return &volume_;
    volume_.SetParameters(parameterId, parameterId);
    KyControlKnob& knob = volume_.Knob();
    knob.SetId(0);
    knob.SetAttributeInt32Int32(kLayoutName0, 1, 0);
    if (KyPrimitiveControl* value = volume_.KnobMember(OmKyControlKnob::kValue)) {
        value->SetPersistenceID(u"Om-Knob");
        value->Initialize(kFloatTable, kVolumeLawSize);
        // Number and texts of a law entry go to the same index. OnPrimitiveEvent turns a knob
        // position into decibels through this table and CopyText shows its text, so the two have
        // to agree for every position.
        for (uint16_t i = 0; i < kVolumeLawSize; ++i) {
            const OmVolumeEntry entry = VolumeLawEntry(i);
            value->LoadValueAtFloat(i, entry.decibels, kVolumeDecimals);
            value->LoadValueAtStrings48Long(i, entry.shortText, entry.mediumText, entry.longText);
        }
    }
    if (KyPrimitiveControl* label = volume_.KnobMember(OmKyControlKnob::kLabel)) {
        // The label has a single text entry, which ShowSource overwrites with the name of the
        // source that was switched on.
        label->Initialize(kTextTable, 1);
        label->LoadValueAtStrings48Long(0, kNoName, kNoName, kNoName);
    }
    volume_.Display().SetAttributeInt32Int32(kLayoutName0, 2, 0);
    // One text entry is enough, because CopyText replaces it with the knob's value text on every
    // change.
    if (KyPrimitiveControl* shown = volume_.DisplayMember())
        shown->Initialize(kTextTable, 1);
    AddControl(&knob);
    AddControl(&volume_.Display());
    return RegisterControl(0, &volume_);
}

OmKyControl* OmMonitor::BindSource(OmParameterDescriptor& descriptor, int32_t order)
{
    auto source = std::make_unique<OmKyControlSwitchSource>();
    const std::u16string name = descriptor.GetDetailField(2);
    // The switch is set up completely before the move below, after which the local pointer no
    // longer holds it. Its name is used twice: as the key's label and as the text that ShowSource
    // puts on the volume label.
    source->Bind(OmKyControlSwitch::kTwoState, descriptor.parameterId, 8, 0, name, -1, 2, false, false, 2, nullptr);
    source->SetSource(name, this);
    OmSoftKey* key = AddSoftKey(kSources, 1, std::move(source), order);
    SetGroupLayout(kSources, 3);
    return key;
}

OmKyControl* OmMonitor::BindPanelKey(OmParameterDescriptor& descriptor)
{
    const std::u16string field = descriptor.GetPathField(3);
    // The host's field must match exactly, while the label may be spelled differently: "Next
    // SpeakerSet" becomes a key named "Next Spkr Set". An unlisted field gives null, so the
    // parameter stays without a control.
    for (const PanelKey& k : kPanelKeys) {
        if (field != k.field)
            continue;
        OmKyControl* key = CreateSoftKey(descriptor.parameterId, descriptor.valueType, k.group, k.groupOrder,
                                         std::u16string(k.name), k.keyOrder);
        // The layout belongs to the whole group, so it is set along with one chosen key and not
        // repeated for the other three in that group.
        if (field == u"Next DownMix")
            SetGroupLayout(kSelectedOutput, 20);
        return key;
    }
    return nullptr;
}

OmKyControl* OmMonitor::BindSpeaker(OmParameterDescriptor& descriptor)
{
    const std::u16string name = descriptor.GetDetailField(2);
    // Detail field 3 tells the two families apart: "Set" marks an individual speaker named in
    // detail field 2, while for other values detail field 2 names a function of the speaker
    // section.
    if (descriptor.GetDetailField(3) == u"Set") {
        for (const auto& [speaker, order] : kSpeakers) {
            if (name != speaker)
                continue;
            OmKyControl* key = CreateSoftKey(descriptor.parameterId, descriptor.valueType, kSpeaker, 4, name, order);
            if (name == u"L")
                SetGroupLayout(kSpeaker, 21);
            return key;
        }
        return nullptr;
    }
    if (name == u"Operation Mode") {
        auto solo = std::make_unique<OmKyControlSwitch>();
        // The last number is 3, where two-position keys pass 2, in line with the three modes
        // listed in the name.
        solo->Bind(OmKyControlSwitch::kStepped, descriptor.parameterId, descriptor.valueType, 0, u"Mute Solo SoloX", -1,
                   -1, false, false, 3, nullptr);
        return AddSoftKey(kSelectedOutput, 3, std::move(solo), 10);
    }
    // Orders 11 and 12 put these keys behind the mode switch at 10 and the panel keys at 1 to 4 of
    // the same group.
    if (name == u"Reset" || name == u"Center")
        return CreateSoftKey(descriptor.parameterId, descriptor.valueType, kSelectedOutput, 3, name,
                             name == u"Reset" ? 12 : 11);
    return nullptr;
}

OmKyControl* OmMonitor::BindSpeakerSet(OmParameterDescriptor& descriptor)
{
    if (descriptor.GetPathField(3) != u"On")
        return nullptr;
    const std::u16string field = descriptor.GetPathField(2);
    // Runs parallel to kSpeakerSets and must keep its order. Field "001" matches at index 1, so
    // alt1_ is bound with control id 4 and layout code 7. A new set needs an entry in both arrays.
    OmKyControlSwitchSpeakerSelect* sets[] = {&main_, &alt1_, &alt2_};
    for (size_t i = 0; i < std::size(kSpeakerSets); ++i) {
        const SpeakerSet& s = kSpeakerSets[i];
        if (field != s.field)
            continue;
        sets[i]->SetMonitor(this);
        sets[i]->Bind(OmKyControlSwitch::kStepped, descriptor.parameterId, 1, s.controlId, s.name, s.layoutCode, -1,
                      false, false, 2, nullptr);
        return RegisterControl(s.controlId, sets[i]);
    }
    return nullptr;
}

// Returns null for a parameter that this processor does not show. Path field 1 selects the family,
// and the deeper fields are checked in each branch or in the helper it calls.
OmKyControl* OmMonitor::BindParameter(OmParameterDescriptor& descriptor)
{
    if (descriptor.pageKind != kOmPageMonitor)
        return nullptr;
    const std::u16string group = descriptor.GetPathField(1);
    const int32_t id = descriptor.parameterId;
    if (group == u"Sources" || group == u"Externals") {
        if (descriptor.GetPathField(3) != u"On" || descriptor.GetDetailField(2) == kNoName)
            return nullptr;
        const int32_t number = KivasLeadingNumber(descriptor.GetPathField(2));
        // Externals share the group with the sources and are placed behind them. After eight
        // accepted sources, an external numbered 1 gets order 9. The offset is the count reached
        // so far, so the order in which descriptors arrive matters.
        if (group == u"Externals")
            return BindSource(descriptor, number + sourceCount_);
        ++sourceCount_;
        return BindSource(descriptor, number);
    }
    if (group == u"Volume dB")
        return BindVolume(id);
    if (group == u"Volume Mute")
        return BindSwitch(mute_, OmKyControlSwitch::kTwoState, id, 1, u"Mute", 4);
    if (group == u"Volume Dim")
        return BindSwitch(dim_, OmKyControlSwitch::kTwoState, id, 2, u"Dim", 5);
    if (group == u"Panel")
        return BindPanelKey(descriptor);
    if (group == u"Speakers")
        return BindSpeaker(descriptor);
    if (group == u"SpeakerSet")
        return BindSpeakerSet(descriptor);
    if (group == u"Talkback") {
        // The first usable talkback parameter wins; later ones are turned away because talk_ is
        // already bound. Binding it also keeps OnParametersComplete from falling back to the
        // talkback channel.
        if (descriptor.GetPathField(4) != u"On" || talk_.IsBound() || descriptor.GetDetailField(2) == kNoName ||
            descriptor.GetDetailField(3) == kNoName)
            return nullptr;
        return BindSwitch(talk_, OmKyControlSwitch::kTwoState, id, 8, u"Talk", 18);
    }
    return nullptr;
}

// Offers talkback through the talkback channel when the host has no parameter for it. Without such
// a channel or its fader nothing is added and talkbackFader_ is left untouched, which is what the
// destructor relies on.
void OmMonitor::TieTalkbackChannel()
{
    OmChannel* channel = OmChannel::GetTalkbackChannel();
    OmKyControlFader* fader = channel != nullptr ? channel->GetFader() : nullptr;
    if (fader == nullptr)
        return;
    talkbackFader_ = fader;
    fader->SetTalkbackMonitor(this);
    // The parameter id is -1 because no host parameter stands behind this switch; its presses act
    // on the fader and on dim_.
    talkbackSwitch_.Bind(OmKyControlSwitch::kTwoState, -1, 0, 9, u"Talk", 18, -1, false, false, 2, nullptr);
    talkbackSwitch_.SetTalkback(fader, &dim_);
    AddControl(&talkbackSwitch_.Switch());
    RegisterControl(9, &talkbackSwitch_);
    KyControlKnob& knob = talkbackKnob_.Knob();
    knob.SetId(10);
    knob.SetAttributeInt32Int32(kLayoutName0, 19, 0);
    if (KyPrimitiveControl* level = talkbackKnob_.KnobMember(OmKyControlKnob::kValue)) {
        level->SetPersistenceID(u"Om-KnobTalk");
        KyPrimitiveTable* gains = nullptr;
        KyTableManager* manager = KyTableManager::GetInstance();
        // The knob takes over the table registered under kFaderTableName instead of loading its
        // own. If the manager or the table is not there, only this step is skipped and the knob is
        // still added.
        if (manager != nullptr && manager->GetTableByName(kFaderTableName, gains) == 0 && gains != nullptr)
            level->SetAlternateTable(*gains);
    }
    // Without a fader the knob's OnPrimitiveEvent drops every move.
    talkbackKnob_.SetFader(fader);
    AddControl(&knob);
    RegisterControl(10, &talkbackKnob_);
}

void OmMonitor::OnParametersComplete()
{
    OmKyProcessorSoftKey::OnParametersComplete();
    for (OmKyControlSwitch* key : std::initializer_list<OmKyControlSwitch*>{&mute_, &dim_, &main_, &alt1_, &alt2_}) {
        if (key->IsBound())
            AddControl(&key->Switch());
    }
    // The choice can be made only now, since a talkback parameter might have arrived with any
    // earlier descriptor.
    if (talk_.IsBound())
        AddControl(&talk_.Switch());
    else
        TieTalkbackChannel();
    // The flag keeps a repeated call from adding the placeholder twice and tells the destructor
    // whether there is one to remove.
    if (!placeholderAdded_) {
        placeholder_.Bind(OmKyControlSwitch::kTrigger, -1, 0, 0, u"-", 27, -1, false, false, 1, nullptr);
        AddControl(&placeholder_.Switch());
        placeholderAdded_ = true;
    }
}

// The talkback knob and switch are left out because they have no host parameter whose value could
// be requested.
void OmMonitor::RefreshValues()
{
    for (OmKyControl* control :
         std::initializer_list<OmKyControl*>{&volume_, &mute_, &dim_, &main_, &alt1_, &alt2_, &talk_})
        control->RequestValues();
}

// Called for host changes and for key presses alike. Only the source shown last may clear the
// label: if source 5 goes on, then source 6, a late "off" for 5 does not equal currentSource_, and
// the name of 6 stays.
void OmMonitor::ShowSource(int32_t parameterId, bool on, const std::u16string& name)
{
    KyPrimitiveControl* label = volume_.KnobMember(OmKyControlKnob::kLabel);
    if (on) {
        // The three texts are cuts of one name: "Studio Monitor" gives "Stud", "Studio M" and the
        // full name. A shorter name is no problem, as substr stops at its end.
        if (label != nullptr)
            label->ChangeTextStrings48Long(name.substr(0, 4), name.substr(0, 8), name, 0);
        currentSource_ = parameterId;
    } else if (parameterId == currentSource_ && label != nullptr) {
        label->ChangeTextStrings48Long(kNoName, kNoName, kNoName, 0);
    }
}

// The pressed set is recognised by its parameter id and left alone. A press on alt1_ therefore
// puts main_ and alt2_ back to index 0.
void OmMonitor::ClearOtherSpeakerSets(int32_t parameterId)
{
    for (OmKyControlSwitchSpeakerSelect* set : {&main_, &alt1_, &alt2_}) {
        if (set->ParameterId() != parameterId)
            set->SetSwitchIndex(0);
    }
}

void OmMonitor::FollowTalkbackLevel(float decibels)
{
    // The talkback knob belongs to no host parameter, so -1 takes the place of the id.
    talkbackKnob_.OnHostFloat(static_cast<uint32_t>(-1), decibels);
}

void OmMonitor::FollowTalkbackState(bool on)
{
    talkbackSwitch_.SetSwitchIndex(on ? 1 : 0);
    // The same two calls as in the talk switch's OnPrimitiveEvent, so dim follows talk whether it
    // was pressed on the switch or is reported through this method.
    dim_.SetSwitchIndex(on ? 1 : 0);
    dim_.OnSurfaceSwitch(on ? 1 : 0);
}
