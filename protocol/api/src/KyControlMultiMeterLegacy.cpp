/*
 * Sets up a multi-meter on top of the general control: its constructor resets the meters and marks
 * the clip LEDs, making those that the kind's table did not supply. LEDs made here are owned in
 * m_meterLeds, while the implementation in the base class holds pointers to them. The destructor
 * must therefore undo those links before the members go. Level, leg and meter type calls go on to
 * the implementation.
 */
#include "protocol/api/KyControlMultiMeterLegacy.h"

#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/api/KyPrimitiveLedLegacy.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControlMultiMeter.h"
#include "protocol/model/ImplKyPrimitiveMeterLed.h"

namespace {

constexpr int32_t kMeterFriendlyNameKey = 1;
constexpr int32_t kMeterPersistenceIDKey = 3;

// The same text serves as the friendly name and as the persistence id.
void Name(ImplKyPrimitiveControl& primitive, const tString& name)
{
    primitive.Attributes().SetAttribute(kMeterFriendlyNameKey, name, 0u);
    primitive.Attributes().SetAttribute(kMeterPersistenceIDKey, name, 0u);
}

// Converts to the KyClientObject base first, so the address logged is that of this base, which can
// differ from the address of the whole object.
const void* Handle(const KyControlMultiMeterLegacy* control)
{
    return static_cast<const KyClientObject*>(control);
}

}  // namespace

KyControlMultiMeterLegacy::KyControlMultiMeterLegacy(const tString& name) : KyControlLegacy(kCTL_MultiMeter, name)
{
    SetAttribute(kMeterStateKey, 0, 0u);
    for (uint32_t id = kFirstMeter; id < kFirstMeter + kMeterCount; ++id)
        InitializeMeter(id);
    // The kind's clip LEDs are the meter's own; its master LED is not.
    for (uint32_t led = 0; led < kClipLedCount; ++led) {
        const uint32_t id = kFirstClipLed + led;
        tString ledName = u"MeterClipLed";
        // Appends one decimal digit, so led 0 gives MeterClipLed0 and led 3 would give
        // MeterClipLed3. This holds for numbers up to 9.
        ledName.push_back(static_cast<char16_t>(u'0' + led));
        InitializeMeterLED(id, ledName);
    }
}

KyControlMultiMeterLegacy::~KyControlMultiMeterLegacy()
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "__cdecl KyControlMultiMeterLegacy::~KyControlMultiMeterLegacy(void)", Handle(this));
    // Out of every container before the first layer goes, and no call that
    // the processor's upkeep leased (it calls through the virtual table)
    // still under way.
    UndoMemberships();
    Implementation().CloseToCalls();
    for (const std::unique_ptr<KyPrimitiveControlLegacy>& led : m_meterLeds) {
        // m_meterLeds is destroyed right after this body, before the base destructor frees the
        // implementation. Without these two calls the implementation would keep pointers to LEDs
        // that are gone, and the LEDs would still name this control as owner.
        Implementation().ForgetPrimitive(&led->Implementation());
        led->Implementation().SetOwnerControl(nullptr);
    }
}

// The cast is unchecked. It relies on kCTL_MultiMeter, passed to the base constructor, leading to
// an ImplKyControlMultiMeter.
ImplKyControlMultiMeter& KyControlMultiMeterLegacy::MultiMeter()
{
    return static_cast<ImplKyControlMultiMeter&>(Implementation());
}

// An LED already present is only renamed and marked; a missing one is made first. It gets its id
// and name before it is added, and it is kept only if adding succeeds, otherwise it is destroyed
// on return.
int32_t KyControlMultiMeterLegacy::InitializeMeterLED(uint32_t id, const tString& name)
{
    ImplKyPrimitiveControl* present = PrimitiveImplementation(id);
    if (present == nullptr) {
        auto made = std::make_unique<KyPrimitiveLedLegacy>();
        if (!made->HasImplementation())
            return KyStatus::kNotInThisState;
        made->SetId(id);
        Name(made->Implementation(), name);
        const int32_t status = AddPrimitiveControl(*made);
        if (status != 0)
            return status;
        // Taken before the move below empties made; the LED itself stays at the same address.
        present = &made->Implementation();
        m_meterLeds.push_back(std::move(made));
    }
    auto* led = dynamic_cast<ImplKyPrimitiveLed*>(present);
    if (led == nullptr)
        return KyStatus::kNotInThisState;
    Name(*led, name);
    led->SetInMultiMeter(true);
    return 0;
}

// Checks that the id names a real meter, then gives it its table and, only when that worked, loads
// the floor value at index 0.
int32_t KyControlMultiMeterLegacy::InitializeMeter(uint32_t id)
{
    KyPrimitiveControlLegacy* primitive = nullptr;
    if (GetPrimitive(id, primitive) != 0 || primitive == nullptr || !primitive->HasImplementation() ||
        dynamic_cast<ImplKyPrimitiveMeter*>(&primitive->Implementation()) == nullptr)
        return KyStatus::kNotInThisState;
    const int32_t status = primitive->Initialize(kMeterTableType, 1);
    if (status != 0)
        return status;
    return primitive->LoadValueAt(0, kMeterFloor, kMeterDecimals);
}

int32_t KyControlMultiMeterLegacy::SetMasterMeterType(int32_t type)
{
    KyApiCall call(KyApiTags::kApi, "%s this = %x",
                   "enum tERR __cdecl KyControlMultiMeterLegacy::SetMasterMeterType(enum tMETERTYPE)", Handle(this));
    for (uint32_t id = kFirstMeter; id < kFirstMeter + kMeterCount; ++id) {
        // A missing meter gives null, and a dynamic_cast of null is null again, so it is skipped.
        // The result comes from the implementation's own call below.
        if (auto* meter = dynamic_cast<ImplKyPrimitiveMeter*>(PrimitiveImplementation(id)))
            meter->SetMeterType(type);
    }
    return MultiMeter().SetMasterMeterType(type);
}

void KyControlMultiMeterLegacy::OnPeerLevelChange(int32_t level)
{
    MultiMeter().OnPeerLevelChange(level);
}

void KyControlMultiMeterLegacy::SetLegCountFromProcessor(int32_t legs)
{
    MultiMeter().SetLegCountFromProcessor(legs);
}
