// KyPrimitiveTableRecord: the value table behind every primitive and every
// client table object. It maps an index (0 to size - 1) to a number, a float
// or a text with its short, medium and full forms; it is loaded whole, entry
// by entry or by interpolation, searched both ways, shared by use count, and
// written and read as a CIFF value table ("TSIL"/"lbtv"/"hbtv").
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/TString.h"
#include "protocol/api/public/Razev2Constants.h"
#include "protocol/core/KyTableRecordOwner.h"

class CIFFHelper;

class KyPrimitiveTableRecord {
public:
    enum Flag : uint8_t {
        kInitialized = 0x01,
        kShared = 0x02,             // received from the processor side, registered as shared
        kAlgorithmic = 0x04,        // value types 3 to 5
        kCalculatedByTable = 0x08,  // the value is calculated by the table
        kMakeTexts = 0x10,          // loading a number also writes its texts
        kRangeDefined = 0x20,       // described by its range ends, not by its entries
        kNoTexts = 0x40,            // the texts array is absent
        kPermanent = 0x80,          // a reset is ignored
    };
    static constexpr uint16_t kNotInitializedSize = 0xFFFF;

    struct TextEntry {
        tString shortText;
        tString mediumText;
        tString fullText;
        bool operator==(const TextEntry&) const = default;
    };

    KyPrimitiveTableRecord();
    // A table not yet initialised with these flags; with kNoTexts it has no
    // texts array, as after DropTexts.
    explicit KyPrimitiveTableRecord(uint8_t flags);
    ~KyPrimitiveTableRecord();
    KyPrimitiveTableRecord(const KyPrimitiveTableRecord&) = delete;
    KyPrimitiveTableRecord& operator=(const KyPrimitiveTableRecord&) = delete;

    int32_t Initialize(int32_t type, uint16_t size);
    int32_t GetValueType(int32_t& type) const;
    int32_t GetValueTableSize(uint16_t& size) const;
    int32_t GetVirtualValueTableSize(uint16_t& size) const;

    int32_t LoadValueTable(const std::vector<int32_t>& values);
    int32_t LoadValueTable(const std::vector<float>& values, int32_t unused);
    int32_t LoadValueTable(const std::vector<tString>& texts);
    int32_t LoadValueAt(uint32_t index, int32_t value, bool makeText);
    int32_t LoadValueAt(uint32_t index, float value, int32_t decimals, bool makeText);
    int32_t LoadValueAt(uint32_t index, const tString& text);
    int32_t LoadValueAt(uint32_t index, const tString& shortText, const tString& mediumText, const tString& fullText);
    int32_t LoadValueTableInterpolated(int32_t start, int32_t end);
    int32_t LoadValueTableInterpolated(float start, float end, int32_t decimals);

    int32_t GetValueAt(uint32_t index, int32_t& value) const;
    int32_t GetValueAt(uint32_t index, float& value) const;
    int32_t GetValueAt(uint32_t index, tString& text, int32_t length) const;
    int32_t GetIndexForValue(int32_t value, uint16_t& index) const;
    int32_t GetIndexForValue(float value, uint16_t& index) const;
    int32_t GetIndexForValue(const tString& text, uint16_t& index) const;
    int32_t FindExactIndex(int32_t value, uint16_t& index) const;
    int32_t FindExactIndex(float value, uint16_t& index) const;

    int32_t Reset() { return ResetTable(); }
    int32_t ResetTable();

    int32_t GetTableTUID(tString& tuid);
    int32_t SetTableTUID(const tString& tuid);

    // Use count of a shared record, under the process-wide value-table lock.
    int32_t AddRef();
    // Once sharing is active: the count minus one; at 0 the shared flag goes
    // and the owner (with this record) is destroyed. Before: 0, no change.
    int32_t Release();
    int32_t UseCount() const;

    int32_t GetCalculationRange(bool& rangeDefined, int32_t& intStart, int32_t& intEnd, float& floatStart,
                                float& floatEnd, int32_t& decimals) const;

    void WriteTable(CIFFHelper& helper) const;
    // False when the stream ended early or described a table that cannot be
    // built; what was read up to there stays.
    bool ReadTable(CIFFHelper& helper);
    // Reads a table only to check it and to move past it: the same answer
    // and the same bytes read as ReadTable, but a table described by its
    // range is not rebuilt into its cells (up to 65,535 of them).
    bool CheckTable(CIFFHelper& helper);

    // The fields of a written table's header, in the order written.
    struct TableHeader {
        int32_t initialized = 0, type = 0, size = 0, virtualSize = 0, calculated = 0, makeTexts = 0, rangeDefined = 0,
                noTexts = 0, algorithmId = 0;
        tString tuid;
    };
    // Reads the header that opens a written table; false when the stream
    // ended early.
    static bool ReadTableHeader(CIFFHelper& helper, TableHeader& header);

