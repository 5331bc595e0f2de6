/*
 * Keeps a table of integers, floats or texts: numbers lie as raw 32-bit patterns in one array,
 * texts in another with a short, medium and full form for each entry. Initialize fixes type and
 * size, the load methods then fill the entries, and ResetTable makes the record ready for
 * Initialize again. An interpolation computes its cells at once, but its texts only when they are
 * read or when one of them is overwritten. Loads are refused while the table is shared, and the
 * last Release tells the owner. WriteTable and ReadTable must agree on the order of fields.
 */
#include "protocol/core/KyPrimitiveTableRecord.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <type_traits>

#include "platform/QLSLog.h"
#include "protocol/core/CIFFHelper.h"
#include "protocol/core/KyAttributes.h"
#include "protocol/core/KyStatus.h"

namespace {

// Chunk ids and marks of the value table ("lbtv", "hbtv" on the stream).
constexpr uint32_t kTableForm = 0x7674626C;
constexpr uint32_t kTableHeaderChunk = 0x76746268;
constexpr int32_t kEntryMark = 0x02020202;
// The least room an entry takes on the stream, its mark alone. ReadTable multiplies it by the
// count, so 1000 entries need at least 4000 bytes left.
constexpr int64_t kEntryMarkBytes = 4;
constexpr int32_t kEndMark = 0x01010101;
constexpr uint8_t kPublicApiCategory = 20;
constexpr size_t kMaxSearchedCells = 0xFFFFF;
// A count (of whatever width) past the searched limit.
constexpr bool TooManyToSearch(size_t cells)
{
    return cells > kMaxSearchedCells;
}

// One mutex serves the use counts of all tables. It is held for the count alone, never while an
// owner is called.
std::mutex valueTableLock;
std::atomic<bool> sharingActive{false};

uint32_t Bits(int32_t value)
{
    return static_cast<uint32_t>(value);
}

// Copies the bit pattern instead of converting the number, so that 1.0f is kept as 0x3F800000 and
// AsFloat gives back the same float.
uint32_t Bits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

int32_t AsInt(uint32_t bits)
{
    return static_cast<int32_t>(bits);
}

float AsFloat(uint32_t bits)
{
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Relies on the algorithmic types being numbered after all the plain ones.
bool IsAlgorithmicType(int32_t type)
{
    return type >= kTYP_AlgorithmicInteger;
}

bool IsTextType(int32_t type)
{
    return type == kTYP_Text || type == kTYP_AlgorithmicText;
}

// The two overloads take the same arguments so that LoadNumberAt can call either one by its value
// type; an integer has no use for decimals.
tString NumberText(int32_t value, int32_t)
{
    return KyTableIntegerText(value);
}

tString NumberText(float value, int32_t decimals)
{
    return KyTableFloatText(value, decimals);
}

constexpr const char* kLoadTableOperation = "calling LoadValueTable on a shared table";
constexpr const char* kLoadAtOperation = "calling LoadValueAt on a shared table";
constexpr const char* kInterpolateOperation = "calling LoadValueTableInterpolated on a shared table";

// floor(value + 0.5) as an integer, held inside the integer range.
int32_t RoundToInt(float value)
{
    // The sum is made in double, so adding 0.5 does not lose bits of a large float. Halves go up:
    // 2.5 gives 3 and -2.5 gives -2.
    const double rounded = std::floor(static_cast<double>(value) + 0.5);
    // Written as a negation so that a not-a-number, which fails every comparison, also ends here
    // and never reaches the cast.
    if (!(rounded >= INT32_MIN))
        return INT32_MIN;
    // Casting a double outside the integer range is undefined, so it is cut off first.
    if (rounded > INT32_MAX)
        return INT32_MAX;
    return static_cast<int32_t>(rounded);
}

using TextEntries = std::vector<KyPrimitiveTableRecord::TextEntry>;

// An entry's texts are made when the entry is first written, so that a large
// table whose texts are never written holds none. The entry at index, made
// with those before it when it is new; index is below the table's size.
KyPrimitiveTableRecord::TextEntry& TextsToWrite(TextEntries& texts, uint32_t index, uint16_t size)
{
    // Writing entry 5 into an empty list makes entries 0 to 5, the first five with empty texts.
    // The reserve takes room for the whole table at once, so that filling it in order does not
    // move the entries again and again.
    if (index >= texts.size()) {
        texts.reserve(size);
        texts.resize(index + 1u);
    }
    return texts[index];
}

// The value an interpolation of size entries (at least two) gives the entry
// at index: the ends exactly, the others start + index * step, rounded for
// integers.
template <typename T>
T InterpolatedValue(T start, T end, float step, uint32_t index, uint32_t size)
{
    // The ends are returned as given because index * step may miss them by a rounding error. From
    // 0 to 10 over 4 entries the step is about 3.33 and the integers are 0, 3, 7 and 10.
    if (index == 0)
        return start;
    if (index == size - 1u)
        return end;
    const float value = static_cast<float>(index) * step + static_cast<float>(start);
    if constexpr (std::is_same_v<T, float>)
        return value;
    else
        return RoundToInt(value);
}

}  // namespace

KyPrimitiveTableRecord::TextEntry KyTableTexts(const tString& fullText)
{
    KyPrimitiveTableRecord::TextEntry entry;
    entry.fullText = fullText;
    entry.mediumText = fullText.substr(0, 8);
    // The short text ends after the fourth character that is not a dot: "12.345" becomes "12.34".
    // A text with fewer than four such characters is kept whole. The medium text is simply the
    // first 8 characters.
    size_t counted = 0;
    size_t length = fullText.size();
    for (size_t i = 0; i < fullText.size(); ++i)
        if (fullText[i] != u'.' && ++counted == 4) {
            length = i + 1;
            break;
        }
    entry.shortText = fullText.substr(0, length);
    return entry;
}

tString KyTableIntegerText(int32_t value)
{
    // The longest value, -2147483648, takes 11 characters and the closing null, so 16 are enough.
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%d", value);
    return tString(text, text + length);
}

tString KyTableFloatText(float value, int32_t decimals)
{
    // The largest float has 39 digits before the point, and the cast below limits the places to
    // 255, so the whole number fits with its sign and point.
    char text[400];
    const auto places = static_cast<uint8_t>(decimals);
    // Zero places selects plain "%f" with its six decimals, not a number without decimals: 1.5
    // gives "1.500000".
    const int length = places != 0 ? std::snprintf(text, sizeof text, "%.*f", places, static_cast<double>(value))
                                   : std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    // At most 39 characters are kept, and a negative result from snprintf gives an empty text.
    return tString(text, text + std::clamp(length, 0, 39));
}

KyPrimitiveTableRecord::TextEntry KyPrimitiveTableRecord::InterpolatedTexts::At(uint32_t index) const
{
    // Uses the same function that filled the cells, so a text made later shows the value that the
    // interpolation stored at this index.
    if (isFloat)
        return KyTableTexts(
            KyTableFloatText(InterpolatedValue(AsFloat(start), AsFloat(end), step, index, size), decimals));
    return KyTableTexts(KyTableIntegerText(InterpolatedValue(AsInt(start), AsInt(end), step, index, size)));
}

KyPrimitiveTableRecord::KyPrimitiveTableRecord() = default;

// The flag and textsPresent_ must agree from the start; ResetTable derives the one from the other
// in the same way.
KyPrimitiveTableRecord::KyPrimitiveTableRecord(uint8_t flags) : flags_(flags), textsPresent_((flags & kNoTexts) == 0) {}

KyPrimitiveTableRecord::~KyPrimitiveTableRecord() = default;

void KyPrimitiveTableRecord::SetSharingActive()
{
    // Until this is set, Release returns 0 without lowering the count or telling the owner.
    sharingActive = true;
}

bool KyPrimitiveTableRecord::SharingActive()
{
    return sharingActive;
}

int32_t KyPrimitiveTableRecord::RefuseShared(const char* operation) const
{
    // Logs the attempt and hands back the status, so that a caller can return the result directly.
    QLS::Log(QLS::kTags<QLS::kError, kPublicApiCategory>, "ERROR: A control on the surface side is %s", operation);
    return KyStatus::kSharedTableRefuses;
}

bool KyPrimitiveTableRecord::HasCells() const
{
    // Callers rely on this before they compute size_ - 1u or walk size_ cells: it rules out size
    // 0, text tables, which have no cells, and an array shorter than the size.
    return !IsTextType(valueType_) && size_ > 0 && values_.size() >= size_;
}

void KyPrimitiveTableRecord::StoreCell(uint32_t index, uint32_t bits)
{
    if (index < values_.size())
        values_[index] = bits;
}

uint32_t KyPrimitiveTableRecord::Cell(uint32_t index) const
{
    // A missing cell reads as 0, just as StoreCell ignores a write to one.
    return index < values_.size() ? values_[index] : 0;
}

void KyPrimitiveTableRecord::StoreTexts(uint32_t index, const tString& fullText)
{
    if (KeepsTexts() && index < size_) {
        // Must come before the write: TextsAt prefers the interpolation while there is one, so a
        // text stored beside it would not be seen.
        WriteOutInterpolatedTexts();
        TextsToWrite(texts_, index, size_) = KyTableTexts(fullText);
    }
}

KyPrimitiveTableRecord::TextEntry KyPrimitiveTableRecord::TextsAt(uint32_t index) const
{
    // Pending interpolated texts win over stored ones. An entry that was never written, or a table
    // without texts, gives three empty texts.
    if (interpolatedTexts_ && index < interpolatedTexts_->size)
        return interpolatedTexts_->At(index);
    return textsPresent_ && index < texts_.size() ? texts_[index] : TextEntry{};
}

void KyPrimitiveTableRecord::WriteOutInterpolatedTexts()
{
    if (!interpolatedTexts_)
        return;
    // The description is copied because it is dropped before the loop that still needs it.
    const InterpolatedTexts interpolated = *interpolatedTexts_;
    interpolatedTexts_.reset();
    // A table without texts only loses the description; no entries are made.
    if (!textsPresent_)
        return;
    texts_.resize(interpolated.size);
    for (uint32_t i = 0; i < interpolated.size; ++i)
        texts_[i] = interpolated.At(i);
}

void KyPrimitiveTableRecord::SetFlag(uint8_t flag, bool on)
{
    flags_ = static_cast<uint8_t>(on ? flags_ | flag : flags_ & ~flag);
}

void KyPrimitiveTableRecord::DropTexts()
{
    // Swapping with an empty vector gives the memory back, which clear() need not do.
    std::vector<TextEntry>().swap(texts_);
    textsPresent_ = false;
    interpolatedTexts_.reset();
    SetFlag(kMakeTexts, false);
    // This flag outlasts ResetTable, so the texts stay away when the table is initialised again.
    SetFlag(kNoTexts, true);
}

int32_t KyPrimitiveTableRecord::Initialize(int32_t type, uint16_t size)
{
    // The shared check comes first, so a shared table is neither retyped nor resized whatever the
    // arguments are.
    if ((flags_ & kShared) != 0)
        return RefuseShared("trying to Initialize a shared table");
    // The range check also ensures that the type fits the byte it is stored in.
    if (type < 0 || type > kTYP_AlgorithmicText)
        return KyStatus::kOutOfRange;
    if (Initialized())
        return KyStatus::kTableAlreadyInitialized;
    valueType_ = static_cast<uint8_t>(type);
    size_ = size;
    // A table reset and initialised again is algorithmic only by its new type.
    SetFlag(kAlgorithmic, IsAlgorithmicType(type));
    // An algorithmic table keeps one real cell and remembers the requested size apart: a size of
    // 100 gives virtualSize_ 100 and size_ 1.
    if (IsAlgorithmicType(type)) {
        virtualSize_ = size;
        size_ = 1;
    }
    // Uses size_ and not the argument, so an algorithmic table gets its single cell. Text tables
    // get no cells at all.
    if (!IsTextType(type))
        values_.assign(size_, 0);
    // Entries are not made here; TextsToWrite makes them on the first write.
    if (KeepsTexts())
        texts_.clear();
    interpolatedTexts_.reset();
    SetFlag(kInitialized, true);
    return KyStatus::kOK;
}

int32_t KyPrimitiveTableRecord::GetValueType(int32_t& type) const
{
    // The output is set even when the status says that the table is not initialised; the two size
    // getters do the same.
    type = valueType_;
    return Initialized() ? KyStatus::kOK : KyStatus::kTableNotInitialized;
}

int32_t KyPrimitiveTableRecord::GetValueTableSize(uint16_t& size) const
{
    size = size_;
    return Initialized() ? KyStatus::kOK : KyStatus::kTableNotInitialized;
}

int32_t KyPrimitiveTableRecord::GetVirtualValueTableSize(uint16_t& size) const
{
    size = virtualSize_;
    return Initialized() ? KyStatus::kOK : KyStatus::kTableNotInitialized;
}

int32_t KyPrimitiveTableRecord::Refusal(bool algorithmic, const char* sharedOperation) const
{
    // The first reason found is returned: algorithmic, then shared, then not initialised. Callers
    // pass true for work that a one-cell algorithmic table cannot take, and a null operation when
    // they only read, which sharing allows. They test the result as a condition, so kOK has to be
    // zero.
    if (algorithmic && (flags_ & kAlgorithmic) != 0)
        return KyStatus::kAlgorithmicTable;
    if (sharedOperation != nullptr && (flags_ & kShared) != 0)
        return RefuseShared(sharedOperation);
    if (!Initialized())
        return KyStatus::kTableNotInitialized;
    return KyStatus::kOK;
}

template <typename T>
int32_t KyPrimitiveTableRecord::LoadCells(const std::vector<T>& values)
{
    if (const int32_t refused = Refusal(true, kLoadTableOperation))
        return refused;
    if (IsTextType(valueType_))
        return KyStatus::kUnknownKind;
    // Only a full load is taken: a table of 10 refuses 9 values as well as 11, and nothing is
    // changed then.
    if (values.empty() || values.size() != size_ || !HasCells())
        return KyStatus::kOutOfRange;
    std::transform(values.begin(), values.end(), values_.begin(), [](T v) { return Bits(v); });
    return KyStatus::kOK;
}

int32_t KyPrimitiveTableRecord::LoadValueTable(const std::vector<int32_t>& values)
{
    return LoadCells(values);
}

int32_t KyPrimitiveTableRecord::LoadValueTable(const std::vector<float>& values, int32_t)
{
    return LoadCells(values);
}

int32_t KyPrimitiveTableRecord::LoadValueTable(const std::vector<tString>& texts)
{
    // The value type is not checked, so a number table can be given its texts here too.
    if (const int32_t refused = Refusal(true, kLoadTableOperation))
        return refused;
    if (texts.empty() || texts.size() != size_)
        return KyStatus::kOutOfRange;
    // A table that keeps no texts reports success and ignores them, so callers need not ask first.
    // LoadTextsAt answers the same way.
    if (!KeepsTexts())
        return KyStatus::kOK;
    // Every text is replaced, so the pending ones are dropped without being written out.
    interpolatedTexts_.reset();
    texts_.resize(size_);
    for (size_t i = 0; i < texts.size(); ++i)
        texts_[i] = KyTableTexts(texts[i]);
    return KyStatus::kOK;
}

template <typename T>
int32_t KyPrimitiveTableRecord::LoadNumberAt(uint32_t index, T value, int32_t decimals, bool makeText)
{
    // Algorithmic tables are let through, since their one cell is loaded this way.
    if (const int32_t refused = Refusal(false, kLoadAtOperation))
        return refused;
    if (IsTextType(valueType_))
        return KyStatus::kUnknownKind;
    if (!HasCells())
        return KyStatus::kOutOfRange;
    // An index past the end means the last entry: in a table of 10, index 25 writes cell 9.
    // HasCells has ruled out size 0, for which size_ - 1u would wrap round.
    const uint32_t i = std::min<uint32_t>(index, size_ - 1u);
    StoreCell(i, Bits(value));
    // The text is made only if both the caller and the table's flag ask for it.
    if (makeText && (flags_ & kMakeTexts) != 0)
        StoreTexts(i, NumberText(value, decimals));
    return KyStatus::kOK;
}

int32_t KyPrimitiveTableRecord::LoadValueAt(uint32_t index, int32_t value, bool makeText)
{
    return LoadNumberAt(index, value, 0, makeText);
}

int32_t KyPrimitiveTableRecord::LoadValueAt(uint32_t index, float value, int32_t decimals, bool makeText)
{
    return LoadNumberAt(index, value, decimals, makeText);
}

int32_t KyPrimitiveTableRecord::LoadValueAt(uint32_t index, const tString& text)
{
    return LoadTextsAt(index, KyTableTexts(text));
}

int32_t KyPrimitiveTableRecord::LoadValueAt(uint32_t index, const tString& shortText, const tString& mediumText,
                                            const tString& fullText)
{
    // The three texts are stored as given, without the shortening that KyTableTexts does.
    return LoadTextsAt(index, TextEntry{shortText, mediumText, fullText});
}

int32_t KyPrimitiveTableRecord::LoadTextsAt(uint32_t index, TextEntry entry)
{
    if (const int32_t refused = Refusal(false, kLoadAtOperation))
        return refused;
    if (!KeepsTexts())
        return KyStatus::kOK;
    // Checked before size_ - 1u is formed below, which would otherwise wrap to a huge index.
    if (size_ == 0)
        return KyStatus::kOutOfRange;
    // The other entries' texts are made real first, so that replacing one does not lose or hide
    // the rest.
    WriteOutInterpolatedTexts();
    TextsToWrite(texts_, std::min<uint32_t>(index, size_ - 1u), size_) = std::move(entry);
    return KyStatus::kOK;
}

template <typename T>
int32_t KyPrimitiveTableRecord::Interpolate(T start, T end, int32_t decimals)
{
    constexpr bool isFloat = std::is_same_v<T, float>;
    if (const int32_t refused = Refusal(true, kInterpolateOperation))
        return refused;
    if (IsTextType(valueType_))
        return KyStatus::kUnknownKind;
    if (!HasCells())
        return KyStatus::kOutOfRange;
    const bool equal = start == end;  // a not-a-number end differs from every start
    // One entry can hold only one value, so its ends must be equal; with more entries they must
    // differ. From 5 to 5 is taken for size 1 and refused for size 3.
    if (size_ == 1 && !equal)
        return KyStatus::kOneEntryTwoEnds;
    if (size_ != 1 && equal)
        return KyStatus::kEqualEnds;
    // The ends are kept as bits for WriteTable and GetCalculationRange, which use them only while
    // kRangeDefined is set.
    rangeStart_ = Bits(start);
    rangeEnd_ = Bits(end);
    if constexpr (isFloat)
        decimals_ = static_cast<uint8_t>(decimals);
    // Returns before the step is computed, whose divisor size_ - 1 would be 0 here.
    if (size_ == 1)
        return LoadNumberAt(0, start, decimals, true);
    // A signed step, so that a table whose start lies above its end falls
    // evenly from one to the other.
    float distance = 0;
    if constexpr (isFloat)
        distance = end - start;
    else
        distance = static_cast<float>(int64_t{end} - int64_t{start});
    // From 10 down to 0 over 6 entries the step is -2. The integer distance is taken in 64 bits
    // because the difference of two 32-bit ends may not fit in 32.
    const float step = distance / static_cast<float>(size_ - 1);
    for (uint32_t i = 0; i < size_; ++i)
        StoreCell(i, Bits(InterpolatedValue(start, end, step, i, size_)));
    // Only the ends and the step are kept in place of three strings for each entry; TextsAt works
    // out a text on request.
    if ((flags_ & kMakeTexts) != 0 && KeepsTexts()) {
        texts_.clear();
        interpolatedTexts_ = std::make_unique<InterpolatedTexts>(
            InterpolatedTexts{Bits(start), Bits(end), step, size_, decimals, isFloat});
    }
    return KyStatus::kOK;
}

int32_t KyPrimitiveTableRecord::LoadValueTableInterpolated(int32_t start, int32_t end)
{
    return Interpolate(start, end, 0);
}

int32_t KyPrimitiveTableRecord::LoadValueTableInterpolated(float start, float end, int32_t decimals)
{
    return Interpolate(start, end, decimals);
}

template <typename T>
int32_t KyPrimitiveTableRecord::ReadCell(uint32_t index, T& value) const
{
    constexpr bool isFloat = std::is_same_v<T, float>;
    // Set first, so that the caller reads 0 with every refusal.
    value = 0;
    if (!Initialized())
        return KyStatus::kTableNotInitialized;
    // A read must ask for the kind that was stored, plain or algorithmic, because the same bits
    // mean different numbers as float and integer.
    if (valueType_ != (isFloat ? kTYP_Float : kTYP_Integer) &&
        valueType_ != (isFloat ? kTYP_AlgorithmicFloat : kTYP_AlgorithmicInteger))
        return KyStatus::kUnknownKind;
    if (!HasCells())
        return KyStatus::kOutOfRange;
    uint32_t bits = 0;
    // An algorithmic table gives its one cell whatever the index is, or 0 when kCalculatedByTable
    // is set.
    if ((flags_ & kAlgorithmic) != 0)
        bits = (flags_ & kCalculatedByTable) != 0 ? 0 : Cell(0);
    else
        bits = Cell(std::min<uint32_t>(index, size_ - 1u));
    if constexpr (isFloat)
        value = AsFloat(bits);
    else
        value = AsInt(bits);
    return KyStatus::kOK;
}

int32_t KyPrimitiveTableRecord::GetValueAt(uint32_t index, int32_t& value) const
{
    return ReadCell(index, value);
}

int32_t KyPrimitiveTableRecord::GetValueAt(uint32_t index, float& value) const
{
    return ReadCell(index, value);
}

int32_t KyPrimitiveTableRecord::GetValueAt(uint32_t index, tString& text, int32_t length) const
{
    text.clear();
    if (!Initialized())
        return KyStatus::kTableNotInitialized;
    // A table without texts is no error: the text comes back empty with kOK.
    if (!textsPresent_)
        return KyStatus::kOK;
    if (size_ == 0)
        return KyStatus::kOutOfRange;
    const TextEntry entry = TextsAt(std::min<uint32_t>(index, size_ - 1u));
    // Any length other than short or medium gives the full text.
    text = length == kSTRLEN_Short ? entry.shortText : length == kSTRLEN_Medium ? entry.mediumText : entry.fullText;
    return KyStatus::kOK;
}

int32_t KyPrimitiveTableRecord::SearchRefusal(int32_t type, uint16_t& index) const
{
    // Every refusal, and also a failed exact search, leaves the index at 0, so only the status
    // tells it from a match on the first entry.
    index = 0;
    if (const int32_t refused = Refusal(true, nullptr))
        return refused;
    if (valueType_ != type)
        return KyStatus::kUnknownKind;
    // A text table has no cells, so it is judged by its size alone.
    if (TooManyToSearch(size_) || (type == kTYP_Text ? size_ == 0 : !HasCells()))
        return KyStatus::kOutOfRange;
    return KyStatus::kOK;
}

template <typename T>
int32_t KyPrimitiveTableRecord::SearchCells(T value, uint16_t& index, bool exact) const
{
    constexpr bool isFloat = std::is_same_v<T, float>;
    if (const int32_t refused = SearchRefusal(isFloat ? kTYP_Float : kTYP_Integer, index))
        return refused;
    // Cells must be decoded before they are compared: the raw patterns of negative numbers, read
    // as unsigned, do not sort in number order.
    auto cell = [](uint32_t bits) {
        if constexpr (isFloat)
            return AsFloat(bits);
        else
            return AsInt(bits);
    };
    const auto begin = values_.begin();
    const auto end = begin + size_;
    // The exact search looks at the cells one by one, so it needs no order and gives the first of
    // several equal ones. A not-a-number matches nothing.
    if (exact) {
        const auto found = std::find_if(begin, end, [&](uint32_t bits) { return cell(bits) == value; });
        if (found == end)
            return KyStatus::kNotFound;
        index = static_cast<uint16_t>(found - begin);
        return KyStatus::kOK;
    }
    // The first cell not less than the value (cells ascending), else the last.
    const auto found = std::partition_point(begin, end, [&](uint32_t bits) { return cell(bits) < value; });
    // With cells 10, 20 and 30, the value 15 gives index 1, 20 also gives 1, and 99 gives 2.
    index = static_cast<uint16_t>(found == end ? size_ - 1u : static_cast<uint32_t>(found - begin));
    return KyStatus::kOK;
}

int32_t KyPrimitiveTableRecord::GetIndexForValue(int32_t value, uint16_t& index) const
{
    return SearchCells(value, index, false);
}

int32_t KyPrimitiveTableRecord::GetIndexForValue(float value, uint16_t& index) const
{
    return SearchCells(value, index, false);
}

int32_t KyPrimitiveTableRecord::FindExactIndex(int32_t value, uint16_t& index) const
{
    return SearchCells(value, index, true);
}

int32_t KyPrimitiveTableRecord::FindExactIndex(float value, uint16_t& index) const
{
    return SearchCells(value, index, true);
}

int32_t KyPrimitiveTableRecord::GetIndexForValue(const tString& text, uint16_t& index) const
{
    if (const int32_t refused = SearchRefusal(kTYP_Text, index))
        return refused;
    if (!textsPresent_)
        return KyStatus::kNotFound;
    // Compares full texts only and gives the first match; the list may be shorter than the table.
    for (size_t i = 0; i < texts_.size() && i < size_; ++i)
        if (texts_[i].fullText == text) {
            index = static_cast<uint16_t>(i);
            return KyStatus::kOK;
        }
    // The entries never written hold empty texts.
    if (text.empty() && KeepsTexts() && texts_.size() < size_) {
        // This is the first entry not yet made: with 3 of 10 entries written, the index is 3.
        index = static_cast<uint16_t>(texts_.size());
        return KyStatus::kOK;
    }
    return KyStatus::kNotFound;
}

int32_t KyPrimitiveTableRecord::ResetTable()
{
    // A permanent table reports success but keeps its contents.
    if ((flags_ & kPermanent) != 0)
        return KyStatus::kOK;
    if ((flags_ & kShared) != 0)
        return RefuseShared("calling ResetTable a shared table");
    values_.clear();
    interpolatedTexts_.reset();
    // A table marked as having no texts also gives back their memory; otherwise the room is kept
    // for the next use.
    if ((flags_ & kNoTexts) != 0)
        std::vector<TextEntry>().swap(texts_);
    else
        texts_.clear();
    textsPresent_ = (flags_ & kNoTexts) == 0;
    tuid_.reset();
    valueType_ = kTYP_Integer;
    // Size and flag both go back to the uninitialised state, without which Initialize would refuse
    // the table.
    size_ = kNotInitializedSize;
    decimals_ = 0;
    rangeStart_ = 0;
    rangeEnd_ = 0;
    // Flags not named here survive, kNoTexts among them, while kMakeTexts is switched on again.
    flags_ = static_cast<uint8_t>((flags_ & ~(kInitialized | kRangeDefined)) | kMakeTexts);
    return KyStatus::kOK;
}

int32_t KyPrimitiveTableRecord::GetTableTUID(tString& tuid)
{
    // The id is made on the first request and then stays the same until SetTableTUID or ResetTable
    // changes it.
    if (tuid_ == nullptr) {
        tuid_ = std::make_unique<tString>();
        KyAttributes::GetAUniqueIDString(*tuid_);
    }
    tuid = *tuid_;
    return KyStatus::kOK;
}

int32_t KyPrimitiveTableRecord::SetTableTUID(const tString& tuid)
{
    if (tuid_ == nullptr)
        tuid_ = std::make_unique<tString>();
    *tuid_ = tuid;
    return KyStatus::kOK;
}

int32_t KyPrimitiveTableRecord::AddRef()
{
    std::lock_guard<std::mutex> guard(valueTableLock);
    return ++useCount_;
}

int32_t KyPrimitiveTableRecord::Release()
{
    // Read without the mutex, which is why the flag is atomic.
    if (!sharingActive)
        return 0;
    int32_t count = 0;
    {
        // The new count is copied under the mutex and judged outside it. The mutex is not
        // recursive, so an owner that asked for UseCount while it was held would block itself.
        std::lock_guard<std::mutex> guard(valueTableLock);
        count = --useCount_;
    }
    if (count != 0)
        return count;
    SetFlag(kShared, false);
    // The owner frees this record with itself: nothing of it is touched after.
    if (KyTableRecordOwner* owner = owner_)
        owner->OnLastShareReleased();
    // A literal 0, because useCount_ may already be gone with the record.
    return 0;
}

int32_t KyPrimitiveTableRecord::UseCount() const
{
    std::lock_guard<std::mutex> guard(valueTableLock);
    // A snapshot: other threads may change the count as soon as the mutex is free.
    return useCount_;
}

int32_t KyPrimitiveTableRecord::GetCalculationRange(bool& rangeDefined, int32_t& intStart, int32_t& intEnd,
                                                    float& floatStart, float& floatEnd, int32_t& decimals) const
{
    rangeDefined = (flags_ & kRangeDefined) != 0;
    intStart = intEnd = decimals = 0;
    floatStart = floatEnd = 0;
    // Only the pair that fits the plain type is filled. For any other type all numbers stay 0,
    // even if rangeDefined is true.
    if (rangeDefined && valueType_ == kTYP_Integer) {
        intStart = AsInt(rangeStart_);
        intEnd = AsInt(rangeEnd_);
    } else if (rangeDefined && valueType_ == kTYP_Float) {
        floatStart = AsFloat(rangeStart_);
        floatEnd = AsFloat(rangeEnd_);
        decimals = decimals_;
    }
    return KyStatus::kOK;
}

void KyPrimitiveTableRecord::WriteEntry(CIFFHelper& helper, uint32_t index) const
{
    // ReadTable takes an entry apart in this order: the number if the type has one, the full,
    // medium and short texts if they are kept, then the mark.
    if (valueType_ == kTYP_Float || valueType_ == kTYP_AlgorithmicFloat)
        helper.WriteFloat(AsFloat(Cell(index)));
    else if (!IsTextType(valueType_))
        helper.WriteInt(AsInt(Cell(index)));
    if (KeepsTexts()) {
        const TextEntry entry = TextsAt(index);
        helper.WriteWString(entry.fullText);
        helper.WriteWString(entry.mediumText);
        helper.WriteWString(entry.shortText);
    }
    helper.WriteInt(kEntryMark);
}

void KyPrimitiveTableRecord::WriteTable(CIFFHelper& helper) const
{
    helper.WriteIntChunk(CIFFHelper::kListId, static_cast<int32_t>(kTableForm), CIFFHelper::kPatchSize);
    helper.BeginChunk(kTableHeaderChunk, CIFFHelper::kPatchSize);
    const bool initialized = Initialized();
    // ReadTableHeader reads these nine values in the same order, so a change here needs the same
    // change there.
    for (int32_t value :
         {initialized ? 1 : 0, int32_t{valueType_}, int32_t{size_}, int32_t{virtualSize_},
          (flags_ & kCalculatedByTable) != 0 ? 1 : 0, (flags_ & kMakeTexts) != 0 ? 1 : 0,
          (flags_ & kRangeDefined) != 0 ? 1 : 0, (flags_ & kNoTexts) != 0 ? 1 : 0, int32_t{algorithmId_}})
        helper.WriteShort(value);
    // A table without an id sends an empty string, which ReadTable takes as no id. Writing does
    // not create one.
    helper.WriteWString(tuid_ != nullptr ? *tuid_ : tString());
    helper.EndChunk();
    if (initialized) {
        // A table defined by its range sends its two ends instead of its entries, so 1000 integers
        // become two.
        if ((flags_ & kRangeDefined) != 0) {
            if (valueType_ == kTYP_Integer) {
                helper.WriteInt(AsInt(rangeStart_));
                helper.WriteInt(AsInt(rangeEnd_));
            } else if (valueType_ == kTYP_Float) {
                helper.WriteFloat(AsFloat(rangeStart_));
                helper.WriteFloat(AsFloat(rangeEnd_));
            }
        } else {
            // An algorithmic table has one real cell, whatever its virtual size; ReadTable expects
            // just one entry too.
            const uint32_t count = IsAlgorithmicType(valueType_) ? 1u : size_;
            for (uint32_t i = 0; i < count; ++i)
                WriteEntry(helper, i);
        }
    }
    // Written for an uninitialised table as well, and ReadTable reads it in either case.
    helper.WriteInt(kEndMark);
    helper.EndChunk();
}

bool KyPrimitiveTableRecord::ReadTableHeader(CIFFHelper& helper, TableHeader& header)
{
    CIFFHelper::ChunkHeader chunk;
    // The two reads match the list and the header chunk that WriteTable begins.
    helper.ReadChunkHeader(chunk);
    helper.ReadChunkHeader(chunk);
    for (int32_t* field : {&header.initialized, &header.type, &header.size, &header.virtualSize, &header.calculated,
                           &header.makeTexts, &header.rangeDefined, &header.noTexts, &header.algorithmId})
        *field = helper.ReadShort();
    header.tuid = helper.ReadWString();
    // Asked once, after all the fields, so a header cut short anywhere is refused as a whole.
    return !helper.Failed();
}

bool KyPrimitiveTableRecord::ReadTable(CIFFHelper& helper)
{
    return ReadTable(helper, true);
}

bool KyPrimitiveTableRecord::CheckTable(CIFFHelper& helper)
{
    // Entries in the stream are still loaded into this record; only the rebuilding of a range is
    // left out.
    return ReadTable(helper, false);
}

bool KyPrimitiveTableRecord::ReadTable(CIFFHelper& helper, bool buildRange)
{
    // On false the record may already be reset or partly filled, so its old contents cannot be
    // counted on.
    TableHeader header;
    if (!ReadTableHeader(helper, header))
        return false;
    const auto& [initialized, type, size, virtualSize, calculated, makeTexts, rangeDefined, noTexts, algorithmId,
                 tuid] = header;
    // Must come before the reset, which derives textsPresent_ from this flag.
    SetFlag(kNoTexts, noTexts != 0);
    // The result is not needed: if the stream holds an initialised table, a record that stayed
    // initialised or shared is refused by Initialize below.
    ResetTable();
    if (initialized != 0) {
        // The cast to 16 bits gives back a size such as 40000 even if it was read as the negative
        // short -25536.
        const uint16_t count = IsAlgorithmicType(type) ? uint16_t{1} : static_cast<uint16_t>(size);
        // Each entry sent ends with its mark: a count that the bytes left
        // cannot hold is refused before any room is made for it.
        if (rangeDefined == 0 && int64_t{count} * kEntryMarkBytes > helper.Remaining())
            return false;
        // A range is rebuilt only into a table that is kept; its entries are
        // not in the stream, so a checked one needs no cells.
        const bool cells = rangeDefined == 0 || buildRange;
        if (Initialize(type, cells ? count : uint16_t{0}) != KyStatus::kOK)
            return false;
        algorithmId_ = static_cast<uint8_t>(algorithmId);
        if (!tuid.empty())
            SetTableTUID(tuid);
        // Comes after Initialize, which sets an algorithmic table's virtual size to the count of 1
        // given to it.
        virtualSize_ = static_cast<uint16_t>(virtualSize);
        SetFlag(kCalculatedByTable, calculated != 0);
        // Set before the entries are read, since LoadNumberAt looks at this flag when it decides
        // whether to make a text.
        SetFlag(kMakeTexts, makeTexts != 0);
        SetFlag(kRangeDefined, rangeDefined != 0);
        if (rangeDefined == 0) {
            for (uint32_t i = 0; i < count && !helper.Failed(); ++i) {
                if (valueType_ == kTYP_Float || valueType_ == kTYP_AlgorithmicFloat)
                    LoadValueAt(i, helper.ReadFloat(), 2, true);
                else if (!IsTextType(valueType_))
                    LoadValueAt(i, helper.ReadInt(), true);
                // The texts sent replace any that loading the number has just made, so the
                // sender's wording wins.
                if (KeepsTexts()) {
                    const tString full = helper.ReadWString();
                    const tString medium = helper.ReadWString();
                    const tString shortText = helper.ReadWString();
                    // The texts arrive with the full one first, but this overload takes the short
                    // one first.
                    LoadValueAt(i, shortText, medium, full);
                }
                helper.ReadInt();
            }
        } else if (valueType_ == kTYP_Integer) {
            // The sender describes the table by its ends: its entries are
            // rebuilt as the sender's interpolation made them.
            const int32_t start = helper.ReadInt();
            const int32_t end = helper.ReadInt();
            // Stored here as well as in Interpolate, so that a table which is only checked still
            // knows its ends.
            rangeStart_ = Bits(start);
            rangeEnd_ = Bits(end);
            if (!helper.Failed() && cells)
                LoadValueTableInterpolated(start, end);
        } else if (valueType_ == kTYP_Float) {
            const float start = helper.ReadFloat();
            const float end = helper.ReadFloat();
            rangeStart_ = Bits(start);
            rangeEnd_ = Bits(end);
            // The stream carries no count of decimals, so rebuilt float texts get 2.
            if (!helper.Failed() && cells)
                LoadValueTableInterpolated(start, end, 2);
        }
    }
    // Takes the end mark, so the stream is left just behind this table for whatever is read next.
    helper.ReadInt();
    return !helper.Failed();
}
