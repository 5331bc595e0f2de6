/*
 * Builds and runs one mixer strip on the control surface. The constructor reads the strip's
 * identity from a descriptor and puts up its displays and release keys; BindParameter then adds
 * further controls as it meets the host parameters that need them. Parameters for pan, aux sends,
 * eq, dynamics and inserts go on to builder members, which OnParametersComplete publishes once the
 * host has declared everything. Later, RefreshValues asks for current values, and callbacks and
 * name texts keep the strip current. Controls are added lazily, so the destructor has to test
 * which of them exist.
 */
#include "adapters/kivas/processors/OmChannel.h"

#include <algorithm>

#include "adapters/kivas/controls/OmAdapterLockRelease.h"
#include "adapters/kivas/core/KivasText.h"
#include "adapters/kivas/processors/OmSystem.h"
#include "client/KyCallbackArgForms.h"

namespace {

constexpr int32_t kSimpleUserVisibleName = 5;
constexpr int32_t kProcessorType = 17;
constexpr int32_t kStripProcessorType = 0;
constexpr int32_t kAttribute27 = 27;
constexpr int32_t kLayoutName0 = 35;
constexpr int32_t kChannelType = 44;
constexpr int32_t kChannelColor = 45;
constexpr int32_t kChannelOrder = 47;
constexpr uint32_t kColorFlags = 2;
constexpr int32_t kTextTable = 2;
constexpr int32_t kIntegerAttribute = 4;
constexpr int32_t kSurfaceControlIsVisible = 12;
// The control ids the panners' own pages take.
constexpr uint32_t kFirstPannerPage = 28;
constexpr uint32_t kLastPannerPage = 156;

constexpr int32_t kAuxColor = 10066755;
constexpr int32_t kMixColor = 10839648;
constexpr int32_t kGroupColor = 8487336;
constexpr int32_t kAudioColor = 11053230;

// Focus keys by their place in the strip: control id and layout code.
constexpr std::array<std::pair<uint32_t, int32_t>, 6> kFocusKeys{
    {{11, 31}, {12, 33}, {13, 32}, {14, 35}, {15, 36}, {16, 30}}};
// Indexes into kFocusKeys: 0, 3, 4 and 5 give control ids 11, 14, 15 and 16, which the constructor
// binds. Indexes 1 and 2, ids 12 and 13, wait for a show window parameter.
constexpr std::array<size_t, 4> kReleaseKeys{0, 3, 4, 5};
constexpr size_t kShowKey12 = 1;
constexpr size_t kShowKey13 = 2;

// Not owned; only touched under the adapter lock.
OmChannel* g_talkback = nullptr;

// The next piece of `text` from `at`: delimiters at `at` skipped, then up
// to the next delimiter, which is passed over. Empty at the end.
std::u16string NextPiece(const std::u16string& text, size_t& at, char16_t delimiter)
{
    // A run of delimiters counts as one, so "a--b" split at the hyphen gives "a" and then "b",
    // with no empty piece between them. Callers can therefore take an empty piece as the end of
    // the text.
    while (at < text.size() && text[at] == delimiter)
        ++at;
    const size_t end = std::min(text.find(delimiter, at), text.size());
    std::u16string piece = text.substr(at, end - at);
    at = end < text.size() ? end + 1 : end;
    return piece;
}

bool Contains(const std::u16string& text, const char16_t* part)
{
    return text.find(part) != std::u16string::npos;
}

}  // namespace