    // The client table object that owns the record (none for a primitive's
    // own table).
    void SetOwner(KyTableRecordOwner* owner) { owner_ = owner; }
    KyTableRecordOwner* Owner() const { return owner_; }

    uint8_t Flags() const { return flags_; }
    void SetFlag(uint8_t flag, bool on);
    // Frees the texts array, sets kNoTexts and clears kMakeTexts.
    void DropTexts();
    uint8_t GetAlgorithmId() const { return algorithmId_; }
    void SetAlgorithmId(uint8_t id) { algorithmId_ = id; }
    bool IsValueIsCalculatedByTable() const { return (flags_ & kCalculatedByTable) != 0; }
    void SetValueIsCalculatedByTable(bool on) { SetFlag(kCalculatedByTable, on); }
    bool HasTexts() const { return textsPresent_; }

    // Set for good when the first surface registers in the process.
    static void SetSharingActive();
    static bool SharingActive();

private:
    // ReadTable and CheckTable: buildRange says whether a range is rebuilt into cells.
    bool ReadTable(CIFFHelper& helper, bool buildRange);
    bool Initialized() const { return (flags_ & kInitialized) != 0; }
    bool KeepsTexts() const { return textsPresent_ && (flags_ & kNoTexts) == 0; }
    // The texts of an interpolated table, made from its ends when an entry's
    // text is asked for: a table of 65,535 entries is not formatted whole
    // when it is loaded or read.
    struct InterpolatedTexts {
        uint32_t start = 0;
        uint32_t end = 0;
        float step = 0;
        uint16_t size = 0;
        int32_t decimals = 0;
        bool isFloat = false;
        TextEntry At(uint32_t index) const;
    };
    // The texts of an entry; empty ones for an entry never written.
    TextEntry TextsAt(uint32_t index) const;
    // Turns interpolated texts into written ones, before one of them changes.
    void WriteOutInterpolatedTexts();
    bool HasCells() const;
    int32_t RefuseShared(const char* operation) const;
    // The common refusals: algorithmic (when asked), shared (when the
    // operation names its log text), not initialized; 0 when none applies.
    int32_t Refusal(bool algorithmic, const char* sharedOperation) const;
    int32_t SearchRefusal(int32_t type, uint16_t& index) const;
    template <typename T>
    int32_t LoadCells(const std::vector<T>& values);
    template <typename T>
    int32_t LoadNumberAt(uint32_t index, T value, int32_t decimals, bool makeText);
    int32_t LoadTextsAt(uint32_t index, TextEntry entry);
    template <typename T>
    int32_t Interpolate(T start, T end, int32_t decimals);
    template <typename T>
    int32_t ReadCell(uint32_t index, T& value) const;
    template <typename T>
    int32_t SearchCells(T value, uint16_t& index, bool exact) const;
    void StoreCell(uint32_t index, uint32_t bits);
    uint32_t Cell(uint32_t index) const;
    void StoreTexts(uint32_t index, const tString& fullText);
    void WriteEntry(CIFFHelper& helper, uint32_t index) const;

    KyTableRecordOwner* owner_ = nullptr;
    std::vector<uint32_t> values_;
    // The written texts; absent (textsPresent_ false) once dropped.
    std::vector<TextEntry> texts_;
    // Set while the texts are those of the last interpolation (texts_ is
    // then empty); a block of its own, as most tables never interpolate.
    std::unique_ptr<InterpolatedTexts> interpolatedTexts_;
    std::unique_ptr<tString> tuid_;
    uint32_t rangeStart_ = 0;
    uint32_t rangeEnd_ = 0;
    int32_t useCount_ = 0;
    uint16_t size_ = kNotInitializedSize;
    uint16_t virtualSize_ = kNotInitializedSize;
    uint8_t algorithmId_ = 0;
    uint8_t decimals_ = 0;
    uint8_t flags_ = kMakeTexts;
    uint8_t valueType_ = kTYP_Integer;
    bool textsPresent_ = true;
};

// The three texts of an entry derived from its full text: medium is the
// first 8 units, short runs up to and including the fourth unit that is not
// a full stop.
KyPrimitiveTableRecord::TextEntry KyTableTexts(const tString& fullText);
// The text of an integer (decimal) and of a float ("%.<decimals>f", "%f"
// for 0 decimals), at most 39 characters.
tString KyTableIntegerText(int32_t value);
tString KyTableFloatText(float value, int32_t decimals);
