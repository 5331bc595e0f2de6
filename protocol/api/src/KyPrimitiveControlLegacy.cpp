#include "protocol/api/KyPrimitiveControlLegacy.h"

#include <cstring>
#include <memory>
#include <utility>

#include "KyApiOn.h"
#include "protocol/api/KyApiCall.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyNodeBrowserLegacy.h"
#include "protocol/api/RazevManagerLegacy.h"
#include "protocol/core/KyStatus.h"

namespace {

// The tags of the lines the primitive logs itself (the exports log the
// others).
constexpr const uint8_t* kSetUp = QLS::kTags<0, 29>;
constexpr const char* kThis = "%s this = %x";

}  // namespace

KyPrimitiveControlLegacy::KyPrimitiveControlLegacy() : KyCommonLegacy(kObjectType, true)
{
    QLS::Log(kSetUp, kThis, "void __cdecl KyPrimitiveControlLegacy::commonConstructor(void)",
             static_cast<const void*>(this));
}

KyPrimitiveControlLegacy::~KyPrimitiveControlLegacy()
{
    QLS::Log(kSetUp, kThis, "__cdecl KyPrimitiveControlLegacy::~KyPrimitiveControlLegacy(void)",
             static_cast<const void*>(this));
    // Memberships go while the implementation (and its store) still stands.
    UndoMemberships();
    // So does its batching: a received value being applied to it on another
    // thread returns before any part of it is taken down.
    if (m_implementation != nullptr && !m_released) {
        m_implementation->ForgetSurfaceBatching();
        // Null while it is taken down, as a reset unique_ptr was.
        ImplKyPrimitiveControl* const implementation = std::exchange(m_implementation, nullptr);
        if (m_inPlace)
            std::destroy_at(implementation);
        else
            delete implementation;
        m_released = true;
    }
}

void KyPrimitiveControlLegacy::Adopt(std::unique_ptr<ImplKyPrimitiveControl> implementation)
{
    m_implementation = implementation.release();
    m_inPlace = false;
    BindAttributeStore(&m_implementation->Attributes());
}

void KyPrimitiveControlLegacy::AdoptInPlace(ImplKyPrimitiveControl* implementation)
{
    m_implementation = implementation;
    m_inPlace = true;
    BindAttributeStore(&m_implementation->Attributes());
}

int32_t KyPrimitiveControlLegacy::Guard() const
{
    if (m_released)
        return KyStatus::kObjectGone;
    if (m_implementation == nullptr)
        return KyStatus::kNoObject;
    if (m_implementation->GetState() != ImplKyPrimitiveControl::kStateAlive)
        return KyStatus::kObjectGone;
    return 0;
}

// ---- Set-up and identity ----

int32_t KyPrimitiveControlLegacy::Initialize(int32_t type, uint16_t size)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.Initialize(type, size); });
}

int32_t KyPrimitiveControlLegacy::GetType(tPRM& type)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.GetType(type); });
}

void KyPrimitiveControlLegacy::Reset()
{
    if (ImplKyPrimitiveControl* implementation = Live())
        implementation->Reset();
}

int32_t KyPrimitiveControlLegacy::GetValueType(int32_t& type)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.GetValueType(type); });
}

int32_t KyPrimitiveControlLegacy::GetValueTableSize(uint16_t& size)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.GetValueTableSize(size); });
}

int32_t KyPrimitiveControlLegacy::GetVirtualValueTableSize(uint16_t& size)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.GetVirtualValueTableSize(size); });
}

int32_t KyPrimitiveControlLegacy::GetId(uint32_t& id)
{
    ImplKyPrimitiveControl* implementation = Live();
    if (implementation == nullptr)
        return KyStatus::kNoObject;
    uint8_t value = 0;
    const int32_t result = implementation->GetId(value);
    id = value;
    return result;
}

int32_t KyPrimitiveControlLegacy::GetId(int32_t& id)
{
    uint32_t value = 0;
    const int32_t result = GetId(value);
    if (result == 0)
        id = static_cast<int32_t>(value);
    return result;
}

int32_t KyPrimitiveControlLegacy::SetId(uint32_t id)
{
    KyApiCall call(kSetUp, kThis, "enum tERR __cdecl KyPrimitiveControlLegacy::SetId(unsigned int)",
                   static_cast<const void*>(this));
    ImplKyPrimitiveControl* implementation = Live();
    if (implementation == nullptr)
        return KyStatus::kNoObject;
    implementation->SetId(static_cast<uint8_t>(id));
    return 0;
}

