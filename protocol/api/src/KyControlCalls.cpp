#include "protocol/api/KyControlCalls.h"

#include <cstring>
#include <memory>
#include <vector>

#include "KyApiPointerList.h"
#include "dof_comm/SendRecords.h"
#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyControlKinds.h"
#include "protocol/api/KyControlKnobCellArrayLegacy.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyControlMaker.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControlDualJoystick.h"

namespace {

constexpr uint32_t kFirstPeerId = 10000;
constexpr uint32_t kNoMember = 0xFFFFFFFFu;
constexpr const uint8_t* kFreezeTags = QLS::kTags<0, 20, 27>;
constexpr uint32_t kCommandFour = 4;
constexpr uint32_t kCommandFive = 5;
constexpr size_t kCommandFiveValueOffset = 8;

// Sizes the client's array to count 32-bit entries and copies them in,
// through the functions the record carries; false, the array as it was,
// when the client's allocator fails.
bool WriteWords(KyStringBuffer* client, const std::vector<int32_t>& words)
{
    KyStringBuffer bound{};
    KyStringBufferAttach(&bound, &client->header, kKyBufferShare);
    return KyStringBufferAssignBytes(&bound, words.size() * sizeof(int32_t), words.data());
}

ImplKyControlDualJoystick* DualJoystickOf(KyControlLegacy& control)
{
    return dynamic_cast<ImplKyControlDualJoystick*>(&control.Implementation());
}

int32_t TypeNumber(KyControlLegacy& control)
{
    tCTL type = kCTL_None;
    control.GetType(type);
    return type;
}

}  // namespace

void* KyControlConstruct(tCTL type, void* clientWrapper)
{
    std::unique_ptr<KyControlLegacy> control = KyMakeControl(type, tString(KyControlKindName(type)));
    if (control == nullptr)
        return nullptr;
    control->SetClientWrapper(clientWrapper);
    return KyApiHandle(control.release());
}

int32_t KyControlTypeOf(KyControlLegacy& control, int32_t& type)
{
    tCTL kind = kCTL_None;
    const int32_t status = control.GetType(kind);
    type = kind;
    return status;
}

int32_t KyControlPrimitiveOut(KyControlLegacy& control, uint32_t id, void*& wrapper, void*& primitive, int32_t& type)
{
    KyPrimitiveControlLegacy* found = nullptr;
    const int32_t status = control.GetPrimitive(id, found);
    wrapper = found != nullptr ? found->GetClientWrapper() : nullptr;
    primitive = KyApiHandle(found);
    if (found != nullptr) {
        tPRM kind = kPRM_Unset;
        if (found->GetType(kind) == 0)
            type = kind;
    }
    return status;
}

int32_t KyControlContainedPrimitivesInto(KyControlLegacy& control, KyStringBuffer* wrappers, KyStringBuffer* primitives,
                                         KyStringBuffer* types)
{
    std::vector<KyPrimitiveControlLegacy*> listed;
    const int32_t status = control.GetContainedPrimitives(listed);
    if (status != 0)
        return status;
    if (wrappers == nullptr || primitives == nullptr || types == nullptr)
        return KyStatus::kArgumentMissing;
    std::vector<void*> wrapperList, primitiveList;
    std::vector<int32_t> typeList;
    for (KyPrimitiveControlLegacy* primitive : listed) {
        tPRM kind = kPRM_Unset;
        primitive->GetType(kind);
        wrapperList.push_back(primitive->GetClientWrapper());
        primitiveList.push_back(KyApiHandle(primitive));
        typeList.push_back(kind);
    }
    if (!KyApiWritePointers(wrappers, wrapperList))
        return KyStatus::kRemoteFailed;
    if (!KyApiWritePointers(primitives, primitiveList) || !WriteWords(types, typeList))
        return KyStatus::kRemoteFailed;
    return 0;
}

int32_t KyControlMemberIdOut(KyControlLegacy& control, uint32_t& id)
{
    id = static_cast<uint32_t>(control.Implementation().GetMemberId());
    return 0;
}

int32_t KyControlIsPeerOut(KyControlLegacy& control, bool& isPeer, uint32_t& baseMember)
{
    ImplKyControl& implementation = control.Implementation();
    bool knownPeer = false;
    int32_t served = 0;
    implementation.GetIsPeer(knownPeer, served);
    isPeer = static_cast<uint32_t>(implementation.GetMemberId()) >= kFirstPeerId;
    // A control in no array has the member id all ones and, as it is the
    // peer of no cell, the base member id all ones too.
    baseMember = knownPeer ? static_cast<uint32_t>(served) : (isPeer ? kNoMember : 0);
    return 0;
}

