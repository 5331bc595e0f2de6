// The monitor section on real controls with the library running: the
// volume law, the sources in the knob's label, the speaker sets, the
// panel keys and, with no talkback channel, no talk controls.
#include "adapters/kivas/processors/OmMonitor.h"

#include <gtest/gtest.h>

#include "adapters/kivas/controls/tests/HostLink.h"
#include "adapters/kivas/processors/OmChannel.h"
#include "client/KyClientText.h"
#include "client/RazevManager.h"

namespace {

using Lines = std::vector<std::string>;
using Texts = std::vector<std::string>;

// Each test starts with a fresh monitor on its own recording link. Declare plays the host
// announcing a parameter, Surface plays the library reporting a key or knob, and link_.Take()
// returns the lines sent to the host since the last Take. In those lines a leading 1 carries a
// value and a leading 5 a touch going on or off.
class OmMonitorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(RazevManager::Initialize(2, kRazevInterfaceRevision), 0); }
    static void TearDownTestSuite() { RazevManager::Destroy(); }
    void TearDown() override
    {
        // The monitor was built on link_, so it goes before the adapter is forgotten. After a test
        // that has already ended it, this reset does nothing.
        monitor_.reset();
        OmKyProcessor::ForgetAdapter(&link_);
    }

    // Builds the descriptor the way a host parameter arrives and returns BindParameter's own
    // answer, so nullptr means that the monitor declined the parameter. The path and detail have
    // to be set before ParsePage reads them.
    OmKyControl* Declare(int32_t id, const std::u16string& path, const std::u16string& detail = u"Monitor",
                         uint16_t type = 1)
    {
        OmParameterDescriptor d;
        d.SetPath(u"Monitor|" + path);
        d.SetDetail(detail);
        d.ParsePage();
        d.parameterId = id;
        d.valueType = type;
        return monitor_->BindParameter(d);
    }
    // Route a surface event as the library delivers it.
    void Surface(uint32_t controlId, uint32_t member, uint32_t primitiveIndex, uint16_t value,
                 KyPrimitiveControl* primitive = nullptr)
    {
        // Going through the monitor's callback, not straight to a control, also tests that the
        // control id and member lead to the right control.
        monitor_->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, controlId, member, primitiveIndex, primitive, value,
                                      nullptr);
    }
    // Reads one table entry at the three text lengths, shortest first. A missing primitive or a
    // failed read gives "?", which shows up as a mismatch in the comparison instead of a crash.
    static Texts TextsAt(KyPrimitiveControl* primitive, uint16_t index)
    {
        Texts texts;
        for (int32_t length : {0, 1, 2}) {
            tString text;
            if (primitive == nullptr || primitive->GetValueAtString(index, text, length) != 0)
                texts.push_back("?");
            else
                texts.push_back(Utf8FromWide(text));
        }
        return texts;
    }
    Texts Label() { return TextsAt(monitor_->VolumeKnob().KnobMember(OmKyControlKnob::kLabel), 0); }
    // 9999 remains when the switch has no first primitive, so a missing one can't pass for off (0)
    // or on (1).
    static uint16_t IndexOf(OmKyControlSwitch& key)
    {
        KyPrimitiveControl* state = nullptr;
        uint16_t index = 9999;
        if (key.Switch().GetPrimitive(0, state) == 0 && state != nullptr)
            state->GetCurrentIndex(index);
        return index;
    }
    std::vector<void*> Contained()
    {
        std::vector<void*> controls;
        monitor_->GetContainedControls(controls);
        return controls;
    }

    // The link is declared before the monitor so that it is built first and destroyed last; the
    // monitor holds its address.
    HostLink link_;
    // Held by pointer so that a test can end the monitor while other objects live on.
    std::unique_ptr<OmMonitor> monitor_ = std::make_unique<OmMonitor>(&link_);
};

}  // namespace

