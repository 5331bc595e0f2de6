/*
 * Puts a thin client object in front of an implementation that a derived kind hands in through
 * Adopt. Calls that need the implementation answer kNoImplementation until it is there, while the
 * parent's index and id are also kept in this object. Numeric commands take one of two paths: a
 * direct call on the implementation, or a message record filled word by word and sent with a
 * record kind. Teardown runs in a fixed order, with the implementation destroyed last in the
 * destructor body.
 */
#include "protocol/api/KyPrimitiveControlLegacy.h"

KyPrimitiveControlLegacy::KyPrimitiveControlLegacy() : KyCommonLegacy(kObjectType) {}

KyPrimitiveControlLegacy::~KyPrimitiveControlLegacy()
{
    // Memberships go while the implementation (and its store) still stands.
    UndoMemberships();
    // So does its batching: a received value being applied to it on another
    // thread returns before any part of it is taken down.
    if (m_implementation != nullptr)
        m_implementation->ForgetSurfaceBatching();
    // m_implementation is declared before the other private members, so without this reset it
    // would be destroyed after them; here it goes while this object and its base are still whole.
    m_implementation.reset();
}

// The implementation must not be null, because its store is read straight away. Binding comes
// after the move since the base is given the address of a store reached through m_implementation.
void KyPrimitiveControlLegacy::Adopt(std::unique_ptr<ImplKyPrimitiveControl> implementation)
{
    m_implementation = std::move(implementation);
    BindAttributeStore(&m_implementation->Attributes());
}

int32_t KyPrimitiveControlLegacy::Initialize(int32_t type, uint16_t size)
{
    if (m_implementation == nullptr)
        return kNoImplementation;
    return m_implementation->Initialize(type, size);
}

int32_t KyPrimitiveControlLegacy::GetType(tPRM& type)
{
    if (m_implementation == nullptr)
        return kNoImplementation;
    return m_implementation->GetType(type);
}

int32_t KyPrimitiveControlLegacy::GetId(uint32_t& id)
{
    // Cleared first, so the caller reads 0 and not an old value when there is no implementation.
    id = 0;
    if (m_implementation == nullptr)
        return kNoImplementation;
    uint8_t value = 0;
    const int32_t result = m_implementation->GetId(value);
    // Written whatever the result, so a failed read that leaves the byte alone also yields 0.
    id = value;
    return result;
}

int32_t KyPrimitiveControlLegacy::SetId(uint32_t id)
{
    if (m_implementation == nullptr)
        return kNoImplementation;
    // Only the low byte is kept: 258 (0x102) arrives as 2. The 0 returned below says just that an
    // implementation was there to take it.
    m_implementation->SetId(static_cast<uint8_t>(id));
    return 0;
}

int32_t KyPrimitiveControlLegacy::SetCurrentIndex(uint16_t index, uint32_t)
{
    if (m_implementation == nullptr)
        return kNoImplementation;
    // The implementation gets 0 as its second argument, whatever the caller passed.
    return m_implementation->SetCurrentIndex(index, 0);
}

void KyPrimitiveControlLegacy::SetParentIndex(int32_t index)
{
    // Stored before the check, so GetParentIndex answers even without an implementation. The
    // implementation gets the value as unsigned: -1 stays -1 here but arrives there as 0xFFFFFFFF.
    m_parentIndex = index;
    if (m_implementation != nullptr)
        m_implementation->SetParentIndex(static_cast<uint32_t>(index));
}

void KyPrimitiveControlLegacy::SetParentID(int32_t id)
{
    m_parentId = id;
    if (m_implementation != nullptr)
        m_implementation->SetParentID(static_cast<uint32_t>(id));
}

int32_t KyPrimitiveControlLegacy::KyPrimitiveControlCommand(int32_t command, int32_t first, int32_t second,
                                                            int32_t& inOut, void*, void*)
{
    // Checked before the command is looked at, so without an implementation even an unknown
    // command gives kNoImplementation.
    if (m_implementation == nullptr)
        return kNoImplementation;
    ImplKyPrimitiveControl& primitive = *m_implementation;
    using namespace KyPrimitiveMessage;
    DOF_RAZEV_Types::ControlSendDataW_WN message;
    switch (command) {
        case kCommandSetFlag:
            primitive.SetCommandFlag();
            return 0;
        case kCommandRequestIndex:
            // The index is cut to 16 bits: 65537 requests index 1.
            return primitive.RequestIndexByCommand(static_cast<uint16_t>(first));
        case kCommandDirectRequest:
            return primitive.RequestToChangeIndex(static_cast<uint16_t>(first), false, 0);
        // Both commands fill the same three words and differ only in the record kind they are sent
        // with. With first 7, second 1 and inOut 9, the value word holds 7, the flag word 1 and
        // the third word 9; inOut is read and not written back.
        case kCommandSend16:
        case kCommandSend23:
            message.ints[kWordValue] = first;
            message.ints[kWordFlag] = second;
            message.ints[kWordThird] = inOut;
            return primitive.SendCommandRecord(message, command == kCommandSend16 ? kCommandRequest : kNotification);
        case kCommandSend18:
            // Here first goes into the index word, not the value word, and inOut is ignored.
            message.ints[kWordIndex] = first;
            message.ints[kWordFlag] = second;
            return primitive.SendCommandRecord(message, kDataRequest);
        default:
            return kUnknownCommand;
    }
}
