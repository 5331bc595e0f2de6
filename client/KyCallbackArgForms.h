// The client forms of the protocol library's callback argument records: plain
// structures with wide strings and lists that a handler reads, made from a
// tKyCallbackArg (ReadCallbackArg) and, for the kinds a client answers (9,
// 14, 15), written back into the record after the handler returns.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "protocol/api/public/Razev2Types.h"

// Kind 8: an attribute change.
struct KyAttributeChangeForm {
    int32_t event = 0;
    int32_t secondWord = 0;
    void* object = nullptr;  // the client wrapper of the object; null when none
    int32_t keyIsText = 0;
    int32_t valueIsText = 0;
    std::u16string keyText;
    int32_t key = 0;
    std::u16string valueText;
    int32_t value = 0;
    int32_t lastWord = 0;
};

// Kind 9: an algorithmic value request, answered in place.
struct KyAlgorithmicValueForm {
    std::array<int32_t, 4> values{};
    std::array<std::u16string, 3> texts;
    uint16_t first16 = 0;
    uint16_t second16 = 0;
    uint8_t byte = 0;
    int32_t last = 0;
};

// Kinds 10 to 14: two, three, six, four or two (answered) int32 values,
// the first count of values in force.
struct KyIntValuesForm {
    std::array<int32_t, 6> values{};
    size_t count = 0;
};

// Kind 15: two int32 values and a 64-bit value, answered in place.
struct KyDataTransferForm {
    int32_t first = 0;
    int32_t second = 0;
    uint64_t value = 0;
};

// Kind 16: the 16 bytes of the record as they are (two text pointers).
struct KyTwoTextsForm {
    std::array<unsigned char, 16> bytes{};
};

// Kind 17: two texts and seven int32 values.
struct KyTextsAndNumbersForm {
    std::u16string first;
    std::u16string second;
    std::array<int32_t, 3> numbers{};
    std::array<int32_t, 4> more{};
};

// Kind 18: one entry of a visibility list.
struct tOneKyControlInfo {
    uint64_t control = 0;
    int32_t one = 0;
    int32_t visibility = 0;
    int32_t format = 0;
    std::array<int32_t, 10> legs{};
    int32_t clientValue = 0;
    uint64_t clientValue64 = 0;
};
using KyControlInfoList = std::vector<tOneKyControlInfo>;

// The client form of one record: its kind and the data of that kind. A kind
// without a form carries the record's 8-byte value at offset 8 (Raw).
struct KyCallbackArgForm {
    struct Raw {
        uint64_t value = 0;
    };
    int64_t kind = 0;
    std::variant<std::monostate, Raw, std::u16string, KyAttributeChangeForm, KyAlgorithmicValueForm, KyIntValuesForm,
                 KyDataTransferForm, KyTwoTextsForm, KyTextsAndNumbersForm, KyControlInfoList>
        data;

    // What the handler receives: null for kind 0, the raw value for a kind
    // without a form, else the address of the form's data.
    void* HandlerArgument();
};

// Fills form from the record; false (form of kind 0, no data) for a
// visibility record whose count or arrays do not hold together.
bool ReadCallbackArg(const tKyCallbackArg& record, KyCallbackArgForm& form);

// Writes kinds 9, 14 and 15 back into the record; nothing for any other
// kind, or when the form's kind is not the record's. Kind 9 texts go in as
// new heap headers with this module's functions, which the library takes
// over; false when one of them could not be made (its slot left as it was).
bool WriteBackCallbackArg(const KyCallbackArgForm& form, tKyCallbackArg& record);