TEST_F(OmMonitorTest, TheVolumeLawRowsReadBackFromTheKnob)
{
    ASSERT_EQ(Declare(5001, u"Volume dB", u"Monitor", 2), &monitor_->VolumeKnob());
    KyPrimitiveControl* knob = monitor_->VolumeKnob().KnobMember(OmKyControlKnob::kValue);
    ASSERT_NE(knob, nullptr);
    uint16_t size = 0;
    ASSERT_EQ(knob->GetValueTableSize(size), 0);
    EXPECT_EQ(size, 367);
    struct Row {
        uint16_t index;
        float decibels;
        Texts texts;
    };
    // The rows sample each stretch of the law and its joints. From 246 up a step is 0.1 dB, so 366
    // is 120 steps, or 12 dB. From 90 to 246 it is 0.16 dB: 200 lies 46 steps below zero, at
    // -7.36. Below 89 it is 4/3 dB: index 3 is 86 steps under -26, at -140.667. Index 0 is held at
    // -144.5, where the step alone would give -144.667.
    const Row rows[] = {
        {0, -144.5F, {"-145", "-145. dB", "-144.5 dB"}},   {1, -143.333F, {"-143", "-143. dB", "-143.3 dB"}},
        {3, -140.667F, {"-141", "-141. dB", "-140.7 dB"}}, {89, -26.0F, {"-26.0", "-26.0 dB", "-26.0 dB"}},
        {90, -24.96F, {"-25.0", "-25.0 dB", "-25.0 dB"}},  {200, -7.36F, {" -7.4", " -7.4 dB", "-7.4 dB"}},
        {245, -0.16F, {" -0.2", " -0.2 dB", "-0.2 dB"}},   {246, 0.0F, {"  0.0", "  0.0 dB", "0.0 dB"}},
        {247, 0.1F, {"  0.1", "  0.1 dB", "0.1 dB"}},      {366, 12.0F, {" 12.0", " 12.0 dB", "12.0 dB"}},
    };
    for (const Row& r : rows) {
        // Starts at a value outside the table, so a read that reports success without writing is
        // caught.
        float value = 99.0F;
        ASSERT_EQ(knob->GetValueAtFloat(r.index, value), 0) << r.index;
        // The expected values are written to three decimals and the lowest stretch steps in
        // thirds, hence the tolerance.
        EXPECT_NEAR(value, r.decibels, 0.0005F) << r.index;
        EXPECT_EQ(TextsAt(knob, r.index), r.texts) << r.index;
        // The law's function and the knob's table must agree, since the texts can be had from
        // either.
        const OmVolumeEntry entry = VolumeLawEntry(r.index);
        EXPECT_EQ(Utf8FromWide(entry.shortText), r.texts[0]) << r.index;
    }
    EXPECT_EQ(Label(), (Texts{"---", "---", "---"}));
}

TEST_F(OmMonitorTest, TurningTheVolumeKnobSendsTheLawsValueAndTheDisplayCopiesItsText)
{
    Declare(5001, u"Volume dB", u"Monitor", 2);
    monitor_->OnParametersComplete();
    // Drops whatever binding and publishing sent, so that the next Take holds the knob's lines
    // alone.
    link_.Take();
    KyPrimitiveControl* knob = monitor_->VolumeKnob().KnobMember(OmKyControlKnob::kValue);
    for (uint16_t index : {246, 0, 366}) {
        // The index is set before the event is delivered, so the primitive and the event's value
        // agree when the handler runs.
        knob->SetCurrentIndex(index, 0);
        Surface(0, 0, 0, index, knob);
    }
    EXPECT_EQ(link_.Take(), (Lines{"1 5001 2 0", "1 5001 2 -144.5", "1 5001 2 12"}));
    knob->SetCurrentIndex(200, 0);
    Surface(0, 0, 0, 200, knob);
    link_.Take();
    tString shown;
    ASSERT_EQ(monitor_->VolumeKnob().DisplayMember()->GetCurrentValueString(shown, 0), 0);
    EXPECT_EQ(Utf8FromWide(shown), " -7.4");
    // A host value moves the knob; the display follows.
    monitor_->VolumeKnob().OnHostFloat(5001, 12.0F);
    ASSERT_EQ(monitor_->VolumeKnob().DisplayMember()->GetCurrentValueString(shown, 0), 0);
    EXPECT_EQ(Utf8FromWide(shown), " 12.0");
    // The label member sends nothing.
    Surface(0, 0, 1, 0);
    EXPECT_EQ(link_.Take(), Lines{});
}

// The knob stands alone and is never given a value table, so index 3 has nothing to send. The
// request at the end does reach the link, which proves that the silence before it is not just a
// missing connection.
TEST_F(OmMonitorTest, AKnobWhoseTableHoldsNoValueSendsNothing)
{
    OmKyControlKnob knob;
    knob.SetParameters(5001, -1);
    knob.OnPrimitiveEvent(kEVT_PRIM_StateChange, 0, 0, 0, 0, knob.KnobMember(0), 3, nullptr);
    EXPECT_EQ(link_.Take(), Lines{});
    knob.RequestValues();
    EXPECT_EQ(link_.Take(), (Lines{"2 5001 0 -"}));
}

