/*
 * Holds the single system processor, which offers three stepped option switches and two bus clear
 * keys. The constructor sets up and adds the options; the clear keys join only when the host
 * declares their parameters on the mixer page. Option queries read the switch state straight from
 * the current instance, while host bytes light the clear keys' LEDs. One function-local pointer is
 * shared by creation, queries and removal.
 */
#include "adapters/kivas/processors/OmSystem.h"

#include "client/KyPrimitiveKinds.h"

namespace {

constexpr int32_t kProcessorType = 17;
constexpr int32_t kSystemProcessorType = 7;
constexpr int32_t kLayoutName0 = 35;
constexpr uint16_t kClearTrigger = 8;

std::unique_ptr<OmSystem>& Instance()
{
    // Empty at first; CreateInstance fills it and TakeInstance empties it, after which the next
    // CreateInstance builds a new processor.
    static std::unique_ptr<OmSystem> instance;
    return instance;
}

}  // namespace

void OmKyControlSwitchClear::OnHostByte(uint32_t, uint8_t value)
{
    KyPrimitiveControl* led = nullptr;
    if (switch_.GetPrimitive(1, led) == 0 && led != nullptr)
        led->SetCurrentIndex(value != 0 ? 1 : 0, 0);
}

OmSystem::OmSystem(OmAdapterLink* adapter) : OmKyProcessor(adapter)
{
    SetAttributeInt32Int32(kProcessorType, kSystemProcessorType, 0);
    SetPersistenceID(u"Om-System");
    struct Option {
        KyControlSwitch& option;
        uint32_t controlId;
        int32_t layoutCode;
        const char16_t* name;
    };
    for (const Option& o : {Option{notifyOnKnobsetChange_, 2, 8, u"Om-NotifyOnKnobsetChange"},
                            Option{openPluginWindows_, 3, 11, u"Om-OpenPluginWindows"},
                            Option{closePluginWindows_, 4, 12, u"Om-ClosePluginWindows"}}) {
        o.option.SetId(o.controlId);
        o.option.SetAttributeInt32Int32(kLayoutName0, o.layoutCode, 0);
        o.option.SetPersistenceID(o.name);
        AddControl(&o.option);
        KyPrimitiveControl* state = nullptr;
        // The switch is already added at this point; without a state primitive it only misses its
        // two-entry table.
        if (o.option.GetPrimitive(0, state) != 0 || state == nullptr)
            continue;
        state->Initialize(0, 2);
        // Index 0 holds 0 and index 1 holds 1; IsSwitchOn counts index 1 as on.
        state->LoadValueTableInterpolatedInt32(0, 1);
        if (auto* kind = dynamic_cast<KyPrimitiveSwitch*>(state))
            kind->SetSwitchMode(OmKyControlSwitch::kStepped);
    }
}

OmSystem::~OmSystem()
{
    RemoveControl(&closePluginWindows_);
    RemoveControl(&openPluginWindows_);
    RemoveControl(&notifyOnKnobsetChange_);
    // Clear keys are added only once bound, so an unbound one has nothing to remove.
    if (soloClear_.IsBound())
        RemoveControl(&soloClear_.Switch());
    if (muteClear_.IsBound())
        RemoveControl(&muteClear_.Switch());
    DestroyLibraryObject();
}

OmSystem* OmSystem::CreateInstance(OmAdapterLink* adapter)
{
    if (!Instance())
        Instance().reset(new OmSystem(adapter));
    return Instance().get();
}

OmSystem* OmSystem::GetInstance()
{
    // With no instance yet this creates one whose adapter is null; an existing instance keeps its
    // adapter.
    return CreateInstance(nullptr);
}

std::unique_ptr<OmSystem> OmSystem::TakeInstance()
{
    return std::move(Instance());
}

bool OmSystem::IsSwitchOn(KyControlSwitch OmSystem::*option)
{
    // Reads the pointer directly and not through GetInstance, so a query does not create a
    // processor; no instance reads as off.
    OmSystem* system = Instance().get();
    if (system == nullptr)
        return false;
    KyPrimitiveControl* state = nullptr;
    if ((system->*option).GetPrimitive(0, state) != 0 || state == nullptr)
        return false;
    uint16_t index = 0;
    state->GetCurrentIndex(index);
    return index == 1;
}

bool OmSystem::IsNotifyOnKnobsetChange()
{
    return IsSwitchOn(&OmSystem::notifyOnKnobsetChange_);
}

bool OmSystem::IsOpenPluginWindows()
{
    return IsSwitchOn(&OmSystem::openPluginWindows_);
}

bool OmSystem::IsClosePluginWindows()
{
    return IsSwitchOn(&OmSystem::closePluginWindows_);
}

void OmSystem::BindClearKey(OmKyControlSwitchClear& key, int32_t parameter, uint32_t controlId, int32_t layoutCode)
{
    key.Bind(OmKyControlSwitch::kTrigger, parameter, kClearTrigger, controlId, {}, layoutCode, -1, false, true, 1,
             nullptr);
}

OmKyControl* OmSystem::BindParameter(OmParameterDescriptor& descriptor)
{
    if (descriptor.pageKind != kOmPageMixer)
        return nullptr;
    struct Clear {
        const char16_t* detail;
        OmKyControlSwitchClear& key;
        uint32_t controlId;
        int32_t layoutCode;
    };
    for (const Clear& c : {Clear{u"Mixer | Mute Bus 1 | Reset Mute", muteClear_, 0, 1},
                           Clear{u"Mixer | Mute Bus 1 | Reset Solo", soloClear_, 1, 2}}) {
        if (descriptor.Detail() != c.detail)
            continue;
        // Ids 0 and 1 here must stay apart from the options' 2 to 4. AddControl and
        // RegisterControl follow Bind, which is given the same id.
        BindClearKey(c.key, descriptor.parameterId, c.controlId, c.layoutCode);
        AddControl(&c.key.Switch());
        RegisterControl(c.controlId, &c.key);
        return &c.key;
    }
    return nullptr;
}

void OmSystem::RefreshValues()
{
    muteClear_.RequestValues();
    soloClear_.RequestValues();
}