// Splits text of the form "Kick (3-Mono Audio)": the name is "Kick", the piece "3" is dropped, and
// the rest "Mono Audio" gives format "Mono" and kind "Audio".
OmChannel::Identity OmChannel::ParseIdentity(const std::u16string& text)
{
    Identity identity;
    size_t at = 0;
    identity.name = KivasTrimmed(NextPiece(text, at, u'('));
    std::u16string rest;
    // The piece before the hyphen must be there, though its content is not used. Without it, or
    // without a name, the rest stays empty, so the format is empty and the kind falls back to
    // "Audio".
    if (!identity.name.empty() && !NextPiece(text, at, u'-').empty())
        rest = KivasTrimmed(NextPiece(text, at, u')'));
    identity.format = rest.substr(0, rest.find(u' '));
    if (identity.format == u"Surround")
        identity.format = u"5.1";
    // Aux is tested before Mix, so a text holding both words counts as Aux.
    identity.kind = Contains(rest, u"Aux") ? u"Aux" : Contains(rest, u"Mix") ? u"Mix" : u"Audio";
    return identity;
}

int32_t OmChannel::ChannelColor(const Identity& identity)
{
    if (identity.kind == u"Aux")
        return kAuxColor;
    if (identity.kind == u"Mix")
        return kMixColor;
    // A kind of "Unknown" also gets this far and takes the audio colour.
    return identity.format == u"Group" ? kGroupColor : kAudioColor;
}

OmChannel* OmChannel::GetTalkbackChannel()
{
    return g_talkback;
}

// Freezes the strip with the adapter lock let go for just that call. The scoped release ends with
// the block, so the caller holds the lock again on return; with no adapter lock there is nothing
// to let go.
void OmChannel::FreezeUnlocked()
{
    if (KyLock* lock = GetAdapterLock()) {
        OmAdapterLockRelease release(*lock);
        Freeze();
    } else {
        Freeze();
    }
}

OmChannel::OmChannel(OmAdapterLink* adapter, int32_t channelNumber, OmParameterDescriptor& descriptor)
    : OmKyProcessor(adapter)
{
    // Nothing is bound yet: the library's handlers find a consistent strip.
    FreezeUnlocked();
    // The number holds plain ASCII characters only, so widening it one character at a time gives
    // correct UTF-16.
    const std::string number = std::to_string(channelNumber);
    SetUpDisplay(numberDisplay_, 3, 4, std::u16string(number.begin(), number.end()));
    SetAttributeInt32Int32(kChannelOrder, channelNumber, 0);
    // These values stay when the descriptor is not from a mixer page, so the displays and
    // attributes below still get a text.
    Identity identity{u"Unknown", u"Unknown", u"Unknown"};
    if (descriptor.pageKind == kOmPageMixer)
        identity = ParseIdentity(descriptor.GetDetailField(1));
    name_ = identity.name;
    format_ = identity.format;
    kind_ = identity.kind;
    SetUpDisplay(nameDisplay_, 1, 1, name_);
    SetAttributeInt32String(kSimpleUserVisibleName, name_, 0);
    // The pointer follows the strip most recently built under this name; the destructor clears it
    // only if it still points to that strip.
    if (name_ == u"Talkback")
        g_talkback = this;
    SetUpDisplay(formatDisplay_, 2, 5, format_);
    // The panner gets the format here, before BindParameter can pass it any parameter.
    pan_.SetChannelFormat(format_);
    SetAttributeInt32String(kChannelType, kind_, 0);
    SetPersistenceID(descriptor.GetExtraField(1));
    SetAttributeInt32Int32(kChannelColor, ChannelColor(identity), kColorFlags);
    SetAttributeInt32Int32(kAttribute27, 2, 0);
    SetAttributeInt32Int32(kProcessorType, kStripProcessorType, 0);
    // These keys have no host parameter, hence the -1, and exist for the strip's whole life. The
    // destructor can therefore remove them without a test.
    for (size_t key : kReleaseKeys) {
        const auto [controlId, layoutCode] = kFocusKeys[key];
        focusKeys_[key].BindFocus(-1, controlId, layoutCode, false, this, this);
        AddControl(&focusKeys_[key].Switch());
        RegisterControl(controlId, &focusKeys_[key]);
    }
    SetSurfaceHidden();
}