TEST_F(OmMonitorTest, SourcesAndExternalsSortAndShowTheirNameOnTheVolumeKnob)
{
    Declare(5001, u"Volume dB", u"Monitor", 2);
    auto* daw = dynamic_cast<OmKyControlSwitchSource*>(Declare(5101, u"Sources|3|On", u"Monitor|Src|DAW"));
    auto* cd = dynamic_cast<OmKyControlSwitchSource*>(Declare(5102, u"Sources|1|On", u"Monitor|Src|CD Player One"));
    auto* ext = dynamic_cast<OmKyControlSwitchSource*>(Declare(5103, u"Externals|2|On", u"Monitor|Ext|Phono"));
    ASSERT_NE(daw, nullptr);
    ASSERT_NE(cd, nullptr);
    ASSERT_NE(ext, nullptr);
    // A source named "---" and a path that does not end in "On" are both declined, and neither
    // adds to the source count. The external isn't counted either, which leaves two.
    EXPECT_EQ(Declare(5104, u"Sources|4|On", u"Monitor|Src|---"), nullptr);
    EXPECT_EQ(Declare(5105, u"Sources|4|Level", u"Monitor|Src|Aux"), nullptr);
    EXPECT_EQ(monitor_->SourceCount(), 2);
    EXPECT_EQ(daw->orderValue, 3);
    EXPECT_EQ(cd->orderValue, 1);
    // Phono's own number is 2, yet its order is 4, which places it behind DAW at 3: externals
    // follow the sources in the shared group.
    EXPECT_EQ(ext->orderValue, 4);
    OmSoftKeyGroup* group = monitor_->FindGroup(u"Sources");
    ASSERT_NE(group, nullptr);
    int32_t layout = 0;
    group->GetAttributeUint32Int32(35, layout);
    EXPECT_EQ(layout, 3);
    monitor_->OnParametersComplete();
    link_.Take();

    // The group id and member index are read only after OnParametersComplete, because publishing
    // sorts the keys and the event must name the place where DAW ended up.
    Surface(static_cast<uint32_t>(group->groupId), daw->memberIndex, 0, 1);
    EXPECT_EQ(link_.Take(), (Lines{"5 5101 1 1", "1 5101 1 1", "5 5101 1 0"}));
    EXPECT_EQ(Label(), (Texts{"DAW", "DAW", "DAW"}));
    cd->OnHostBool(5102, 1);
    // The three lengths cut the name at 4 and 8 characters and then show it whole. A source
    // switched on by the host takes the label just as a pressed key does.
    EXPECT_EQ(Label(), (Texts{"CD P", "CD Playe", "CD Player One"}));
    EXPECT_EQ(monitor_->CurrentSource(), 5102);
    // Another source going off changes nothing; the current one clears it.
    Surface(static_cast<uint32_t>(group->groupId), daw->memberIndex, 0, 0);
    EXPECT_EQ(Label(), (Texts{"CD P", "CD Playe", "CD Player One"}));
    cd->OnHostBool(5102, 0);
    EXPECT_EQ(Label(), (Texts{"---", "---", "---"}));
}

