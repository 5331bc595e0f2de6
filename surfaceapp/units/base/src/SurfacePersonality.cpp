/*
 * Supplies the neutral behaviour of a unit personality, where most hooks do nothing or answer zero
 * or false, together with the shared work behind it. Control comes in from
 * SurfacePersonalityRegistry, which calls Initialise and passes strip and shift changes on, and
 * from the key handlers, which call the application switcher and shift functions. The node, the
 * registry and the surface root are looked up at each call and may be absent, so the lookups fall
 * back to null, zero or an empty result. Shift layer and switcher state are global, not kept per
 * personality.
 */
#include "surfaceapp/units/base/SurfacePersonality.h"

#include <algorithm>
#include <climits>

#include "KnobSetPageTable.h"
#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"
#include "surfaceapp/hardware/CInjector.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/units/base/ShiftState.h"
#include "surfaceapp/units/base/SurfacePersonalityRegistry.h"

namespace {

constexpr uint16_t kShiftKey = 0x10;
constexpr uint16_t kTabKey = 0x09;
constexpr uint16_t kLeftAltKey = 0xA4;
// Node events: the application key moved the binding on; the shift layer
// changed (b = the layer).
constexpr int32_t kEventWorkstationStepped = 50;
constexpr int32_t kEventShiftLayer = 82;
constexpr int32_t kAllSurfaces = -1;

CKeyRecord Down(uint16_t key)
{
    return CKeyRecord{0, 0, 0, key};
}

CKeyRecord Up(uint16_t key)
{
    return CKeyRecord{CKeyRecord::kRelease, 0, 0, key};
}

void SendKeys(const std::vector<CKeyRecord>& keys)
{
    GetCurrentWorkstationInjector()->InjectKeySequence(keys);
}

// Uses IfPresent rather than Instance, so building a personality never creates the registry.
// Without a registry the result is null, which CallDelegateIfAccepted answers with 0.
AppPersonality* RegistryAppPersonality()
{
    SurfacePersonalityRegistry* registry = SurfacePersonalityRegistry::IfPresent();
    return registry != nullptr ? registry->GetAppPersonality() : nullptr;
}

}  // namespace

// The application personality is fetched once, here, and no other function in these sources
// refreshes it. It therefore has to exist in the registry before a unit's creator runs, which
// SurfacePersonalityRegistry::Update arranges.
SurfacePersonality::SurfacePersonality(int32_t unitType, int32_t stripsPerUnit)
    : unitType_(unitType), stripsPerUnit_(stripsPerUnit), appPersonality_(RegistryAppPersonality())
{
    KnobSetPageTable::BuildOnce();
}

SurfacePersonality::~SurfacePersonality() = default;

bool SurfacePersonality::HasChannelStrips() const
{
    return false;
}

bool SurfacePersonality::IsFlipped() const
{
    return false;
}

bool SurfacePersonality::IsChannelMode() const
{
    return false;
}

int32_t SurfacePersonality::GetAlternateLayer() const
{
    return 0;
}

void SurfacePersonality::UpdateStripFader(CKyNodeQV2*, int32_t, int32_t, int32_t) {}

void SurfacePersonality::OnStripValueChanged(CKyNodeQV2*, const CStripUpdate&) {}

void SurfacePersonality::OnStripControlChanged(CKyNodeQV2*, const CStripUpdate&) {}

void SurfacePersonality::RequestModeA() {}

void SurfacePersonality::RequestModeB() {}

void SurfacePersonality::OnNodeDeactivated() {}

void SurfacePersonality::RefreshPageLeds() {}

void SurfacePersonality::OnShiftChanged() {}

int32_t SurfacePersonality::GetItemValue(int32_t, int32_t, int32_t)
{
    return 0;
}

tString SurfacePersonality::GetItemText(int32_t, int32_t, int32_t)
{
    return {};
}

void SurfacePersonality::OnKnobCellSwitch(int32_t, int32_t, int32_t, bool) {}

int32_t SurfacePersonality::ScaleValue(int32_t, int32_t, int32_t)
{
    return 0;
}

bool SurfacePersonality::AcceptsAppMode(int32_t) const
{
    return false;
}

bool SurfacePersonality::AcceptsSecondaryMode(int32_t) const
{
    return false;
}