OmChannel::~OmChannel()
{
    if (faderAdded_)
        RemoveControl(&fader_.Wrapper());
    for (Display* display : {&nameDisplay_, &formatDisplay_, &numberDisplay_}) {
        if (display->setUp)
            RemoveControl(&display->display);
    }
    if (meters_.IsBound())
        RemoveControl(&meters_.Wrapper());
    if (phase_.IsBound())
        RemoveControl(&phase_.Wrapper());
    for (OmKyControlSwitch* key : {&solo_, &highlight_, static_cast<OmKyControlSwitch*>(&recordArm_)}) {
        if (key->IsBound())
            RemoveControl(&key->Switch());
    }
    if (automation_.IsBound()) {
        RemoveControl(&automation_.ModeSwitch());
        RemoveControl(&automation_.Status());
    }
    // BindShowWindow binds both show keys in one step, so testing the first answers for the second
    // as well.
    if (focusKeys_[kShowKey12].IsBound()) {
        RemoveControl(&focusKeys_[kShowKey12].Switch());
        RemoveControl(&focusKeys_[kShowKey13].Switch());
    }
    for (size_t key : kReleaseKeys)
        RemoveControl(&focusKeys_[key].Switch());
    // Whatever its name became: the monitor must not reach a strip that is
    // gone.
    if (g_talkback == this)
        g_talkback = nullptr;
    DestroyLibraryObject();
}

void OmChannel::SetUpDisplay(Display& display, uint32_t controlId, int32_t layoutCode, const std::u16string& text)
{
    display.display.SetId(controlId);
    display.display.SetAttributeInt32Int32(kLayoutName0, layoutCode, 0);
    AddControl(&display.display);
    // Set as soon as the control is added, before the early return below, so the destructor
    // removes the display even when it has no primitive to show text on.
    display.setUp = true;
    KyPrimitiveControl* shown = nullptr;
    if (display.display.GetPrimitive(0, shown) != 0 || shown == nullptr)
        return;
    // The table has a single entry. Later name changes replace the text of entry 0 and leave the
    // index alone.
    shown->Initialize(kTextTable, 1);
    shown->LoadValueAtString(0, text);
    shown->SetCurrentIndex(0, 0);
}

// Gain and mute share one fader control, and the host may declare either first. Whichever comes
// first creates it, and the flag keeps the second from adding it again.
void OmChannel::EnsureFader()
{
    if (faderAdded_)
        return;
    fader_.BindFader(0, 6, this, this);
    AddControl(&fader_.Wrapper());
    faderAdded_ = true;
}

OmKyControl* OmChannel::BindMeter(const std::u16string& type, int32_t id)
{
    // Searching for "put #" matches both "Input #3" and "Output #3". Either one adds the parameter
    // as meter 2, since the index is the digit less '1'. All meters of the strip live in one
    // control, which is bound at the first match.
    for (char16_t n = u'1'; n <= u'6'; ++n) {
        if (type.find(std::u16string(u"put #") + n) == std::u16string::npos)
            continue;
        if (!meters_.IsBound()) {
            meters_.BindMeter(4, 63, this);
            AddControl(&meters_.Wrapper());
        }
        meters_.AddMeter(id, n - u'1');
        return &meters_;
    }
    return nullptr;
}

OmKyControl* OmChannel::BindShowWindow(int32_t id)
{
    OmKyControlSwitchFocus& key12 = focusKeys_[kShowKey12];
    OmKyControlSwitchFocus& key13 = focusKeys_[kShowKey13];
    // Only the first call binds the keys, so they keep that call's parameter id. Later calls
    // register the same two keys again and return the second one.
    if (!key12.IsBound()) {
        FreezeUnlocked();
        key12.BindFocus(id, 12, 33, true, this, this);
        key13.BindFocus(id, 13, 32, true, this, this);
        AddControl(&key12.Switch());
        AddControl(&key13.Switch());
    }
    RegisterControl(12, &key12);
    RegisterControl(13, &key13);
    return &key13;
}