int32_t KyPrimitiveControlLegacy::SetParent(KyControlLegacy* parent)
{
    KyApiCall call(kSetUp, kThis, "enum tERR __cdecl KyPrimitiveControlLegacy::SetParent(class KyControlLegacy *)",
                   static_cast<const void*>(this));
    // Kept here alone: the implementation asks for it.
    m_parent = parent;
    return 0;
}

int32_t KyPrimitiveControlLegacy::GetParent(KyControlLegacy*& parent)
{
    KyApiCall call(kSetUp, kThis, "enum tERR __cdecl KyPrimitiveControlLegacy::GetParent(class KyControlLegacy *&)",
                   static_cast<const void*>(this));
    parent = m_parent;
    return 0;
}

int32_t KyPrimitiveControlLegacy::GetParentClientWrapper(void*& clientWrapper)
{
    KyControlLegacy* parent = nullptr;
    GetParent(parent);
    clientWrapper = parent != nullptr ? parent->GetClientWrapper() : nullptr;
    return 0;
}

void KyPrimitiveControlLegacy::GetParentMemberControlId(uint32_t& memberId)
{
    if (ImplKyPrimitiveControl* implementation = Live())
        memberId = static_cast<uint32_t>(implementation->GetParentMemberControlId());
}

bool KyPrimitiveControlLegacy::IsInitializedByProcessorModeler()
{
    ImplKyPrimitiveControl* implementation = Live();
    return implementation != nullptr && implementation->IsInitializedByProcessorModeler();
}

int32_t KyPrimitiveControlLegacy::GetPersistenceIDForAssignedControl(tString& id)
{
    id.clear();
    return 0;
}

int32_t KyPrimitiveControlLegacy::SetPersistenceID(const tString&)
{
    return 0;
}

int32_t KyPrimitiveControlLegacy::SetSimpleFriendlyName(const tString&)
{
    KyApiCall call(kSetUp, kThis,
                   "enum tERR __cdecl KyPrimitiveControlLegacy::SetSimpleFriendlyName(const class tKyString &)",
                   static_cast<const void*>(this));
    return 0;
}

int32_t KyPrimitiveControlLegacy::SetUserVisibleName(const tString&)
{
    return 0;
}

void KyPrimitiveControlLegacy::SetParentIndex(int32_t index)
{
    KyApiCall call(kSetUp, kThis, "void __cdecl KyPrimitiveControlLegacy::SetParentIndex(int)",
                   static_cast<const void*>(this));
    m_parentIndex = index;
    if (ImplKyPrimitiveControl* implementation = Live())
        implementation->SetParentIndex(static_cast<uint32_t>(index));
}

void KyPrimitiveControlLegacy::SetParentID(int32_t id)
{
    KyApiCall call(kSetUp, kThis, "void __cdecl KyPrimitiveControlLegacy::SetParentID(int)",
                   static_cast<const void*>(this));
    if (Guard() != 0)
        return;
    m_parentId = id;
    m_implementation->SetParentID(static_cast<uint32_t>(id));
}

// ---- Values and table ----

int32_t KyPrimitiveControlLegacy::LoadValueTable(const std::vector<int32_t>& values)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.LoadValueTable(values); });
}

int32_t KyPrimitiveControlLegacy::LoadValueTable(const std::vector<float>& values, int32_t decimals)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.LoadValueTable(values, decimals); });
}

int32_t KyPrimitiveControlLegacy::LoadValueAt(uint16_t index, int32_t value)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.LoadValueAt(index, value, true); });
}

int32_t KyPrimitiveControlLegacy::LoadValueAt(uint16_t index, float value, int32_t decimals)
{
    KyApiCall call(kSetUp, kThis, "enum tERR __cdecl KyPrimitiveControlLegacy::LoadValueAt(unsigned short,float,int)",
                   static_cast<const void*>(this));
    return KyApiOn(Live(), KyStatus::kNoObject,
                   [&](auto& live) { return live.LoadValueAt(index, value, decimals, true); });
}

int32_t KyPrimitiveControlLegacy::LoadValueAt(uint16_t index, const tString& text)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.LoadValueAt(index, text); });
}