bool SurfacePersonality::PrefersSelectedStrip() const
{
    return false;
}

int32_t SurfacePersonality::GetKnobCount() const
{
    return kDefaultKnobCount;
}

void SurfacePersonality::OnBankChanged(uint32_t) {}

void SurfacePersonality::OnSelectedStripChanged(CNodeSection*, CNodeSection*, uint32_t) {}

void SurfacePersonality::RefreshStrip(int32_t) {}

// The strip number is ignored: every strip shares the one context.
std::shared_ptr<CStripContext> SurfacePersonality::GetStripContext(int32_t)
{
    return stripContext_;
}

void SurfacePersonality::OnAppKnobModeSelected(int32_t) {}

void SurfacePersonality::SetWheelFunction(int32_t, int32_t) {}

bool SurfacePersonality::IsNullPersonality() const
{
    return false;
}

SurfacePersonality::ChangeSignal::Connection SurfacePersonality::Connect(ChangeSignal::Slot slot)
{
    return changeSignal_.Connect(std::move(slot));
}

// Answers the node of surface group 0, or null without a node manager, so callers have to check
// the result.
CKyNodeQV2* SurfacePersonality::GetNode() const
{
    CKyNodeManager* manager = CKyNodeManager::Instance();
    return manager != nullptr ? manager->GetNodeForSurface(0) : nullptr;
}

void SurfacePersonality::OnStripUpdate(const CStripUpdate& update)
{
    OnStripValueChanged(GetNode(), update);
}

// Runs again for personalities that are already registered, each time the registry updates. The
// fader section is therefore fetched anew from the current root, and it is set before
// BuildHandlerTable runs.
void SurfacePersonality::Initialise()
{
    CQV2Surface* root = CQV2Surface::Current();
    faderSection_ = root != nullptr ? root->GetFaderSection() : nullptr;
    initialised_ = true;
    BuildHandlerTable();
}

std::vector<SurfacePersonality::UnitPtr> SurfacePersonality::UnitsOfMyType() const
{
    SurfacePersonalityRegistry* registry = SurfacePersonalityRegistry::IfPresent();
    // The sign is tested before the cast, because a type of -1 would turn into 4294967295. Type 0
    // gives an empty list as well.
    return registry != nullptr && unitType_ > 0 ? registry->UnitsInUseOfType(uint32_t(unitType_))
                                                : std::vector<UnitPtr>();
}

// Only grows the list: with 3 contexts and n = 8 five are added, with n = 2 nothing changes.
// Existing contexts keep their state.
void SurfacePersonality::EnsureAccelerationContexts(size_t n)
{
    while (accelerationContexts_.size() < n)
        accelerationContexts_.push_back(std::make_shared<NKnobSetWorld::CKnobAccelerationContext>());
}

std::shared_ptr<CKyNodeQV2::CChanStripInfo> SurfacePersonality::GetSelectedStrip() const
{
    CKyNodeQV2* node = GetNode();
    return node != nullptr ? node->Attention().GetAttentionStrip() : nullptr;
}

bool SurfacePersonality::GetSelectedStripState() const
{
    const auto strip = GetSelectedStrip();
    return strip != nullptr && strip->ownPageControls;
}

// A node counts as live when the manager finds this same object under its serial and it is not
// closing. Comparing the pointers rejects another node that answers to the same serial. The serial
// is read through the pointer, so the object must still exist.
bool SurfacePersonality::IsNodeLive(const CKyNodeQV2* node)
{
    CKyNodeManager* manager = CKyNodeManager::Instance();
    if (node == nullptr || manager == nullptr)
        return false;
    return manager->FindNodeBySerial(node->Serial()) == node && !node->IsClosing();
}

// Asks the application for a mode and passes it on only if this personality accepts it. The
// AcceptsAppMode above refuses every mode, so without an override the answer is 0.
int32_t SurfacePersonality::CallDelegateIfAccepted(int32_t a, int32_t b, int32_t c)
{
    if (appPersonality_ == nullptr)
        return 0;
    const int32_t mode = appPersonality_->GetAppMode(a, b, c);
    return AcceptsAppMode(mode) ? mode : 0;
}

