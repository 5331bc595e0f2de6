// Building and reading the records of node messages.
#include "protocol/nodes/KyNodeMessages.h"

using DOF_RAZEV_Types::BackdoorSendData;

namespace {

// The arguments land in values[1] to values[3] behind a leading 0, which is why the reader below
// starts at index 1.
BackdoorSendData ThreeValues(int32_t first, int32_t second, int32_t third)
{
    BackdoorSendData message;
    message.values = {0, first, second, third};
    return message;
}

}  // namespace

BackdoorSendData MakeBankingOffsetMessage(int32_t a, int32_t b)
{
    return ThreeValues(a, b, 0);
}

BackdoorSendData MakeNodeEventMessage(int32_t event, int32_t a, int32_t b)
{
    return ThreeValues(event, a, b);
}

BackdoorSendData MakeTestEventMessage(const std::array<int32_t, 3>& values)
{
    return ThreeValues(values[0], values[1], values[2]);
}

// Both the number and the text forms of key and value are sent, whatever the two flags say, so
// each list has its key at index 0 and its value at index 1.
BackdoorSendData MakeAttributeChangeMessage(const AttributeChangeData& change)
{
    BackdoorSendData message =
        ThreeValues(static_cast<int32_t>(change.changeKind), change.keyIsString, change.valueIsString);
    message.texts = {change.keyText, change.valueText};
    message.integers = {static_cast<int32_t>(change.intKey), change.intValue};
    return message;
}

bool ReadAttributeChangeMessage(const BackdoorSendData& message, AttributeChangeData& change)
{
    // A record too short for both entries is refused before change is touched; extra entries are
    // ignored.
    if (message.texts.size() < 2 || message.integers.size() < 2)
        return false;
    change = AttributeChangeData{};
    change.changeKind = static_cast<uint32_t>(message.values[1]);
    // The record carries neither objectType nor notify, so both are set to 1 here whatever the
    // sender had.
    change.objectType = 1;
    change.keyIsString = message.values[2];
    change.valueIsString = message.values[3];
    change.keyText = message.texts[0];
    change.intKey = static_cast<uint32_t>(message.integers[0]);
    change.valueText = message.texts[1];
    change.intValue = message.integers[1];
    change.notify = 1;
    return true;
}
