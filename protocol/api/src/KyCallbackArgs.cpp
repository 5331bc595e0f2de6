#include "protocol/api/KyCallbackArgs.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

#include "protocol/api/KyCommonLegacy.h"
#include "protocol/core/KyAttributeOwner.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/nodes/KyNodeClient.h"
#include "protocol/nodes/KyVisibilityRecord.h"

namespace {

static_assert(sizeof(tKyCallbackArg) == 96);

// The visibility entry is read by byte offsets: the layout is fixed.
static_assert(sizeof(KyVisibilityRecord) == 72);
static_assert(offsetof(KyVisibilityRecord, control) == 0 && offsetof(KyVisibilityRecord, one) == 8 &&
              offsetof(KyVisibilityRecord, visibility) == 12 && offsetof(KyVisibilityRecord, format) == 16 &&
              offsetof(KyVisibilityRecord, legs) == 20 && offsetof(KyVisibilityRecord, clientValue) == 60 &&
              offsetof(KyVisibilityRecord, clientValue64) == 64);

constexpr size_t kVisibilityEntrySize = 72;
constexpr size_t kVisibilityLegBytes = 10;
constexpr size_t kVisibilityLegOffsets[kVisibilityLegBytes] = {20, 24, 28, 32, 36, 40, 44, 48, 52, 56};

// Offset of a slot in the record.
constexpr size_t Slot(size_t index)
{
    return 8 * index;
}

template <class T>
void Put(tKyCallbackArg& arg, size_t offset, T value)
{
    static_assert(sizeof(T) <= 8);
    std::memcpy(reinterpret_cast<unsigned char*>(&arg) + offset, &value, sizeof(T));
}

template <class T>
T Get(const tKyCallbackArg& arg, size_t offset)
{
    T value{};
    std::memcpy(&value, reinterpret_cast<const unsigned char*>(&arg) + offset, sizeof(T));
    return value;
}

void PutPointer(tKyCallbackArg& arg, size_t offset, const void* pointer)
{
    Put<uint64_t>(arg, offset, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer)));
}

void Clear(tKyCallbackArg& arg, int64_t kind)
{
    std::memset(&arg, 0, sizeof arg);
    arg.kind = kind;
}

void* ClientWrapperOf(const KyCommonLegacy* object)
{
    return object != nullptr ? object->GetClientWrapper() : nullptr;
}

// Gathers one field of every visibility entry, width bytes from offset.
void Gather(std::vector<unsigned char>& out, const std::vector<KyVisibilityRecord>& entries, size_t offset,
            size_t width)
{
    out.resize(entries.size() * width);
    for (size_t i = 0; i < entries.size(); ++i)
        std::memcpy(out.data() + i * width, reinterpret_cast<const unsigned char*>(&entries[i]) + offset, width);
}

}  // namespace

size_t KyCallbackArgIntCount(int64_t kind)
{
    switch (kind) {
        case kKyArgTwoInts:
        case kKyArgTwoIntsAnswered:
            return 2;
        case kKyArgThreeInts:
            return 3;
        case kKyArgSixInts:
            return 6;
        case kKyArgFourInts:
            return 4;
        default:
            return 0;
    }
}

void KyCallbackArgBuilder::TemporaryDeleter::operator()(KyStringBuffer* buffer) const
{
    KyStringBufferRelease(buffer);
    delete buffer;
}

KyCallbackArgBuilder::~KyCallbackArgBuilder() = default;

KyStringBuffer* KyCallbackArgBuilder::NewTemporary()
{
    temporaries_.push_back(Temporary(new KyStringBuffer));
    KyStringBuffer* buffer = temporaries_.back().get();
    KyStringBufferInit(buffer);
    return buffer;
}

KyStringBuffer* KyCallbackArgBuilder::NewText(const tString& text)
{
    KyStringBuffer* buffer = NewTemporary();
    KyStringFromWString(buffer, text);
    return buffer;
}