// Zero and below step backwards, by wrapping Shift around the Tab stroke; anything above steps
// forwards with Tab alone. Alt is not sent here, since SetApplicationSwitcher holds it down.
void SurfacePersonality::StepApplicationSwitcher(int32_t direction)
{
    if (direction <= 0)
        SendKeys({Down(kShiftKey), Down(kTabKey), Up(kTabKey), Up(kShiftKey)});
    else
        SendKeys({Down(kTabKey), Up(kTabKey)});
}

bool SurfacePersonality::SetApplicationSwitcher(bool pressed)
{
    // With the shift layer the key steps the workstation instead, on the press alone. False tells
    // the caller that the switcher was not operated.
    if (IsShiftLayerSet()) {
        if (pressed) {
            SurfacePersonalityRegistry::StepWorkstation();
            CKyNodeManager::NotifyIfPresent(kAllSurfaces, kEventWorkstationStepped, 0, 0);
        }
        return false;
    }
    // The press leaves Alt down, which keeps the Windows task switcher open while the bank keys
    // step through it. The release lets Alt go and so picks the application. The flag set here is
    // what BankKey tests.
    SetApplicationSwitcherActive(pressed);
    if (pressed)
        SendKeys({Down(kLeftAltKey), Down(kTabKey), Up(kTabKey)});
    else
        SendKeys({Up(kLeftAltKey)});
    return true;
}

// The global layer is set first, so that the listeners, the strip refresh and the OnShiftChanged
// calls all see the new one. Every registered personality is told, not just the one whose key was
// used.
void SurfacePersonality::ApplyShiftLayer()
{
    const int32_t layer = IsShiftLayerSet() ? 1 : 0;
    SetCurrentModifierLayer(layer);
    CKyNodeManager::NotifyIfPresent(kAllSurfaces, kEventShiftLayer, 0, layer);
    if (CKyNodeQV2* node = GetNode())
        node->RefreshStrips();
    if (SurfacePersonalityRegistry* registry = SurfacePersonalityRegistry::IfPresent())
        for (const auto& personality : registry->Personalities())
            personality->OnShiftChanged();
}

// Maps raw from 0..resolution onto low..high, and high may be below low. With a resolution of
// 1023, raw 512 on 0..100 gives 51200 / 1023 = 50. Multiplying before dividing matters: 100 / 1023
// would already be 0.
int32_t SurfacePersonality::ScaleFaderValue(int32_t raw, int32_t low, int32_t high)
{
    const int64_t resolution = CSurfaceHWAdapter::Current().GetFaderResolution();
    if (resolution < 1)
        return 0;
    // |high - low| < 2^32 and |raw| <= 2^31: the product stays below 2^63.
    const int64_t scaled = int64_t{low} + (int64_t{high} - low) * raw / resolution;
    // A raw value beyond the resolution extrapolates. Twice the resolution on 0..INT32_MAX gives
    // 4294967294, which is cut to 2147483647 instead of wrapping in the cast.
    return int32_t(std::clamp<int64_t>(scaled, INT32_MIN, INT32_MAX));
}

// Static callers may come before any personality was built, hence the BuildOnce here too. An
// unknown id gives -1.
int32_t SurfacePersonality::GetKnobSetPageKey(int32_t id)
{
    KnobSetPageTable::BuildOnce();
    const KnobSetPage* page = KnobSetPageTable::ById(id);
    return page != nullptr ? page->key : -1;
}

std::string SurfacePersonality::GetKnobSetPageSuffix(int32_t id)
{
    KnobSetPageTable::BuildOnce();
    const KnobSetPage* page = KnobSetPageTable::ById(id);
    return page != nullptr ? page->suffix : std::string();
}

void SurfacePersonality::SetTransportKeyColor(int32_t sectionIndex, int32_t position, uint32_t colour)
{
    CQV2Surface* root = CQV2Surface::Current();
    const auto section = root != nullptr ? root->GetSection(sectionIndex) : nullptr;
    CQVSurfaceControlSmartSwitch* key = section != nullptr ? section->GetKey(position) : nullptr;
    if (key == nullptr || key->GetLed() == nullptr)
        return;
    // A plain key skips the colour but still gets the Output call below. For the others the colour
    // is set before the LED is output.
    if (!key->IsPlain())
        CSurfaceHWAdapter::Current().SetLedColour(key->GetLed(), LedColourOfWord(colour));
    key->GetLed()->Output(false, false, 0);
}
