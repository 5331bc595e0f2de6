// KyCallbackArgBuilder: fills the argument records (tKyCallbackArg) that the
// node, processor and surface dispatchers hand to a client callback, from the
// library's own event records, and reads back what a client answers. Texts
// and lists go to the client as temporary boundary records that the builder
// keeps in its own list and frees when it is destroyed, after the call.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "platform/KyStringBuffer.h"
#include "platform/TString.h"
#include "protocol/api/public/Razev2Types.h"

class KyCommonLegacy;
struct AttributeChangeData;
struct KyAlgorithmicRequest;
struct KyKnobMapEventRecord;
struct KyNodeDataBlock;
struct KyNodeEventPayload;
struct KyNodeNarrowTexts;
struct KyVisibilityRecord;

// The kinds of an argument record.
enum tKyCallbackArgKind : int64_t {
    kKyArgNone = 0,
    kKyArgIntReference = 4,
    kKyArgRaw = 5,
    kKyArgText = 7,
    kKyArgAttributeChange = 8,
    kKyArgAlgorithmic = 9,
    kKyArgTwoInts = 10,
    kKyArgThreeInts = 11,
    kKyArgSixInts = 12,
    kKyArgFourInts = 13,
    kKyArgTwoIntsAnswered = 14,
    kKyArgDataTransfer = 15,
    kKyArgNarrowTexts = 16,
    kKyArgTextsAndNumbers = 17,
    kKyArgVisibilityLists = 18,
    kKyArgUnconverted = 19,
};

// The number of int32 values of kinds 10 to 14; 0 for any other kind.
size_t KyCallbackArgIntCount(int64_t kind);

class KyCallbackArgBuilder {
public:
    KyCallbackArgBuilder() = default;
    // Frees every temporary the builder made.
    ~KyCallbackArgBuilder();
    KyCallbackArgBuilder(const KyCallbackArgBuilder&) = delete;
    KyCallbackArgBuilder& operator=(const KyCallbackArgBuilder&) = delete;

    // Each of these clears the record and fills the slots of its kind.
    void None(tKyCallbackArg& arg);
    void IntReference(tKyCallbackArg& arg, int32_t* value);
    // Kind 5, or any kind a processor dispatcher hands on unconverted, or
    // 19 from the node dispatcher: the library's pointer as it is.
    void Raw(tKyCallbackArg& arg, int64_t kind, const void* pointer);
    void Text(tKyCallbackArg& arg, const tString& text);
    // object: whose attribute changed; its client wrapper goes in the record.
    void AttributeChange(tKyCallbackArg& arg, const AttributeChangeData& change, const KyCommonLegacy* object);
    void Algorithmic(tKyCallbackArg& arg, const KyAlgorithmicRequest& request);
    // Kinds 10 to 14; false (the record left kind 0) when the kind is not one
    // of them or the number of values is not the kind's.
    bool Ints(tKyCallbackArg& arg, int64_t kind, std::span<const int32_t> values);
    bool Ints(tKyCallbackArg& arg, int64_t kind, std::initializer_list<int32_t> values)
    {
        return Ints(arg, kind, std::span<const int32_t>(values.begin(), values.size()));
    }
    void DataTransfer(tKyCallbackArg& arg, const KyNodeDataBlock& block);
    void NarrowTexts(tKyCallbackArg& arg, const KyNodeNarrowTexts& texts);
    void TextsAndNumbers(tKyCallbackArg& arg, const KyKnobMapEventRecord& record);
    void VisibilityLists(tKyCallbackArg& arg, const std::vector<KyVisibilityRecord>& entries);

    // The node dispatcher's conversion of one payload: kinds 4, 7, 8, 15,
    // 16, 17 and 18 are converted (object: the event's object for kind 8),
    // 0 stays empty, any other kind becomes 19 with the payload's pointer.
    // A converted kind without data also becomes 19.
    void FromNodePayload(tKyCallbackArg& arg, const KyNodeEventPayload& payload, const KyCommonLegacy* object);

    // Kind 9 after the call: the numbers and the three texts go back into
    // the request. A text header the builder made is read and left to the
    // builder; one the client put in is read, then taken over and freed
    // through its own functions, and its slot cleared. A header that is not
    // a text record leaves its text as it was and is not touched.
    void ReadBackAlgorithmic(tKyCallbackArg& arg, KyAlgorithmicRequest& request);

    // The temporaries the builder holds now.
    size_t TemporaryCount() const { return temporaries_.size(); }

private:
    struct TemporaryDeleter {
        void operator()(KyStringBuffer* buffer) const;
    };
    using Temporary = std::unique_ptr<KyStringBuffer, TemporaryDeleter>;

    // A new empty record with the C runtime's functions, kept in the list.
    KyStringBuffer* NewTemporary();
    KyStringBuffer* NewText(const tString& text);
    KyStringBuffer* NewArray(const void* bytes, size_t size);
    bool IsOwnTemporary(const void* header) const;
    // One text slot of kind 9 read back as described above.
    void ReadBackText(uint64_t& slot, tString& text);

    std::vector<Temporary> temporaries_;
};

// Kind 14 after the call: the two int32 values the client left.
void KyReadBackTwoInts(const tKyCallbackArg& arg, int32_t& first, int32_t& second);

// Kind 15 after a node event: the data id, the byte count and the data
// pointer go back into the block. A count of 0 leaves the block empty. False,
// the block left empty, for a negative count or a count without data. The
// pointer is the client's: the code that raised the event copies the bytes
// as soon as the dispatcher returns.
bool KyReadBackDataTransfer(const tKyCallbackArg& arg, KyNodeDataBlock& block);
// As above, and the bytes copied at once into copy, which the block then
// names; copy must outlive every use of the block.
bool KyReadBackDataTransfer(const tKyCallbackArg& arg, KyNodeDataBlock& block, std::vector<uint8_t>& copy);