TEST_F(OmMonitorTest, PanelAndSpeakerKeysTakeTheirGroupsOrdersAndLayouts)
{
    struct Key {
        int32_t id;
        const char16_t* path;
        const char16_t* detail;
        const char16_t* group;
        int32_t order;
    };
    // For panel keys the last path part picks the key; for speakers it is the third part of the
    // detail. Operation Mode, Reset and Center arrive under the speaker path but belong to the
    // output group, at orders 10 to 12, after the panel keys there.
    const Key keys[] = {
        {1, u"Panel|x|Next Bus", u"Monitor", u"Selected Sources", 2},
        {2, u"Panel|x|Prev External", u"Monitor", u"Selected Sources", 3},
        {3, u"Panel|x|Next DownMix", u"Monitor", u"Selected Output", 4},
        {4, u"Panel|x|Prev SpeakerSet", u"Monitor", u"Selected Output", 1},
        {5, u"Speakers|x", u"Monitor|Spk|Rs|Set", u"Speaker", 8},
        {6, u"Speakers|x", u"Monitor|Spk|Cs|Set", u"Speaker", 9},
        {7, u"Speakers|x", u"Monitor|Spk|L|Set", u"Speaker", 1},
        {8, u"Speakers|x", u"Monitor|Spk|Operation Mode|Mode", u"Selected Output", 10},
        {9, u"Speakers|x", u"Monitor|Spk|Reset|Cmd", u"Selected Output", 12},
        {10, u"Speakers|x", u"Monitor|Spk|Center|Cmd", u"Selected Output", 11},
    };
    for (const Key& k : keys) {
        // The cast gives nullptr both for a declined parameter and for a control that is no soft
        // key, so the next check covers the two cases.
        auto* key = dynamic_cast<OmSoftKey*>(Declare(k.id, k.path, k.detail));
        ASSERT_NE(key, nullptr) << k.id;
        EXPECT_EQ(key->orderValue, k.order) << k.id;
        OmSoftKeyGroup* group = monitor_->FindGroup(k.group);
        ASSERT_NE(group, nullptr) << k.id;
        EXPECT_NE(std::find_if(group->keys.begin(), group->keys.end(), [&](auto& held) { return held.get() == key; }),
                  group->keys.end())
            << k.id;
    }
    // An unlisted panel key, an unlisted speaker and an unlisted section are declined. A parameter
    // of another page is declined too, even when its name is one the monitor knows.
    EXPECT_EQ(Declare(11, u"Panel|x|Shuffle"), nullptr);
    EXPECT_EQ(Declare(12, u"Speakers|x", u"Monitor|Spk|Lss|Set"), nullptr);
    EXPECT_EQ(Declare(13, u"Elsewhere|x"), nullptr);
    OmParameterDescriptor mixer;
    mixer.SetPath(u"Mixer|Volume dB");
    mixer.ParsePage();
    EXPECT_EQ(monitor_->BindParameter(mixer), nullptr);
    for (const auto& [group, layout] : {std::pair{u"Selected Output", 20}, std::pair{u"Speaker", 21}}) {
        int32_t value = 0;
        monitor_->FindGroup(group)->GetAttributeUint32Int32(35, value);
        EXPECT_EQ(value, layout);
    }
    monitor_->OnParametersComplete();
    // "Rs" comes before "Cs" in the published group.
    OmSoftKeyGroup* speakers = monitor_->FindGroup(u"Speaker");
    // The keys were declared as Rs, Cs, L with orders 8, 9 and 1. Sorting puts L at 0, so Rs and
    // Cs are found at 1 and 2.
    auto* rs = speakers->keys[1].get();
    auto* cs = speakers->keys[2].get();
    EXPECT_EQ(rs->orderValue, 8);
    EXPECT_EQ(cs->orderValue, 9);
    EXPECT_LT(rs->memberIndex, cs->memberIndex);
}

// Three speaker sets are taken, 000 to 002, and a fourth is declined. Pressing the main set only
// redraws the other two as off; a line for 5011 or 5012 here would mean that the monitor also
// sends for them.
TEST_F(OmMonitorTest, MainSpeakersTurnTheOtherSetsOffWithoutSendingForThem)
{
    OmKyControl* main = Declare(5010, u"SpeakerSet|000|On");
    OmKyControl* alt1 = Declare(5011, u"SpeakerSet|001|On");
    OmKyControl* alt2 = Declare(5012, u"SpeakerSet|002|On");
    EXPECT_EQ(Declare(5013, u"SpeakerSet|003|On"), nullptr);
    EXPECT_EQ(Declare(5014, u"SpeakerSet|000|Level"), nullptr);
    ASSERT_NE(main, nullptr);
    monitor_->OnParametersComplete();
    alt1->OnHostBool(5011, 1);
    // Any nonzero host value must count as on: 7 shows index 1, not index 7.
    alt2->OnHostBool(5012, 7);
    auto& alt1Switch = dynamic_cast<OmKyControlSwitch&>(*alt1);
    auto& alt2Switch = dynamic_cast<OmKyControlSwitch&>(*alt2);
    EXPECT_EQ(IndexOf(alt1Switch), 1);
    EXPECT_EQ(IndexOf(alt2Switch), 1);
    link_.Take();
    Surface(3, 0, 0, 1);
    // Unlike a source key, the speaker set sends its value without touch lines around it.
    EXPECT_EQ(link_.Take(), (Lines{"1 5010 1 1"}));
    EXPECT_EQ(IndexOf(alt1Switch), 0);
    EXPECT_EQ(IndexOf(alt2Switch), 0);
    EXPECT_EQ(monitor_->FindControl(5, 0), alt2);
}