KyStringBuffer* KyCallbackArgBuilder::NewArray(const void* bytes, size_t size)
{
    KyStringBuffer* buffer = NewTemporary();
    KyStringBufferAssignBytes(buffer, size, bytes);
    return buffer;
}

bool KyCallbackArgBuilder::IsOwnTemporary(const void* header) const
{
    return std::any_of(temporaries_.begin(), temporaries_.end(),
                       [header](const Temporary& t) { return static_cast<const void*>(t.get()) == header; });
}

void KyCallbackArgBuilder::None(tKyCallbackArg& arg)
{
    Clear(arg, kKyArgNone);
}

void KyCallbackArgBuilder::IntReference(tKyCallbackArg& arg, int32_t* value)
{
    Clear(arg, kKyArgIntReference);
    PutPointer(arg, Slot(1), value);
}

void KyCallbackArgBuilder::Raw(tKyCallbackArg& arg, int64_t kind, const void* pointer)
{
    Clear(arg, kind);
    PutPointer(arg, Slot(1), pointer);
}

void KyCallbackArgBuilder::Text(tKyCallbackArg& arg, const tString& text)
{
    Clear(arg, kKyArgText);
    PutPointer(arg, Slot(1), NewText(text));
}

void KyCallbackArgBuilder::AttributeChange(tKyCallbackArg& arg, const AttributeChangeData& change,
                                           const KyCommonLegacy* object)
{
    Clear(arg, kKyArgAttributeChange);
    Put<uint32_t>(arg, Slot(1), change.changeKind);
    Put<int32_t>(arg, Slot(2), change.objectType);
    PutPointer(arg, Slot(3), ClientWrapperOf(object));
    Put<int32_t>(arg, Slot(4), change.keyIsString);
    Put<int32_t>(arg, Slot(5), change.valueIsString);
    PutPointer(arg, Slot(6), NewText(change.keyText));
    Put<uint32_t>(arg, Slot(7), change.intKey);
    PutPointer(arg, Slot(8), NewText(change.valueText));
    Put<int32_t>(arg, Slot(9), change.intValue);
    Put<uint32_t>(arg, Slot(10), change.notify);
}

// Kind 9 from the request: value type, integer value, the float's bits and
// the time stamp; the short, medium and long texts; the index; a second
// 16-bit value the request does not use (0); the algorithm id; and the
// answered flag, which a client sets when it fills the request.
void KyCallbackArgBuilder::Algorithmic(tKyCallbackArg& arg, const KyAlgorithmicRequest& request)
{
    Clear(arg, kKyArgAlgorithmic);
    Put<int32_t>(arg, Slot(1), request.valueType);
    Put<int32_t>(arg, Slot(2), request.intValue);
    Put<float>(arg, Slot(3), request.floatValue);
    Put<uint32_t>(arg, Slot(4), request.timeStamp);
    PutPointer(arg, Slot(5), NewText(request.shortText));
    PutPointer(arg, Slot(6), NewText(request.mediumText));
    PutPointer(arg, Slot(7), NewText(request.longText));
    Put<uint16_t>(arg, Slot(8), request.index);
    Put<uint16_t>(arg, Slot(9), 0);
    Put<uint8_t>(arg, Slot(10), request.algorithmId);
    Put<int32_t>(arg, Slot(11), request.answered ? 1 : 0);
}

bool KyCallbackArgBuilder::Ints(tKyCallbackArg& arg, int64_t kind, std::span<const int32_t> values)
{
    const size_t count = KyCallbackArgIntCount(kind);
    if (count == 0 || values.size() != count) {
        Clear(arg, kKyArgNone);
        return false;
    }
    Clear(arg, kind);
    for (size_t i = 0; i < count; ++i)
        Put<int32_t>(arg, Slot(1 + i), values[i]);
    return true;
}