int32_t KyPrimitiveControlLegacy::LoadValueAt(uint16_t index, const tString& shortText, const tString& mediumText,
                                              const tString& longText)
{
    return KyApiOn(Live(), KyStatus::kNoObject,
                   [&](auto& live) { return live.LoadValueAt(index, shortText, mediumText, longText); });
}

int32_t KyPrimitiveControlLegacy::LoadValueTableInterpolated(int32_t first, int32_t last)
{
    KyApiCall call(kSetUp, kThis, "enum tERR __cdecl KyPrimitiveControlLegacy::LoadValueTableInterpolated(int,int)",
                   static_cast<const void*>(this));
    return KyApiOn(Live(), KyStatus::kNoObject,
                   [&](auto& live) { return live.LoadValueTableInterpolated(first, last); });
}

int32_t KyPrimitiveControlLegacy::LoadValueTableInterpolated(float first, float last, int32_t decimals)
{
    return KyApiOn(Live(), KyStatus::kNoObject,
                   [&](auto& live) { return live.LoadValueTableInterpolated(first, last, decimals); });
}

int32_t KyPrimitiveControlLegacy::SetCurrentValue(int32_t value)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.SetCurrentValue(value); });
}

int32_t KyPrimitiveControlLegacy::SetCurrentValue(float value)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.SetCurrentValue(value); });
}

int32_t KyPrimitiveControlLegacy::GetCurrentValue(int32_t& value)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.GetCurrentValue(value); });
}

int32_t KyPrimitiveControlLegacy::GetCurrentValue(float& value)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.GetCurrentValue(value); });
}

int32_t KyPrimitiveControlLegacy::GetCurrentValue(tString& text, int32_t length)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.GetCurrentValue(text, length); });
}

int32_t KyPrimitiveControlLegacy::GetValueAt(uint16_t index, int32_t& value)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.GetValueAt(index, value); });
}

int32_t KyPrimitiveControlLegacy::GetValueAt(uint16_t index, float& value)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.GetValueAt(index, value); });
}

int32_t KyPrimitiveControlLegacy::GetValueAt(uint16_t index, tString& text, int32_t length)
{
    if (const int32_t refused = Guard())
        return refused;
    return m_implementation->GetValueAt(index, text, length);
}

int32_t KyPrimitiveControlLegacy::GetIndexForValue(int32_t value, uint16_t& index)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.GetIndexForValue(value, index); });
}

int32_t KyPrimitiveControlLegacy::GetIndexForValue(float value, uint16_t& index)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.GetIndexForValue(value, index); });
}

int32_t KyPrimitiveControlLegacy::GetIndexForValue(const tString& text, const tString& second, const tString& third,
                                                   uint16_t& index)
{
    // The implementation compares its last text with the long forms; here
    // the first one given counts.
    return KyApiOn(Live(), KyStatus::kNoObject,
                   [&](auto& live) { return live.GetIndexForValue(second, third, text, index); });
}

int32_t KyPrimitiveControlLegacy::SetCurrentIndex(uint16_t index, uint32_t timeStamp)
{
    KyApiCall call(kSetUp, kThis,
                   "enum tERR __cdecl KyPrimitiveControlLegacy::SetCurrentIndex(unsigned short,unsigned int)",
                   static_cast<const void*>(this));
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.SetCurrentIndex(index, timeStamp); });
}

int32_t KyPrimitiveControlLegacy::GetCurrentIndex(uint16_t& index)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.GetCurrentIndex(index); });
}

// ---- Requests from the surface side ----

int32_t KyPrimitiveControlLegacy::RequestToChangeIndex(uint16_t index)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.RequestToChangeIndex(index, true, 0); });
}

int32_t KyPrimitiveControlLegacy::RequestToChangeIndexTimeStamp(uint16_t index, uint32_t timeStamp)
{
    return KyApiOn(Live(), KyStatus::kNoObject,
                   [&](auto& live) { return live.RequestToChangeIndex(index, true, timeStamp); });
}

int32_t KyPrimitiveControlLegacy::RequestToAdjustCurrentIndexByDelta(int16_t delta)
{
    return KyApiOn(Live(), KyStatus::kNoObject,
                   [&](auto& live) { return live.RequestToAdjustCurrentIndexByDelta(delta, true); });
}