// Routes a host parameter to its control by path fields 2 and 3, creating the control on first
// use. The order of the tests matters: exact types come first, then substring matches, and what is
// left goes to the inserts. A null return means the strip makes no control for the parameter.
OmKyControl* OmChannel::BindParameter(OmParameterDescriptor& descriptor)
{
    if (descriptor.pageKind != kOmPageMixer)
        return nullptr;
    const std::u16string type = descriptor.GetPathField(2);
    const std::u16string name = descriptor.GetPathField(3);
    const int32_t id = descriptor.parameterId;
    if (type == u"s2ga" && name == u"Gain") {
        EnsureFader();
        fader_.BindGain(id);
        return RegisterControl(0, &fader_);
    }
    if (type == u"s3mu" && name == u"Mute") {
        EnsureFader();
        fader_.BindMute(id);
        return RegisterControl(0, &fader_);
    }
    if (type == u"s3mu" && name == u"Phase") {
        if (!phase_.IsBound()) {
            phase_.BindLed(id, 5, 17, true, this);
            AddControl(&phase_.Wrapper());
        }
        return &phase_;
    }
    if (type == u"s3mu" && name == u"Solo") {
        if (!solo_.IsBound()) {
            solo_.Bind(OmKyControlSwitch::kTwoState, id, 1, 6, {}, 9, -1, false, false, 2, nullptr);
            AddControl(&solo_.Switch());
        }
        return RegisterControl(6, &solo_);
    }
    // Stops the remaining names of this type here; otherwise they would fall through to the
    // inserts.
    if (type == u"s3mu")
        return nullptr;
    if (name == u"Peak Level")
        return BindMeter(type, id);
    if (type == u"Automation Mode") {
        if (!automation_.IsBound()) {
            automation_.BindAutomation(id, 9, 14, 10, 15, this);
            AddControl(&automation_.ModeSwitch());
            AddControl(&automation_.Status());
        }
        return RegisterControl(9, &automation_);
    }
    if (type == u"Highlight Strip") {
        // Only audio strips that are not groups get this key, so kind_ and format_ must be settled
        // before parameters arrive.
        if (kind_ != u"Audio" || format_ == u"Group")
            return nullptr;
        if (!highlight_.IsBound()) {
            highlight_.Bind(OmKyControlSwitch::kTwoState, id, 1, 7, {}, 10, -1, false, false, 2, nullptr);
            AddControl(&highlight_.Switch());
        }
        return RegisterControl(7, &highlight_);
    }
    if (type == u"Rec Ready") {
        if (!recordArm_.IsBound()) {
            recordArm_.BindRecordArm(id, 8);
            AddControl(&recordArm_.Switch());
        }
        return RegisterControl(8, &recordArm_);
    }
    if (Contains(type, u"momi") || Contains(type, u"stmi") || Contains(type, u"sumi"))
        return format_ == u"Group" ? nullptr : pan_.AddParameter(descriptor);
    // A group strip answers with the shared null control here, while the pan branch above answers
    // with a null pointer.
    if (Contains(type, u"aux"))
        return format_ == u"Group" ? OmKyControl::GetNullControl() : aux_.AddParameter(descriptor);
    if (type == u"ZELK Inserts") {
        const std::u16string toolSet = descriptor.GetDetailField(3);
        // The first matching tool set claims the strip's eq and dynamics pages, and its full name
        // is kept. A second tool set with another name fails the comparison below and is handled
        // as an ordinary insert.
        if (firstToolSetName_.empty() && (Contains(toolSet, u"Corvell") || Contains(toolSet, u"Marbeck")))
            firstToolSetName_ = toolSet;
        if (!firstToolSetName_.empty() && toolSet == firstToolSetName_) {
            const std::u16string section = descriptor.GetPathField(4);
            if (section == u"Eq")
                return eq_.AddParameter(descriptor);
            if (section == u"Show Window")
                return BindShowWindow(id);
            // Everything in the claimed tool set other than "Eq" and "Show Window" counts as
            // dynamics, and OmDyn sorts it further.
            return dyn_.AddParameter(descriptor);
        }
    }
    return inserts_.AddParameter(descriptor);
}