void KyCallbackArgBuilder::DataTransfer(tKyCallbackArg& arg, const KyNodeDataBlock& block)
{
    Clear(arg, kKyArgDataTransfer);
    Put<int32_t>(arg, Slot(1), block.code);
    Put<int32_t>(arg, Slot(2), block.size);
    PutPointer(arg, Slot(3), block.bytes);
}

void KyCallbackArgBuilder::NarrowTexts(tKyCallbackArg& arg, const KyNodeNarrowTexts& texts)
{
    Clear(arg, kKyArgNarrowTexts);
    PutPointer(arg, Slot(1), texts.first);
    PutPointer(arg, Slot(2), texts.second);
}

void KyCallbackArgBuilder::TextsAndNumbers(tKyCallbackArg& arg, const KyKnobMapEventRecord& record)
{
    Clear(arg, kKyArgTextsAndNumbers);
    PutPointer(arg, Slot(1), NewText(record.firstKey));
    PutPointer(arg, Slot(2), NewText(record.secondKey));
    for (size_t i = 0; i < record.values.size(); ++i)
        Put<int32_t>(arg, Slot(3 + i), record.values[i]);
}

// Seven arrays of n elements: the 8-byte values at entry offset 0, the
// int32 at 8, 12 and 60, the 8-byte values at 64, the int32 at 16, and ten
// bytes per entry, one from each of the offsets 20 to 56.
void KyCallbackArgBuilder::VisibilityLists(tKyCallbackArg& arg, const std::vector<KyVisibilityRecord>& entries)
{
    Clear(arg, kKyArgVisibilityLists);
    // The count travels as an int32; a list that does not fit goes empty.
    const bool fits = entries.size() <= static_cast<size_t>(INT32_MAX);
    static const std::vector<KyVisibilityRecord> kNone;
    const std::vector<KyVisibilityRecord>& list = fits ? entries : kNone;
    Put<int32_t>(arg, Slot(1), static_cast<int32_t>(list.size()));

    struct Field {
        size_t offset;
        size_t width;
    };
    static constexpr Field kFields[] = {{0, 8}, {8, 4}, {12, 4}, {60, 4}, {64, 8}, {16, 4}};
    std::vector<unsigned char> bytes;
    size_t slot = 2;
    for (const Field& field : kFields) {
        Gather(bytes, list, field.offset, field.width);
        PutPointer(arg, Slot(slot++), NewArray(bytes.data(), bytes.size()));
    }
    bytes.assign(list.size() * kVisibilityLegBytes, 0);
    for (size_t i = 0; i < list.size(); ++i) {
        const auto* entry = reinterpret_cast<const unsigned char*>(&list[i]);
        for (size_t b = 0; b < kVisibilityLegBytes; ++b)
            bytes[i * kVisibilityLegBytes + b] = entry[kVisibilityLegOffsets[b]];
    }
    PutPointer(arg, Slot(slot), NewArray(bytes.data(), bytes.size()));
    static_assert(kVisibilityLegOffsets[kVisibilityLegBytes - 1] < kVisibilityEntrySize);
}

void KyCallbackArgBuilder::FromNodePayload(tKyCallbackArg& arg, const KyNodeEventPayload& payload,
                                           const KyCommonLegacy* object)
{
    void* data = payload.data;
    if (payload.kind == kPayloadNone) {
        None(arg);
        return;
    }
    if (data == nullptr) {
        Raw(arg, kKyArgUnconverted, nullptr);
        return;
    }
    switch (payload.kind) {
        case kPayloadInt:
            IntReference(arg, static_cast<int32_t*>(data));
            break;
        case kPayloadWideText:
            Text(arg, *static_cast<const tString*>(data));
            break;
        case kPayloadAttributeChange:
            AttributeChange(arg, *static_cast<const AttributeChangeData*>(data), object);
            break;
        case kPayloadDataBlock:
            DataTransfer(arg, *static_cast<const KyNodeDataBlock*>(data));
            break;
        case kPayloadNarrowTexts:
            NarrowTexts(arg, *static_cast<const KyNodeNarrowTexts*>(data));
            break;
        case kPayloadTextsAndInts:
            TextsAndNumbers(arg, *static_cast<const KyKnobMapEventRecord*>(data));
            break;
        case kPayloadVisibilityList:
            VisibilityLists(arg, *static_cast<const std::vector<KyVisibilityRecord>*>(data));
            break;
        default:
            Raw(arg, kKyArgUnconverted, data);
            break;
    }
}