int32_t KyPrimitiveControlLegacy::RequestToChangeIntValue(int32_t value)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.RequestToChangeIntValue(value); });
}

int32_t KyPrimitiveControlLegacy::RequestToChangeFloatValue(float value)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.RequestToChangeFloatValue(value); });
}

int32_t KyPrimitiveControlLegacy::RequestToChangeStringValues(const tString& shortText, const tString& mediumText,
                                                              const tString& longText)
{
    // As GetIndexForValue: the first text is the one looked up.
    return KyApiOn(Live(), KyStatus::kNoObject,
                   [&](auto& live) { return live.RequestToChangeStringValues(mediumText, longText, shortText); });
}

// ---- Texts and algorithmic values ----

int32_t KyPrimitiveControlLegacy::ChangeText(const tString& text, uint16_t index)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.ChangeText(text, index); });
}

int32_t KyPrimitiveControlLegacy::ChangeText(const tString& shortText, const tString& mediumText,
                                             const tString& longText, uint16_t index)
{
    return KyApiOn(Live(), KyStatus::kNoObject,
                   [&](auto& live) { return live.ChangeText(shortText, mediumText, longText, index); });
}

int32_t KyPrimitiveControlLegacy::ChangeAlgorithmicValueAt(int32_t value, uint16_t index)
{
    return KyApiOn(Live(), KyStatus::kNoObject,
                   [&](auto& live) { return live.ChangeAlgorithmicValueAt(value, index); });
}

int32_t KyPrimitiveControlLegacy::ChangeAlgorithmicValueAt(float value, uint16_t index)
{
    return KyApiOn(Live(), KyStatus::kNoObject,
                   [&](auto& live) { return live.ChangeAlgorithmicValueAt(value, index); });
}

int32_t KyPrimitiveControlLegacy::ChangeAlgorithmicTextAt(const tString& text, uint16_t index)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.ChangeAlgorithmicTextAt(text, index); });
}

int32_t KyPrimitiveControlLegacy::ChangeAlgorithmicTextAt(const tString& shortText, const tString& mediumText,
                                                          const tString& longText, uint16_t index)
{
    return KyApiOn(Live(), KyStatus::kNoObject,
                   [&](auto& live) { return live.ChangeAlgorithmicTextAt(shortText, mediumText, longText, index); });
}

// ---- Alternate table, flags and freezing ----

int32_t KyPrimitiveControlLegacy::SetAlternateTable(KyPrimitiveTableLegacy* table)
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.SetAlternateTable(table); });
}

int32_t KyPrimitiveControlLegacy::DetachFromAlternateTable()
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.DetachFromAlternateTable(); });
}

bool KyPrimitiveControlLegacy::IsUsingAlternateTable()
{
    ImplKyPrimitiveControl* implementation = Live();
    return implementation != nullptr && (implementation->GetFlags() & ImplKyPrimitiveControl::kSharedTable) != 0;
}

bool KyPrimitiveControlLegacy::IsAlgorithmic()
{
    ImplKyPrimitiveControl* implementation = Live();
    return implementation != nullptr && implementation->IsAlgorithmic();
}

void KyPrimitiveControlLegacy::SetValueIsCalculatedByTable(bool on)
{
    if (ImplKyPrimitiveControl* implementation = Live())
        implementation->SetValueIsCalculatedByTable(on);
}

bool KyPrimitiveControlLegacy::IsValueIsCalculatedByTable()
{
    ImplKyPrimitiveControl* implementation = Live();
    return implementation != nullptr && implementation->IsValueIsCalculatedByTable();
}

void KyPrimitiveControlLegacy::SetAlgorithmId(int32_t id)
{
    if (ImplKyPrimitiveControl* implementation = Live())
        implementation->SetAlgorithmId(static_cast<uint8_t>(id));
}

int32_t KyPrimitiveControlLegacy::GetAlgorithmId()
{
    ImplKyPrimitiveControl* implementation = Live();
    return implementation != nullptr ? int32_t(implementation->GetAlgorithmId()) : 0;
}

void KyPrimitiveControlLegacy::MakeConfirmationCallback(bool on)
{
    if (Guard() == 0)
        m_implementation->MakeConfirmationCallback(on);
}