int32_t KyControlHasChildOut(KyControlLegacy& control, bool& hasChild)
{
    return control.Implementation().GetHasChild(hasChild);
}

int32_t KyControlSimpleFriendlyNameCall(KyControlLegacy&, const tString&)
{
    return 0;
}

int32_t KyControlNotProvided(KyControlLegacy&)
{
    return KyStatus::kNotProvided;
}

int32_t KyControlParentSurfaceOut(KyControlLegacy& control, void*& wrapper)
{
    KySurfaceLegacy* surface = control.Implementation().GetParentSurfaceObject();
    wrapper = surface != nullptr ? surface->GetClientWrapper() : nullptr;
    return 0;
}

int32_t KyControlParentProcessorOut(KyControlLegacy& control, void*& wrapper)
{
    KyProcessorLegacy* processor = control.Implementation().GetParentProcessorObject();
    wrapper = processor != nullptr ? processor->GetClientWrapper() : nullptr;
    return 0;
}

int32_t KyControlSetParentSurfaceFrom(KyControlLegacy& control, void* surface)
{
    KySurfaceLegacy* const parent = KyApiObject<KySurfaceLegacy>(surface);
    if (surface != nullptr && parent == nullptr)
        return KyStatus::kNoObject;
    control.SetParentSurface(parent);
    return 0;
}

int32_t KyControlSetParentProcessorFrom(KyControlLegacy& control, void* processor)
{
    KyProcessorLegacy* const parent = KyApiObject<KyProcessorLegacy>(processor);
    if (processor != nullptr && parent == nullptr)
        return KyStatus::kNoObject;
    control.SetParentProcessor(parent);
    return 0;
}

int32_t KyControlFreezeCall(KyControlLegacy& control)
{
    const int32_t type = TypeNumber(control);
    const bool isArray = control.Implementation().IsControlArray();
    KyApiCall call(kFreezeTags, "%s this = %x, ctlType:%d isArray:%s",
                   "enum tERR __cdecl KyControlLegacy::Freeze(void)", KyApiHandle(&control), type,
                   isArray ? "yes" : "no");
    return control.Implementation().FreezeWithStatusCheck();
}

int32_t KyControlRefreshCall(KyControlLegacy& control)
{
    KyApiCall call(kFreezeTags, "%s this = %x, ctlType:%d", "enum tERR __cdecl KyControlLegacy::Refresh(void)",
                   KyApiHandle(&control), TypeNumber(control));
    return control.Implementation().Refresh();
}

int32_t KyControlThawCall(KyControlLegacy& control)
{
    KyApiCall call(kFreezeTags, "%s this = %x, ctlType:%d", "enum tERR __cdecl KyControlLegacy::Thaw(void)",
                   KyApiHandle(&control), TypeNumber(control));
    return control.Implementation().Thaw();
}

int32_t KyControlCommandCall(KyControlLegacy& control, uint32_t command, uint32_t value1, uint32_t value2,
                             const void* record)
{
    if (command != kCommandFour && command != kCommandFive)
        return 0;
    DOF_RAZEV_Types::BackdoorSendData data;
    data.values = {static_cast<int32_t>(command), static_cast<int32_t>(value1), static_cast<int32_t>(value2), 0};
    if (command == kCommandFive && record != nullptr)
        std::memcpy(&data.values[3], static_cast<const uint8_t*>(record) + kCommandFiveValueOffset, sizeof(int32_t));
    control.Implementation().SendOneWayBackdoorCommand(static_cast<int32_t>(command), data);
    return 0;
}

void KyControlSetJoystick1Used(KyControlLegacy& control, bool used)
{
    if (ImplKyControlDualJoystick* joystick = DualJoystickOf(control))
        joystick->SetJoystick1Used(used);
}

bool KyControlIsJoystick1Used(KyControlLegacy& control)
{
    ImplKyControlDualJoystick* joystick = DualJoystickOf(control);
    return joystick != nullptr && joystick->IsJoystick1Used();
}

int32_t KyControlParentKnobCellArrayOut(KyControlLegacy& control, void*& wrapper, void*& array)
{
    wrapper = nullptr;
    array = nullptr;
    const KyMembershipEntry* entry = control.GetMembershipList().FindEntry(KyMembershipOperation::kKnobCellArray);
    auto* parent = entry != nullptr ? dynamic_cast<KyControlKnobCellArrayLegacy*>(entry->container) : nullptr;
    if (parent == nullptr)
        return KyStatus::kNotFound;
    wrapper = parent->GetClientWrapper();
    array = KyApiHandle(parent);
    return 0;
}