void KyCallbackArgBuilder::ReadBackText(uint64_t& slot, tString& text)
{
    auto* header = reinterpret_cast<KyStringBufferHeader*>(static_cast<uintptr_t>(slot));
    if (header == nullptr) {
        text.clear();
        return;
    }
    if (IsOwnTemporary(header)) {
        text = KyStringBufferWString(reinterpret_cast<KyStringBuffer*>(header));
        return;
    }
    // A header the client made: it must be a text record with its own free
    // function before anything in it is used.
    if (header->tag != kKyStringBufferTag || header->free == nullptr || (header->data == nullptr && header->size != 0))
        return;
    KyStringBuffer taken;
    KyStringBufferAttach(&taken, header, kKyBufferAdopt);
    slot = 0;
    text = KyStringBufferWString(&taken);
    KyStringBufferRelease(&taken);
}

void KyCallbackArgBuilder::ReadBackAlgorithmic(tKyCallbackArg& arg, KyAlgorithmicRequest& request)
{
    if (arg.kind != kKyArgAlgorithmic)
        return;
    request.valueType = Get<int32_t>(arg, Slot(1));
    request.intValue = Get<int32_t>(arg, Slot(2));
    request.floatValue = Get<float>(arg, Slot(3));
    request.timeStamp = Get<uint32_t>(arg, Slot(4));
    tString* texts[] = {&request.shortText, &request.mediumText, &request.longText};
    uint64_t named[3] = {};
    for (size_t i = 0; i < 3; ++i) {
        uint64_t& slot = arg.slots[4 + i];
        named[i] = slot;
        // A client header named twice is taken over once: the later slot
        // gets the text the earlier one gave.
        bool repeated = false;
        for (size_t j = 0; j < i && !repeated; ++j) {
            if (slot != 0 && named[j] == slot && arg.slots[4 + j] == 0) {
                *texts[i] = *texts[j];
                slot = 0;
                repeated = true;
            }
        }
        if (!repeated)
            ReadBackText(slot, *texts[i]);
    }
    request.index = Get<uint16_t>(arg, Slot(8));
    request.algorithmId = Get<uint8_t>(arg, Slot(10));
    request.answered = Get<int32_t>(arg, Slot(11)) != 0;
}

void KyReadBackTwoInts(const tKyCallbackArg& arg, int32_t& first, int32_t& second)
{
    first = Get<int32_t>(arg, Slot(1));
    second = Get<int32_t>(arg, Slot(2));
}

bool KyReadBackDataTransfer(const tKyCallbackArg& arg, KyNodeDataBlock& block)
{
    block.code = Get<int32_t>(arg, Slot(1));
    const int32_t size = Get<int32_t>(arg, Slot(2));
    const auto* bytes = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(Get<uint64_t>(arg, Slot(3))));
    block.size = 0;
    block.bytes = nullptr;
    if (size < 0 || (size > 0 && bytes == nullptr))
        return false;
    if (size > 0) {
        block.size = size;
        block.bytes = bytes;
    }
    return true;
}

bool KyReadBackDataTransfer(const tKyCallbackArg& arg, KyNodeDataBlock& block, std::vector<uint8_t>& copy)
{
    copy.clear();
    if (!KyReadBackDataTransfer(arg, block))
        return false;
    if (block.size == 0)
        return true;
    copy.assign(block.bytes, block.bytes + block.size);
    block.bytes = copy.data();
    return true;
}