void KyPrimitiveControlLegacy::GetMakeConfirmationCallbackStatus(bool& on)
{
    if (ImplKyPrimitiveControl* implementation = Live())
        on = implementation->GetMakeConfirmationCallbackStatus();
}

void KyPrimitiveControlLegacy::DisableStateChangeCallbacks(bool off)
{
    if (ImplKyPrimitiveControl* implementation = Live())
        implementation->DisableStateChangeCallbacks(off);
}

int32_t KyPrimitiveControlLegacy::Freeze()
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.Freeze(); });
}

int32_t KyPrimitiveControlLegacy::Thaw()
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.Thaw(); });
}

int32_t KyPrimitiveControlLegacy::Refresh()
{
    return KyApiOn(Live(), KyStatus::kNoObject, [&](auto& live) { return live.Refresh(); });
}

// ---- Operations that stop here ----

int32_t KyPrimitiveControlLegacy::AdjustCurrentValueByDelta(int32_t)
{
    return KyStatus::kNotProvided;
}

int32_t KyPrimitiveControlLegacy::AdjustCurrentValueByDelta(float)
{
    return KyStatus::kNotProvided;
}

int32_t KyPrimitiveControlLegacy::AdjustCurrentIndexByDelta(int16_t)
{
    return KyStatus::kNotProvided;
}

int32_t KyPrimitiveControlLegacy::AssignTo(const KyPrimitiveControlLegacy*)
{
    return KyStatus::kNotProvided;
}

int32_t KyPrimitiveControlLegacy::AssignToBrowser(const void*)
{
    return KyStatus::kNotProvided;
}

int32_t KyPrimitiveControlLegacy::AssignTo(const tString& path)
{
    if (path.find(u'/') == tString::npos)
        return KyStatus::kNotFound;
    RazevLegacy* manager = RazevManagerLegacy::RetrieveLegacyInstance();
    if (manager == nullptr || RazevManagerLegacy::GetInitializationStatus() != 0)
        return KyStatus::kNotInitialized;
    // The browsers are only listed: they go again when the list does.
    std::vector<std::unique_ptr<KyNodeBrowserLegacy>> nodes;
    if (const int32_t status = manager->GetRegisteredNodes(nodes); status != 0)
        return status;
    return KyStatus::kNotFound;
}

int32_t KyPrimitiveControlLegacy::KyPrimitiveControlCommand(uint32_t command, uint32_t first, uint32_t second,
                                                            const uint32_t* third, const void* block, void*)
{
    ImplKyPrimitiveControl* implementation = Live();
    if (implementation == nullptr)
        return command >= kCommandSetFlag && command <= kCommandSend23 ? KyStatus::kNoObject : 0;
    ImplKyPrimitiveControl& primitive = *implementation;
    using namespace KyPrimitiveMessage;
    DOF_RAZEV_Types::ControlSendDataW_WN message;
    switch (command) {
        case kCommandSetFlag:
            primitive.SetCommandFlag();
            return 0;
        case kCommandRequestIndex:
            return primitive.RequestIndexByCommand(static_cast<uint16_t>(first));
        case kCommandDirectRequest:
            return primitive.RequestToChangeIndex(static_cast<uint16_t>(first), false, 0);
        case kCommandSend16:
            message.ints[kWordValue] = static_cast<int32_t>(first);
            message.ints[kWordFlag] = static_cast<int32_t>(second);
            message.ints[kWordThird] = third != nullptr ? static_cast<int32_t>(*third) : 0;
            return primitive.SendCommandRecord(message, kCommandRequest);
        case kCommandSend18:
            message.ints[kWordIndex] = static_cast<int32_t>(first);
            message.ints[kWordFlag] = static_cast<int32_t>(second);
            return primitive.SendCommandRecord(message, kDataRequest);
        case kCommandSend23: {
            // The word comes from the caller's block; without one nothing
            // can be sent.
            if (block == nullptr)
                return 0;
            int32_t word = 0;
            std::memcpy(&word, static_cast<const uint8_t*>(block) + kCommandBlockWordOffset, sizeof(word));
            message.ints[kWordValue] = static_cast<int32_t>(first);
            message.ints[kWordFlag] = static_cast<int32_t>(second);
            message.ints[kWordThird] = word;
            return primitive.SendCommandRecord(message, kNotification);
        }
        default:
            return 0;
    }
}