void OmChannel::OnParametersComplete()
{
    // The meter count is final only now, because each meter parameter may have added one.
    if (meters_.IsBound())
        meters_.PublishMeterCount();
    for (OmStripBuilder* builder : std::initializer_list<OmStripBuilder*>{&aux_, &pan_, &eq_, &dyn_, &inserts_})
        builder->Publish();
}

void OmChannel::RefreshValues()
{
    for (OmKyControl* control :
         std::initializer_list<OmKyControl*>{&fader_, &phase_, &solo_, &highlight_, &recordArm_, &automation_})
        control->RequestValues();
    for (OmStripBuilder* builder : std::initializer_list<OmStripBuilder*>{&aux_, &pan_, &eq_, &dyn_, &inserts_})
        builder->Refresh();
}

void OmChannel::OnControlCallback(tEVT event, uint32_t, uint32_t controlId, uint32_t, KyControl*, void* value)
{
    // The value is cast to the attribute form below, which holds only for this event, so this test
    // has to come first.
    if (event != kEVT_AttributeChange || value == nullptr)
        return;
    const auto* change = static_cast<const KyAttributeChangeForm*>(value);
    // Passes only an integer change that sets surface visibility to 1. A page being hidden reports
    // another value and leaves the panner selection alone.
    if (change->secondWord != kIntegerAttribute || change->keyIsText != 0 || change->valueIsText != 0 ||
        change->key != kSurfaceControlIsVisible || change->value != 1)
        return;
    if (controlId < kFirstPannerPage || controlId > kLastPannerPage)
        return;
    // By now the event is known to concern a panner page, so all other callbacks return without
    // entering RunLocked.
    RunLocked([&] { pan_.SelectPannerById(static_cast<int32_t>(controlId)); });
}

void OmChannel::OnNameText(const std::u16string& text)
{
    if (!nameDisplay_.setUp)
        return;
    // The name lies between the bar and the next opening bracket. In "3|Kick (Mono)" the bar is at
    // 1 and the bracket at 7, so five characters, "Kick ", are taken and trimmed. Without a
    // bracket the name runs to the end; without a bar the text is ignored.
    const size_t bar = text.find(u'|');
    if (bar == std::u16string::npos)
        return;
    const size_t open = text.find(u'(', bar + 1);
    const std::u16string name =
        KivasTrimmed(text.substr(bar + 1, open == std::u16string::npos ? open : open - bar - 1));
    if (name == name_)
        return;
    name_ = name;
    KyPrimitiveControl* shown = nullptr;
    if (nameDisplay_.display.GetPrimitive(0, shown) == 0 && shown != nullptr)
        shown->ChangeText(name_, 0);
}

void OmChannel::FocusParameter(int32_t parameterId, bool fromStripKey)
{
    // Moving to another parameter closes the old one first. Focusing the same parameter again
    // sends no closing 0, but may send another 1 and takes over the new origin.
    if (parameterId != focusedParameterId_)
        ReleaseFocus();
    focusedParameterId_ = parameterId;
    focusFromStripKey_ = fromStripKey;
    if (fromStripKey ? OmSystem::IsNotifyOnKnobsetChange() : OmSystem::IsOpenPluginWindows())
        SendValueBool(static_cast<uint32_t>(parameterId), 1);
}

void OmChannel::ReleaseFocus()
{
    if (focusedParameterId_ == -1)
        return;
    // The choice rests on how the focus was gained, not on what asks for its release. Focus from a
    // strip key uses one setting for both opening and closing, while other focus has a separate
    // setting for each.
    if (focusFromStripKey_ ? OmSystem::IsNotifyOnKnobsetChange() : OmSystem::IsClosePluginWindows())
        SendValueBool(static_cast<uint32_t>(focusedParameterId_), 0);
    // Cleared even when the setting held the message back, so a second release does nothing.
    focusedParameterId_ = -1;
}