TEST_F(OmMonitorTest, WithNeitherATalkbackParameterNorTheStripThereAreNoTalkControls)
{
    Declare(5003, u"Volume Dim");
    monitor_->OnParametersComplete();
    EXPECT_EQ(monitor_->TalkbackFader(), nullptr);
    EXPECT_EQ(monitor_->FindControl(8, 0), nullptr);
    EXPECT_EQ(monitor_->FindControl(9, 0), nullptr);
    EXPECT_EQ(monitor_->FindControl(10, 0), nullptr);
    const std::vector<void*> controls = Contained();
    EXPECT_EQ(std::count(controls.begin(), controls.end(), monitor_->TalkbackChannelKnob().Knob().Handle()), 0);
    EXPECT_EQ(std::count(controls.begin(), controls.end(), monitor_->TalkbackChannelSwitch().Switch().Handle()), 0);
    // The dim switch is listed, so the zero counts above can't come from an empty list.
    EXPECT_EQ(std::count(controls.begin(), controls.end(), monitor_->DimSwitch().Switch().Handle()), 1);
}

// The first two parameters fail on the name "---" and on the ending "Level". The third is bound to
// the talk switch. The fourth would qualify by its names, but the switch is already taken and
// keeps 5022.
TEST_F(OmMonitorTest, TheHostsTalkbackIsBoundOnceWhenBothNamesAreGiven)
{
    EXPECT_EQ(Declare(5020, u"Talkback|1|x|On", u"Monitor|Talk|---|Mic"), nullptr);
    EXPECT_EQ(Declare(5021, u"Talkback|1|x|Level", u"Monitor|Talk|Talk|Mic"), nullptr);
    EXPECT_EQ(Declare(5022, u"Talkback|1|x|On", u"Monitor|Talk|Talk|Mic"), &monitor_->TalkSwitch());
    EXPECT_EQ(Declare(5023, u"Talkback|2|x|On", u"Monitor|Talk|Talk|Mic"), nullptr);
    monitor_->OnParametersComplete();
    EXPECT_EQ(monitor_->FindControl(8, 0), &monitor_->TalkSwitch());
    link_.Take();
    Surface(8, 0, 0, 1);
    EXPECT_EQ(link_.Take(), (Lines{"5 5022 1 1", "1 5022 1 1", "5 5022 1 0"}));
}

// The adapter ends the monitor before the strips: the talkback strip's
// fader must no longer reach it.
TEST_F(OmMonitorTest, AMonitorThatGoesUnlinksTheTalkbackFader)
{
    // Declared before the strip, so the lock is still held when the strip is destroyed, even if a
    // failed ASSERT leaves the test early.
    KyScopedLock hold(link_.lock);
    auto declare = [](int32_t id, const std::u16string& name) {
        OmParameterDescriptor d;
        d.SetPath(u"Mixer|2|" + name);
        d.SetDetail(u"Mixer|Talkback (2 - Mono Audio)");
        d.SetExtra(u"Mixer|Strip-2");
        d.ParsePage();
        d.parameterId = id;
        return d;
    };
    OmParameterDescriptor gain = declare(2001, u"s2ga|Gain");
    OmParameterDescriptor mute = declare(2002, u"s3mu|Mute");
    auto strip = std::make_unique<OmChannel>(&link_, 2, gain);
    // Building the strip from this descriptor is enough to make it the talkback channel; its
    // parameters are bound afterwards. The monitor completes last and then has the strip's fader.
    ASSERT_EQ(OmChannel::GetTalkbackChannel(), strip.get());
    strip->BindParameter(gain);
    strip->BindParameter(mute);
    Declare(5003, u"Volume Dim");
    monitor_->OnParametersComplete();
    ASSERT_EQ(monitor_->TalkbackFader(), strip->GetFader());
    link_.Take();
    // Unmuting the talkback strip (mute going to 0) presses Dim, with the value sent between a
    // touch on and a touch off.
    strip->GetFader()->OnHostBool(2002, 0);
    EXPECT_EQ(link_.Take(), (Lines{"5 5003 1 1", "1 5003 1 1", "5 5003 1 0"}));

    // The strip outlives the monitor here. If its fader kept the link, the next two host values
    // would call into a destroyed object.
    monitor_.reset();
    strip->GetFader()->OnHostBool(2002, 1);
    strip->GetFader()->OnHostFloat(2001, -12.0F);
    EXPECT_EQ(link_.Take(), Lines{});
    // The talkback channel is held statically, so a strip that goes must clear it or later tests
    // would find a dangling pointer.
    strip.reset();
    EXPECT_EQ(OmChannel::GetTalkbackChannel(), nullptr);
}
