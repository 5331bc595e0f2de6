#include "client/KyCallbackArgForms.h"

#include <cstring>

#include "platform/KyStringBuffer.h"

namespace {

static_assert(sizeof(tKyCallbackArg) == 96);

constexpr size_t Slot(size_t index)
{
    return 8 * index;
}

template <class T>
T Get(const tKyCallbackArg& record, size_t offset)
{
    T value{};
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&record) + offset, sizeof(T));
    return value;
}

template <class T>
void Put(tKyCallbackArg& record, size_t offset, T value)
{
    std::memcpy(reinterpret_cast<unsigned char*>(&record) + offset, &value, sizeof(T));
}

KyStringBufferHeader* HeaderAt(const tKyCallbackArg& record, size_t offset)
{
    return reinterpret_cast<KyStringBufferHeader*>(static_cast<uintptr_t>(Get<uint64_t>(record, offset)));
}

// The text of the library's header through a view that frees nothing; empty
// when there is no header or it is not a text record.
std::u16string TextAt(const tKyCallbackArg& record, size_t offset)
{
    KyStringBufferHeader* header = HeaderAt(record, offset);
    if (header == nullptr || header->tag != kKyStringBufferTag)
        return {};
    KyStringBuffer view;
    KyStringBufferAttach(&view, header, kKyBufferShare);
    return KyStringBufferWString(&view);
}

// The data of one visibility array when it holds at least bytes; null else.
const unsigned char* ArrayAt(const tKyCallbackArg& record, size_t offset, uint64_t bytes)
{
    const KyStringBufferHeader* header = HeaderAt(record, offset);
    if (header == nullptr || header->tag != kKyStringBufferTag || header->data == nullptr || header->size < bytes)
        return nullptr;
    return static_cast<const unsigned char*>(header->data);
}

template <class T>
T Element(const unsigned char* array, size_t index)
{
    T value{};
    std::memcpy(&value, array + index * sizeof(T), sizeof(T));
    return value;
}

constexpr size_t kLegCount = 10;

bool ReadVisibility(const tKyCallbackArg& record, KyControlInfoList& list)
{
    const int32_t count = Get<int32_t>(record, Slot(1));
    if (count < 0)
        return false;
    const auto n = static_cast<uint64_t>(count);
    if (n == 0) {
        list.clear();
        return true;
    }
    const unsigned char* controls = ArrayAt(record, Slot(2), 8 * n);
    const unsigned char* ones = ArrayAt(record, Slot(3), 4 * n);
    const unsigned char* visibilities = ArrayAt(record, Slot(4), 4 * n);
    const unsigned char* clientValues = ArrayAt(record, Slot(5), 4 * n);
    const unsigned char* clientValues64 = ArrayAt(record, Slot(6), 8 * n);
    const unsigned char* formats = ArrayAt(record, Slot(7), 4 * n);
    const unsigned char* legs = ArrayAt(record, Slot(8), kLegCount * n);
    if (!controls || !ones || !visibilities || !clientValues || !clientValues64 || !formats || !legs)
        return false;
    list.resize(n);
    for (size_t i = 0; i < n; ++i) {
        tOneKyControlInfo& entry = list[i];
        entry.control = Element<uint64_t>(controls, i);
        entry.one = Element<int32_t>(ones, i);
        entry.visibility = Element<int32_t>(visibilities, i);
        entry.format = Element<int32_t>(formats, i);
        for (size_t b = 0; b < kLegCount; ++b)
            entry.legs[b] = legs[i * kLegCount + b];
        entry.clientValue = Element<int32_t>(clientValues, i);
        entry.clientValue64 = Element<uint64_t>(clientValues64, i);
    }
    return true;
}

// A new heap header holding text, made with this module's functions; null
// when it cannot be made.
KyStringBufferHeader* NewHeapText(const std::u16string& text)
{
    KyStringBuffer buffer;
    if (!KyStringFromWStringAlloc(&buffer, text, true))
        return nullptr;
    return buffer.owner;
}

}  // namespace

void* KyCallbackArgForm::HandlerArgument()
{
    if (std::holds_alternative<std::monostate>(data))
        return nullptr;
    if (auto* raw = std::get_if<Raw>(&data))
        return reinterpret_cast<void*>(static_cast<uintptr_t>(raw->value));
    return std::visit(
        [](auto& value) -> void* {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, KyIntValuesForm>)
                return value.values.data();
            else
                return &value;
        },
        data);
}

