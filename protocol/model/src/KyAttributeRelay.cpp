/*
 * Packs one attribute change into a control record of words and texts, unpacks it again, and
 * writes it into an attribute store. Encode and Decode share the position constants, so both ends
 * must agree on them. Apply also answers whether the change is to be raised, which for integer
 * visibility changes depends on a count kept with the store.
 */
#include "protocol/model/KyAttributeRelay.h"

#include <string>

#include "platform/QLSLog.h"
#include "protocol/core/KyAttributes.h"

using DOF_RAZEV_Types::ControlSendDataW_WN;

namespace {

// Positions of the change in the record's words and texts.
constexpr size_t kReceiverWord = 0;
constexpr size_t kSenderWord = 3;
constexpr size_t kKindWord = 7;
constexpr size_t kKeyIsTextWord = 8;
constexpr size_t kValueIsTextWord = 9;
constexpr size_t kNotifyWord = 10;
constexpr size_t kKeyWord = 11;
constexpr size_t kValueWord = 12;
constexpr size_t kKeyText = 0;
constexpr size_t kValueText = 1;

constexpr int16_t kMostVisible = 32767;
constexpr uint8_t kAttributeEventCategory = 25;

// Counts one relayed visibility change; true when it crossed.
bool CountVisibility(int16_t& count, int32_t value)
{
    // From 0, the values 1, 1, 0, 0 give counts 1, 2, 1, 0 and answers true, false, false, true:
    // only the first show and the last hide cross. One more 0 leaves the count at 0 and answers
    // false.
    const int16_t before = count;
    // Computed in 32 bits, so that a step past 32767 is seen by the range test instead of wrapping
    // first.
    int32_t after = before + (value != 0 ? 1 : -1);
    if (after < 0 || after > kMostVisible)
        after = 0;
    count = static_cast<int16_t>(after);
    return value != 0 ? before == 0 : before == 1;
}

}  // namespace

namespace KyAttributeRelay {

ControlSendDataW_WN Encode(const AttributeChangeData& change, int32_t receiver, int32_t sender)
{
    ControlSendDataW_WN data;
    data.ints[kReceiverWord] = receiver;
    data.ints[kSenderWord] = sender;
    data.ints[kKindWord] = static_cast<int32_t>(change.changeKind);
    data.ints[kKeyIsTextWord] = change.keyIsString;
    data.ints[kValueIsTextWord] = change.valueIsString;
    data.ints[kNotifyWord] = static_cast<int32_t>(change.notify);
    data.ints[kKeyWord] = static_cast<int32_t>(change.intKey);
    data.ints[kValueWord] = change.intValue;
    data.texts[kKeyText] = change.keyText;
    data.texts[kValueText] = change.valueText;
    return data;
}

AttributeChangeData Decode(const ControlSendDataW_WN& data)
{
    AttributeChangeData change;
    change.changeKind = static_cast<uint32_t>(data.ints[kKindWord]);
    // The sender's word becomes objectType. Encode does not send the change's own objectType, so a
    // change encoded with sender 7 decodes with objectType 7.
    change.objectType = data.ints[kSenderWord];
    change.keyIsString = data.ints[kKeyIsTextWord];
    change.valueIsString = data.ints[kValueIsTextWord];
    change.notify = static_cast<uint32_t>(data.ints[kNotifyWord]);
    change.intKey = static_cast<uint32_t>(data.ints[kKeyWord]);
    change.intValue = data.ints[kValueWord];
    change.keyText = data.texts[kKeyText];
    change.valueText = data.texts[kValueText];
    return change;
}

bool Apply(KyAttributes& store, const AttributeChangeData& change, KyLock& countLock)
{
    bool raise = true;
    if (change.keyIsString == 0 && change.valueIsString == 0 && change.intKey == kATR_SurfaceControlIsVisible) {
        // The lock covers just the count's read and write, and is let go before the store is
        // changed.
        KyScopedLock hold(countLock);
        raise = CountVisibility(store.VisibilityCount(), change.intValue);
    }
    const auto key = static_cast<int32_t>(change.intKey);
    if (change.keyIsString != 0) {
        if (change.valueIsString != 0)
            store.SetAttribute(change.keyText, change.valueText, 0u);
        else
            store.SetAttribute(change.keyText, change.intValue, 0u);
    } else if (change.valueIsString != 0) {
        store.SetAttribute(key, change.valueText, 0u);
    } else {
        store.SetAttribute(key, change.intValue, 0u);
    }
    // The value has been stored either way; false tells the caller that the visibility count did
    // not cross.
    return raise;
}

void LogRaised(const char* callback, const char* kind, const AttributeChangeData& change, uint32_t object)
{
    // callback and kind become part of the format itself, so neither may hold a percent sign.
    const std::string format = std::string(callback) + "( %s, ... ) impl " + kind + ": 0x%x \"%S\" \"%S\" (%d) (%d)";
    QLS::Log(QLS::kTags<0, kAttributeEventCategory>, format.c_str(), AttributeEventName(change.changeKind), object,
             change.keyText, change.valueText, change.intKey, change.intValue);
}

}  // namespace KyAttributeRelay