bool ReadCallbackArg(const tKyCallbackArg& record, KyCallbackArgForm& form)
{
    form.kind = static_cast<int32_t>(static_cast<uint64_t>(record.kind) & 0xFFFFFFFFU);
    switch (form.kind) {
        case 0:
            form.data = std::monostate{};
            break;
        case 7:
            form.data = TextAt(record, Slot(1));
            break;
        case 8: {
            KyAttributeChangeForm change;
            change.event = Get<int32_t>(record, Slot(1));
            change.secondWord = Get<int32_t>(record, Slot(2));
            change.object = reinterpret_cast<void*>(static_cast<uintptr_t>(Get<uint64_t>(record, Slot(3))));
            change.keyIsText = Get<int32_t>(record, Slot(4));
            change.valueIsText = Get<int32_t>(record, Slot(5));
            change.keyText = TextAt(record, Slot(6));
            change.key = Get<int32_t>(record, Slot(7));
            change.valueText = TextAt(record, Slot(8));
            change.value = Get<int32_t>(record, Slot(9));
            change.lastWord = Get<int32_t>(record, Slot(10));
            form.data = std::move(change);
            break;
        }
        case 9: {
            KyAlgorithmicValueForm value;
            for (size_t i = 0; i < value.values.size(); ++i)
                value.values[i] = Get<int32_t>(record, Slot(1 + i));
            for (size_t i = 0; i < value.texts.size(); ++i)
                value.texts[i] = TextAt(record, Slot(5 + i));
            value.first16 = Get<uint16_t>(record, Slot(8));
            value.second16 = Get<uint16_t>(record, Slot(9));
            value.byte = Get<uint8_t>(record, Slot(10));
            value.last = Get<int32_t>(record, Slot(11));
            form.data = std::move(value);
            break;
        }
        case 10:
        case 11:
        case 12:
        case 13:
        case 14: {
            static constexpr size_t kCounts[] = {2, 3, 6, 4, 2};
            KyIntValuesForm ints;
            ints.count = kCounts[form.kind - 10];
            for (size_t i = 0; i < ints.count; ++i)
                ints.values[i] = Get<int32_t>(record, Slot(1 + i));
            form.data = ints;
            break;
        }
        case 15:
            form.data = KyDataTransferForm{Get<int32_t>(record, Slot(1)), Get<int32_t>(record, Slot(2)),
                                           Get<uint64_t>(record, Slot(3))};
            break;
        case 16: {
            KyTwoTextsForm texts;
            std::memcpy(texts.bytes.data(), reinterpret_cast<const unsigned char*>(&record) + Slot(1),
                        texts.bytes.size());
            form.data = texts;
            break;
        }
        case 17: {
            KyTextsAndNumbersForm texts;
            texts.first = TextAt(record, Slot(1));
            texts.second = TextAt(record, Slot(2));
            for (size_t i = 0; i < texts.numbers.size(); ++i)
                texts.numbers[i] = Get<int32_t>(record, Slot(3 + i));
            for (size_t i = 0; i < texts.more.size(); ++i)
                texts.more[i] = Get<int32_t>(record, Slot(6 + i));
            form.data = std::move(texts);
            break;
        }
        case 18: {
            KyControlInfoList list;
            if (!ReadVisibility(record, list)) {
                form.kind = 0;
                form.data = std::monostate{};
                return false;
            }
            form.data = std::move(list);
            break;
        }
        default:
            form.data = KyCallbackArgForm::Raw{Get<uint64_t>(record, Slot(1))};
            break;
    }
    return true;
}

bool WriteBackCallbackArg(const KyCallbackArgForm& form, tKyCallbackArg& record)
{
    if (static_cast<int32_t>(static_cast<uint64_t>(record.kind) & 0xFFFFFFFFU) != form.kind)
        return true;
    if (const auto* ints = std::get_if<KyIntValuesForm>(&form.data); ints != nullptr && form.kind == 14) {
        Put<int32_t>(record, Slot(1), ints->values[0]);
        Put<int32_t>(record, Slot(2), ints->values[1]);
        return true;
    }
    if (const auto* transfer = std::get_if<KyDataTransferForm>(&form.data); transfer != nullptr) {
        Put<int32_t>(record, Slot(1), transfer->first);
        Put<int32_t>(record, Slot(2), transfer->second);
        Put<uint64_t>(record, Slot(3), transfer->value);
        return true;
    }
    const auto* value = std::get_if<KyAlgorithmicValueForm>(&form.data);
    if (value == nullptr)
        return true;
    for (size_t i = 0; i < value->values.size(); ++i)
        Put<int32_t>(record, Slot(1 + i), value->values[i]);
    Put<uint16_t>(record, Slot(8), value->first16);
    Put<uint16_t>(record, Slot(9), value->second16);
    Put<uint8_t>(record, Slot(10), value->byte);
    Put<int32_t>(record, Slot(11), value->last);
    bool made = true;
    for (size_t i = 0; i < value->texts.size(); ++i) {
        KyStringBufferHeader* header = NewHeapText(value->texts[i]);
        if (header == nullptr) {
            made = false;
            continue;
        }
        Put<uint64_t>(record, Slot(5 + i), static_cast<uint64_t>(reinterpret_cast<uintptr_t>(header)));
    }
    return made;
}
