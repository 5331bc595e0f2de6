#include "protocol/core/KyAttributes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <climits>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "platform/KyGuid.h"
#include "protocol/core/CIFFHelper.h"
#include "protocol/core/KyStatus.h"

namespace {

// Chunk ids and markers of the attribute list, as 32-bit numbers (the bytes
// on the stream are "llta", "hlta").
constexpr uint32_t kAttributeListForm = 0x61746C6C;
constexpr uint32_t kAttributeHeaderChunk = 0x61746C68;
constexpr int32_t kEntryMarker = 0x04040404;
constexpr int32_t kListMarker = 0x03030303;

constexpr int32_t kKeyCount = 99;
using KeySet = std::bitset<kKeyCount>;

KeySet MakeKeySet(std::initializer_list<std::pair<int, int>> ranges)
{
    KeySet set;
    for (const auto& [first, last] : ranges)
        for (int key = first; key <= last; ++key)
            set.set(static_cast<size_t>(key));
    return set;
}

const KeySet& FirstReservedSet()
{
    static const KeySet set = MakeKeySet({{0, 13}, {15, 16}, {18, 23}, {35, 40}});
    return set;
}

const KeySet& SecondReservedSet()
{
    static const KeySet set = MakeKeySet({{0, 2}, {6, 8}, {10, 13}, {15, 16}, {18, 23}});
    return set;
}

tString Decimal(int64_t value)
{
    const std::string text = std::to_string(value);
    return tString(text.begin(), text.end());
}

struct KeyName {
    int32_t key;
    const char16_t* name;
};
constexpr KeyName kKeyNames[] = {
    {0, u"TUID"},
    {1, u"Simple Friendly Name"},
    {2, u"Full Friendly Name"},
    {3, u"Simple Persistence ID"},
    {4, u"Full Persistence ID"},
    {5, u"Simple User Visible Name"},
    {6, u"Full User Visible Name"},
    {7, u"Simple Internal Name"},
    {8, u"Full Internal Name"},
    {9, u"Host Name"},
    {10, u"IP Address"},
    {11, u"Surface Is Visible"},
    {12, u"Surface Control Is Visible"},
    {13, u"Razev Object Type"},
    {14, u"Specific Object Type"},
    {15, u"Razev Object ID"},
    {16, u"Object Is Valid"},
    {17, u"Processor Type"},
    {24, u"LED Dim"},
    {25, u"LED Color"},
    {26, u"Automation Write"},
    {27, u"Layout Rule 0"},
    {28, u"Layout Rule 1"},
    {29, u"Layout Rule 2"},
    {30, u"Layout Rule 3"},
    {35, u"Layout Name 0"},
    {36, u"Layout Name 1"},
    {37, u"Layout Name 2"},
    {38, u"Layout Name 3"},
    {43, u"Channel Format"},
    {44, u"Channel Type"},
    {45, u"Channel Color"},
    {46, u"Input Channels"},
    {47, u"Channel Order"},
    {48, u"Contains Soft Keys"},
    {49, u"Most Recent Command ID"},
};

// The instance numbers whose internal name carries the unique id.
constexpr int32_t kUniqueInstanceNumbers[] = {100000, 200000, 220000, 300000, 330000};

std::atomic<uint32_t> simpleIdCounter{0};

// The internal names that instance numbers give, kept once for the process:
// every primitive of a kind has the same one, so their stores name the kept
// units instead of copying them. Names made with a unique id are never kept,
// and past kMostKeptNames the rest are copied as any text.
constexpr size_t kMostKeptNames = 256;

// The most entry lists kept for sharing: well above the count of primitive
// places of all control kinds, whose defaults are what stores share.
constexpr size_t kMostKeptLists = 1024;

const char16_t* KeptInstanceName(const tString& name)
{
    static std::mutex lock;
    static std::set<tString, std::less<>> names;
    std::lock_guard<std::mutex> guard(lock);
    auto found = names.find(name);
    if (found == names.end()) {
        if (names.size() >= kMostKeptNames || name.find(u'\0') != tString::npos)
            return nullptr;
        found = names.insert(name).first;
    }
    // Set elements stay where they are for as long as the set.
    return found->c_str();
}

}  // namespace

bool IsUnreservedIntAttributeID(int32_t key)
{
    return key >= 0 && key < kKeyCount && !FirstReservedSet().test(static_cast<size_t>(key));
}

bool IsUnreservedStringAttributeID(int32_t key)
{
    return key >= 0 && key < kKeyCount && !SecondReservedSet().test(static_cast<size_t>(key));
}

namespace {

// Passed as a value's shared units, it stands for the unique id of the store
// that reads the entry: entries that hold their store's id stay the same in
// every store, so that a list of them can be shared.
constexpr char16_t kOwnUniqueIDUnits[] = u"";

// A value's text units: a block of their own that starts with the count of
// units, a text that outlives the entry and ends at its first zero unit
// (the names of the control kinds), which the entry names without a copy,
// or the unique id of the store that reads the entry. The mark of a shared
// text lives in the lowest bit of the address, which a text of 16-bit units
// never uses; the store's id is a value no address takes.
class ValueUnits {
public:
    ValueUnits() = default;
    ValueUnits(ValueUnits&& other) noexcept : bits_(std::exchange(other.bits_, 0)) {}
    ValueUnits& operator=(ValueUnits&& other) noexcept
    {
        if (this != &other) {
            Free();
            bits_ = std::exchange(other.bits_, 0);
        }
        return *this;
    }
    ValueUnits(const ValueUnits&) = delete;
    ValueUnits& operator=(const ValueUnits&) = delete;
    ~ValueUnits() { Free(); }

    static ValueUnits Copied(const char16_t* text, uint32_t length)
    {
        ValueUnits units;
        auto* block = new char16_t[kCountUnits + length];
        std::memcpy(block, &length, sizeof length);
        std::copy_n(text, length, block + kCountUnits);
        units.bits_ = reinterpret_cast<uintptr_t>(block);
        return units;
    }
    static ValueUnits Shared(const char16_t* text)
    {
        ValueUnits units;
        units.bits_ = reinterpret_cast<uintptr_t>(text) | kSharedMark;
        return units;
    }
    static ValueUnits OwnUniqueID()
    {
        ValueUnits units;
        units.bits_ = kOwnUniqueID;
        return units;
    }
    ValueUnits Clone() const
    {
        if (bits_ == 0 || bits_ == kOwnUniqueID || (bits_ & kSharedMark) != 0) {
            ValueUnits units;
            units.bits_ = bits_;
            return units;
        }
        const auto* block = reinterpret_cast<const char16_t*>(bits_);
        uint32_t length = 0;
        std::memcpy(&length, block, sizeof length);
        return Copied(block + kCountUnits, length);
    }
    // The same text in any store: a store's own id is the same only as
    // another store's own id.
    bool SameAs(const ValueUnits& other) const
    {
        if (bits_ == other.bits_)
            return true;
        if (bits_ == kOwnUniqueID || other.bits_ == kOwnUniqueID)
            return false;
        return View() == other.View();
    }
    size_t Hash() const { return bits_ == kOwnUniqueID ? kOwnUniqueID : std::hash<std::u16string_view>{}(View()); }
    // ownID: the unique id of the store that reads the entry.
    tString Text(const tString& ownID) const
    {
        if (bits_ == 0)
            return {};
        if (bits_ == kOwnUniqueID)
            return tString(ownID.c_str());
        return tString(View());
    }

private:
    static constexpr uintptr_t kSharedMark = 1;
    static constexpr uintptr_t kOwnUniqueID = 2;
    // The units that hold the count at the start of a block of its own.
    static constexpr size_t kCountUnits = sizeof(uint32_t) / sizeof(char16_t);
    // The text of a value that is not its store's id.
    std::u16string_view View() const
    {
        if (bits_ == 0 || bits_ == kOwnUniqueID)
            return {};
        const auto* units = reinterpret_cast<const char16_t*>(bits_ & ~kSharedMark);
        if ((bits_ & kSharedMark) != 0)
            return std::u16string_view(units);
        uint32_t length = 0;
        std::memcpy(&length, units, sizeof length);
        return std::u16string_view(units + kCountUnits, length);
    }
    void Free()
    {
        if ((bits_ & kSharedMark) == 0 && bits_ != kOwnUniqueID)
            delete[] reinterpret_cast<char16_t*>(bits_);
        bits_ = 0;
    }
    uintptr_t bits_ = 0;
};

// A text key (owned; none for a numeric key) and two flags of its entry,
// kept in the low bits of the key's address, which an allocation never uses.
class KeyAndFlags {
public:
    static constexpr uintptr_t kValueIsInt = 1;
    static constexpr uintptr_t kHasTexts = 2;

    KeyAndFlags() = default;
    KeyAndFlags(KeyAndFlags&& other) noexcept : bits_(std::exchange(other.bits_, 0)) {}
    KeyAndFlags& operator=(KeyAndFlags&& other) noexcept
    {
        if (this != &other) {
            delete Key();
            bits_ = std::exchange(other.bits_, 0);
        }
        return *this;
    }
    KeyAndFlags(const KeyAndFlags&) = delete;
    KeyAndFlags& operator=(const KeyAndFlags&) = delete;
    ~KeyAndFlags() { delete Key(); }

    const tString* Key() const { return reinterpret_cast<const tString*>(bits_ & ~kFlagBits); }
    void SetKey(const tString& key)
    {
        auto* text = new tString(key);
        delete Key();
        bits_ = reinterpret_cast<uintptr_t>(text) | (bits_ & kFlagBits);
    }
    bool Has(uintptr_t flag) const { return (bits_ & flag) != 0; }
    void Set(uintptr_t flag, bool on) { bits_ = on ? bits_ | flag : bits_ & ~flag; }
    KeyAndFlags Clone() const
    {
        KeyAndFlags copy;
        if (Key() != nullptr)
            copy.SetKey(*Key());
        copy.bits_ |= bits_ & kFlagBits;
        return copy;
    }
    // The same flags and key text.
    bool SameAs(const KeyAndFlags& other) const
    {
        if ((bits_ & kFlagBits) != (other.bits_ & kFlagBits))
            return false;
        if (Key() == nullptr || other.Key() == nullptr)
            return Key() == other.Key();
        return *Key() == *other.Key();
    }
    size_t Hash() const { return (Key() != nullptr ? std::hash<tString>{}(*Key()) : 0) ^ (bits_ & kFlagBits); }

private:
    static constexpr uintptr_t kFlagBits = kValueIsInt | kHasTexts;
    static_assert(alignof(tString) > kFlagBits && __STDCPP_DEFAULT_NEW_ALIGNMENT__ > kFlagBits);
    uintptr_t bits_ = 0;
};

}  // namespace

// One attribute, held in place in the store's list. An entry has texts
// unless both its key and its value are numbers: a numeric key beside a text
// value has its decimal form as key text, a numeric value beside a text key
// its decimal form as value text. Only a text key is kept as text; a numeric
// key's text is made when asked for. The value's text is kept in a block of
// its exact length (none when empty), as most values are empty or long, or
// is a text that outlives the entry. Stores are many (one per primitive of
// every control) and their entries few: an entry is kept to three words.
struct KyAttributes::tAttributeEntry {
    KeyAndFlags key;        // the text key and the flags
    ValueUnits valueUnits;  // the value's text while hasTexts
    int32_t intKey = -1;
    int32_t intValue = -1;

    bool keyIsInt() const { return key.Key() == nullptr; }
    bool valueIsInt() const { return key.Has(KeyAndFlags::kValueIsInt); }
    bool hasTexts() const { return key.Has(KeyAndFlags::kHasTexts); }
    void SetValueIsInt(bool on) { key.Set(KeyAndFlags::kValueIsInt, on); }
    void SetHasTexts(bool on) { key.Set(KeyAndFlags::kHasTexts, on); }
    const tString& keyText() const { return *key.Key(); }

    static tAttributeEntry NumberKeyed(int32_t key)
    {
        tAttributeEntry entry;
        entry.intKey = key;
        return entry;
    }
    static tAttributeEntry TextKeyed(const tString& key)
    {
        tAttributeEntry entry;
        entry.key.SetKey(key);
        entry.SetHasTexts(true);
        return entry;
    }
    tString KeyText() const { return keyIsInt() ? Decimal(intKey) : keyText(); }
    bool KeyTextIs(const tString& key) const
    {
        return hasTexts() && (keyIsInt() ? Decimal(intKey) == key : keyText() == key);
    }
    void SetNumber(int32_t value)
    {
        intValue = value;
        SetValueIsInt(true);
        if (keyIsInt()) {
            SetHasTexts(false);
            StoreValueText({});
        } else {
            StoreValueText(Decimal(value));
        }
    }
    // sharedUnits, when not null, holds the units of value, up to a zero
    // unit, for as long as the entry lives.
    void SetText(const tString& value, const char16_t* sharedUnits = nullptr)
    {
        SetHasTexts(true);
        StoreValueText(value, sharedUnits);
        intValue = -1;
        SetValueIsInt(false);
    }
    void StoreValueText(const tString& text, const char16_t* sharedUnits = nullptr)
    {
        // No text of an attribute comes near 4 G units: the wire counts them
        // in 32 bits.
        const auto length = static_cast<uint32_t>(std::min<size_t>(text.size(), UINT32_MAX));
        ValueUnits units;
        if (length != 0) {
            if (sharedUnits == kOwnUniqueIDUnits)
                units = ValueUnits::OwnUniqueID();
            else if (sharedUnits != nullptr)
                units = ValueUnits::Shared(sharedUnits);
            else
                units = ValueUnits::Copied(text.data(), length);
        }
        valueUnits = std::move(units);
    }
    // ownID: the unique id of the store that reads the entry.
    tString StoredValueText(const tString& ownID) const { return valueUnits.Text(ownID); }
    tString ValueText(const tString& ownID) const { return hasTexts() ? StoredValueText(ownID) : Decimal(intValue); }

    tAttributeEntry Clone() const
    {
        tAttributeEntry copy;
        copy.key = key.Clone();
        copy.valueUnits = valueUnits.Clone();
        copy.intKey = intKey;
        copy.intValue = intValue;
        return copy;
    }
    // The same entry in any store.
    bool SameAs(const tAttributeEntry& other) const
    {
        return intKey == other.intKey && intValue == other.intValue && key.SameAs(other.key) &&
               valueUnits.SameAs(other.valueUnits);
    }
    size_t Hash() const
    {
        size_t hash = key.Hash();
        for (size_t part : {static_cast<size_t>(static_cast<uint32_t>(intKey)),
                            static_cast<size_t>(static_cast<uint32_t>(intValue)), valueUnits.Hash()})
            hash = hash * 1099511628211u ^ part;
        return hash;
    }
};
// What a change owes its owners once the lock is released.
struct KyAttributes::Notice {
    KyAttributeOwner* receiver = nullptr;  // the one owner that hears a notified change
    KyAttributeOwner* hook = nullptr;      // the owner of the numeric value hook
    AttributeChangeData change;
    int32_t key = 0;
    int32_t value = 0;
    int32_t previous = 0;
};

KyAttributes::KyAttributes(uint32_t flags)
{
    static_assert(sizeof(tAttributeEntry) <= 3 * sizeof(void*));
    // A store is made per object and primitive: no word more than it needs.
    static_assert(sizeof(KyAttributes) <= 11 * sizeof(void*));
    if ((flags & kATRF_NoAttributes) != 0)
        return;
    const bool simple = (flags & kATRF_SimpleUniqueID) != 0;
    const bool unique = simple || (flags & kATRF_NoUniqueID) == 0;
    if (simple) {
        simpleID_ = NextSimpleID();
        hasSimpleID_ = true;
    } else if (unique) {
        tString text;
        GetAUniqueIDString(text);
        uniqueText_ = std::make_unique<const tString>(std::move(text));
    }
    CreateBaseAttributes(flags);
    // The unique id never changes once made: its entries stand for it.
    if (unique)
        SetTextAttribute(kATR_SimplePersistenceID, OwnUniqueID(), kOwnUniqueIDUnits, false);
}

tString KyAttributes::OwnUniqueID() const
{
    if (hasSimpleID_)
        return Decimal(simpleID_);
    return uniqueText_ != nullptr ? *uniqueText_ : tString();
}

KyAttributes::~KyAttributes()
{
    std::lock_guard<KyCompactLock> guard(lock_);
    entries_.clear();
    shared_ = nullptr;
    primitiveOwner_ = nullptr;
    implOwner_ = nullptr;
}

void KyAttributes::CreateBaseAttributes(uint32_t flags)
{
    std::lock_guard<KyCompactLock> guard(lock_);
    auto addText = [this](int32_t key, const tString& value, const char16_t* sharedUnits = nullptr) {
        tAttributeEntry entry = tAttributeEntry::NumberKeyed(key);
        entry.SetText(value, sharedUnits);
        AppendLocked(std::move(entry));
    };
    const bool withUniqueID = (flags & kATRF_SimpleUniqueID) != 0 || (flags & kATRF_NoUniqueID) == 0;
    const std::pair<uint32_t, std::array<int32_t, 2>> pairs[] = {
        {kATRF_NoFriendlyNames, {1, 2}},
        {kATRF_NoInternalNames, {7, 8}},
        {kATRF_NoPersistenceIDs, {3, 4}},
        {kATRF_NoUserVisibleNames, {5, 6}},
    };
    constexpr int32_t kNumberKeys[] = {13, 14, 15};
    // Room for exactly the base entries.
    size_t count = (withUniqueID ? 1 : 0) + std::size(kNumberKeys);
    for (const auto& [bit, keys] : pairs)
        count += (flags & bit) == 0 ? keys.size() : 0;
    entries_.reserve(count);
    if (withUniqueID)
        addText(kATR_TUID, OwnUniqueID(), kOwnUniqueIDUnits);
    for (const auto& [bit, keys] : pairs)
        if ((flags & bit) == 0)
            for (int32_t key : keys)
                addText(key, {});
    for (int32_t key : kNumberKeys) {
        tAttributeEntry entry = tAttributeEntry::NumberKeyed(key);
        entry.SetNumber(0);
        AppendLocked(std::move(entry));
    }
}

void KyAttributes::AppendLocked(tAttributeEntry entry)
{
    OwnEntriesLocked();
    // Most stores keep only a few entries more than their base ones: the
    // list grows by a few places at a time rather than doubling.
    if (entries_.size() == entries_.capacity())
        entries_.reserve(entries_.size() + std::max<size_t>(kGrowth, entries_.size() / 4));
    entries_.push_back(std::move(entry));
}

template <class Owner>
int32_t KyAttributes::SetOwner(Owner*& slot, Owner* owner)
{
    if (owner == nullptr)
        return KyStatus::kNoObject;
    std::lock_guard<KyCompactLock> guard(lock_);
    slot = owner;
    return KyStatus::kOK;
}

int32_t KyAttributes::SetDOF_KyCommonAttributeAccess(KyAttributeOwner* owner)
{
    return SetOwner(dofOwner_, owner);
}

int32_t KyAttributes::SetImplKyPrimitiveControl(KyAttributeOwner* owner)
{
    return SetOwner(primitiveOwner_, owner);
}

int32_t KyAttributes::SetImplKyObject(KyAttributeImplOwner* owner)
{
    return SetOwner(implOwner_, owner);
}

void KyAttributes::DeleteAttributes()
{
    std::lock_guard<KyCompactLock> guard(lock_);
    entries_.clear();
    shared_ = nullptr;
}

bool KyAttributes::SameEntries(const EntryList& a, const EntryList& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const tAttributeEntry& x, const tAttributeEntry& y) { return x.SameAs(y); });
}

const KyAttributes::EntryList& KyAttributes::ListLocked() const
{
    return shared_ != nullptr ? *shared_ : entries_;
}

void KyAttributes::OwnEntriesLocked()
{
    if (shared_ == nullptr)
        return;
    EntryList own;
    own.reserve(shared_->size());
    for (const tAttributeEntry& entry : *shared_)
        own.push_back(entry.Clone());
    entries_ = std::move(own);
    shared_ = nullptr;
}

const KyAttributes::EntryList* KyAttributes::KeptList(const EntryList& entries)
{
    // Each list is kept until the process ends (the registry itself is never
    // destroyed, so that no store outlives a list it names).
    struct Registry {
        std::mutex lock;
        std::unordered_multimap<size_t, std::unique_ptr<const EntryList>> lists;  // by SameEntries hash
    };
    static auto* registry = new Registry;
    size_t hash = entries.size();
    for (const tAttributeEntry& entry : entries)
        hash = hash * 1099511628211u ^ entry.Hash();
    std::lock_guard<std::mutex> guard(registry->lock);
    const auto [first, last] = registry->lists.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (SameEntries(*it->second, entries))
            return it->second.get();
    if (registry->lists.size() >= kMostKeptLists)
        return nullptr;
    auto kept = std::make_unique<EntryList>();
    kept->reserve(entries.size());
    for (const tAttributeEntry& entry : entries)
        kept->push_back(entry.Clone());
    return registry->lists.emplace(hash, std::move(kept))->second.get();
}

void KyAttributes::ShareEntries()
{
    // The list is compared and kept with the store's lock let go (the
    // registry's lock is a leaf), then taken in if the store has not changed
    // in between.
    EntryList copy;
    {
        std::lock_guard<KyCompactLock> guard(lock_);
        if (shared_ != nullptr || entries_.empty())
            return;
        copy.reserve(entries_.size());
        for (const tAttributeEntry& entry : entries_)
            copy.push_back(entry.Clone());
    }
    const EntryList* kept = KeptList(copy);
    if (kept == nullptr)
        return;
    std::lock_guard<KyCompactLock> guard(lock_);
    if (shared_ != nullptr || !SameEntries(*kept, entries_))
        return;
    entries_ = EntryList();
    shared_ = kept;
}

bool KyAttributes::SharesEntries() const
{
    std::lock_guard<KyCompactLock> guard(lock_);
    return shared_ != nullptr;
}

int32_t KyAttributes::FindLocked(int32_t key) const
{
    const EntryList& entries = ListLocked();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].intKey == key)
            return static_cast<int32_t>(i);
    return -1;
}

int32_t KyAttributes::FindLocked(const tString& key) const
{
    const EntryList& entries = ListLocked();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].KeyTextIs(key))
            return static_cast<int32_t>(i);
    return -1;
}

bool KyAttributes::FindAttribute(int32_t key, int32_t& index) const
{
    std::lock_guard<KyCompactLock> guard(lock_);
    index = FindLocked(key);
    return index >= 0;
}

bool KyAttributes::FindAttribute(const tString& key, int32_t& index) const
{
    std::lock_guard<KyCompactLock> guard(lock_);
    index = FindLocked(key);
    return index >= 0;
}

int32_t KyAttributes::GetAttribute(int32_t key, int32_t& value) const
{
    value = 0;
    std::lock_guard<KyCompactLock> guard(lock_);
    const int32_t index = FindLocked(key);
    if (index < 0)
        return KyStatus::kNotFound;
    const tAttributeEntry& entry = ListLocked()[static_cast<size_t>(index)];
    if (!entry.keyIsInt())
        return KyStatus::kAttributeOtherType;
    if (!entry.valueIsInt())
        return KyStatus::kValueIsText;
    value = entry.intValue;
    return KyStatus::kOK;
}

int32_t KyAttributes::GetAttribute(const tString& key, int32_t& value) const
{
    value = 0;
    std::lock_guard<KyCompactLock> guard(lock_);
    const int32_t index = FindLocked(key);
    if (index < 0)
        return KyStatus::kNotFound;
    const tAttributeEntry& entry = ListLocked()[static_cast<size_t>(index)];
    if (!entry.valueIsInt())
        return KyStatus::kValueIsText;
    value = entry.intValue;
    return KyStatus::kOK;
}

int32_t KyAttributes::GetAttribute(int32_t key, tString& value) const
{
    value.clear();
    // The host name and the IP address are answered from two process-wide
    // texts that nothing fills, whatever the store holds.
    if (key == kATR_HostName || key == kATR_IPAddress)
        return KyStatus::kOK;
    std::lock_guard<KyCompactLock> guard(lock_);
    const int32_t index = FindLocked(key);
    if (index < 0)
        return KyStatus::kNotFound;
    const tAttributeEntry& entry = ListLocked()[static_cast<size_t>(index)];
    if (!entry.keyIsInt())
        return KyStatus::kAttributeOtherType;
    value = entry.ValueText(OwnUniqueID());
    return KyStatus::kOK;
}

int32_t KyAttributes::GetAttribute(const tString& key, tString& value) const
{
    value.clear();
    std::lock_guard<KyCompactLock> guard(lock_);
    const int32_t index = FindLocked(key);
    if (index < 0)
        return KyStatus::kNotFound;
    value = ListLocked()[static_cast<size_t>(index)].ValueText(OwnUniqueID());
    return KyStatus::kOK;
}

int32_t KyAttributes::GetSimpleFriendlyName(tString& value) const
{
    return GetAttribute(kATR_SimpleFriendlyName, value);
}

int32_t KyAttributes::GetSimplePersistenceID(tString& value) const
{
    return GetAttribute(kATR_SimplePersistenceID, value);
}

int32_t KyAttributes::GetFullPersistenceID(tString& value) const
{
    return GetAttribute(kATR_FullPersistenceID, value);
}

int32_t KyAttributes::GetSpecificID(uint32_t& id) const
{
    std::lock_guard<KyCompactLock> guard(lock_);
    id = static_cast<uint32_t>(specificID_) / 1000;
    return KyStatus::kOK;
}

int32_t KyAttributes::ObjectTypeLocked() const
{
    for (const auto& entry : ListLocked())
        if (entry.keyIsInt() && entry.intKey == kATR_RazevObjectType)
            return entry.valueIsInt() ? entry.intValue : 0;
    return 0;
}

bool KyAttributes::AnyOwnerLocked() const
{
    return dofOwner_ != nullptr || primitiveOwner_ != nullptr || implOwner_ != nullptr;
}

void KyAttributes::Deliver(const Notice& notice) const
{
    if (notice.hook != nullptr)
        notice.hook->OnIntAttributeStored(notice.key, notice.value, notice.previous);
    if (notice.receiver != nullptr)
        notice.receiver->NotifyAttributeChange(notice.change);
}

void KyAttributes::SetIdentifyingAttibutesForImplClass(int32_t key, int32_t value) const
{
    KyAttributeImplOwner* owner = nullptr;
    {
        std::lock_guard<KyCompactLock> guard(lock_);
        owner = implOwner_;
    }
    if (owner != nullptr && key == kATR_RazevObjectType)
        owner->SetIdentifyingObjectType(value);
}

void KyAttributes::SetIdentifyingAttibutesForImplClass(int32_t key, const tString& value) const
{
    KyAttributeImplOwner* owner = nullptr;
    {
        std::lock_guard<KyCompactLock> guard(lock_);
        owner = implOwner_;
    }
    if (owner != nullptr && (key == 2 || key == 4 || key == 6 || key == 8))
        owner->SetIdentifyingText(key, value);
}

namespace {

// The owner that hears a notified change: the implementation object, else
// the primitive control, else the node object.
KyAttributeOwner* Receiver(KyAttributeOwner* impl, KyAttributeOwner* primitive, KyAttributeOwner* dof)
{
    return impl != nullptr ? impl : primitive != nullptr ? primitive : dof;
}

}  // namespace

// A value a setter writes: a number, or (text not null) a text, kept in
// sharedUnits when that is not null.
struct KyAttributes::NewValue {
    int32_t number = 0;
    const tString* text = nullptr;
    const char16_t* sharedUnits = nullptr;
};

KyAttributes::tAttributeEntry* KyAttributes::FindForWriteLocked(int32_t key)
{
    // Only numeric-keyed entries are set by a number key, so that key -1
    // never lands on a text-keyed entry.
    for (auto& entry : entries_)
        if (entry.keyIsInt() && entry.intKey == key)
            return &entry;
    return nullptr;
}

KyAttributes::tAttributeEntry* KyAttributes::FindForWriteLocked(const tString& key)
{
    const int32_t index = FindLocked(key);
    return index >= 0 ? &entries_[static_cast<size_t>(index)] : nullptr;
}

template <class Key>
int32_t KyAttributes::StoreValue(const Key& key, const NewValue& value, uint32_t notify)
{
    constexpr bool kNumberKey = std::is_same_v<Key, int32_t>;
    const auto assign = [&value](tAttributeEntry& entry) {
        if (value.text != nullptr) {
            entry.SetText(*value.text, value.sharedUnits);
        } else if (!kNumberKey && entry.keyIsInt()) {
            // A numeric key found by its decimal text keeps its text pair
            // while its value turns into a number.
            entry.intValue = value.number;
            entry.SetValueIsInt(true);
            entry.StoreValueText(Decimal(value.number));
        } else {
            entry.SetNumber(value.number);
        }
    };
    Notice notice;
    {
        std::lock_guard<KyCompactLock> guard(lock_);
        OwnEntriesLocked();
        if (tAttributeEntry* found = FindForWriteLocked(key)) {
            notice.previous = found->valueIsInt() ? found->intValue : 0;
            assign(*found);
        } else {
            tAttributeEntry entry = [&key] {
                if constexpr (kNumberKey)
                    return tAttributeEntry::NumberKeyed(key);
                else
                    return tAttributeEntry::TextKeyed(key);
            }();
            assign(entry);
            AppendLocked(std::move(entry));
        }
        // Numbers under number keys are also told to the value hook.
        if constexpr (kNumberKey) {
            if (value.text == nullptr) {
                notice.hook = dofOwner_ != nullptr ? dofOwner_ : implOwner_;
                notice.key = key;
                notice.value = value.number;
            }
        }
        if (notify != 0 && AnyOwnerLocked()) {
            AttributeChangeData& change = notice.change;
            notice.receiver = Receiver(implOwner_, primitiveOwner_, dofOwner_);
            change.changeKind = kAttributeChanged;
            change.objectType = ObjectTypeLocked();
            if constexpr (kNumberKey) {
                change.intKey = static_cast<uint32_t>(key);
            } else {
                change.keyIsString = 1;
                change.keyText = key;
            }
            if (value.text != nullptr) {
                change.valueIsString = 1;
                change.valueText = *value.text;
            } else {
                change.intValue = value.number;
            }
            change.notify = notify;
        }
    }
    Deliver(notice);
    return KyStatus::kOK;
}

int32_t KyAttributes::SetAttribute2(int32_t key, int32_t value, bool notify)
{
    SetIdentifyingAttibutesForImplClass(key, value);
    return StoreValue(key, NewValue{value}, notify ? 1u : 0u);
}

int32_t KyAttributes::SetAttribute(int32_t key, int32_t value, uint32_t notify)
{
    return SetAttribute2(key, value, notify != 0);
}

int32_t KyAttributes::SetAttribute2(int32_t key, const tString& value, bool notify)
{
    return SetTextAttribute(key, value, nullptr, notify);
}

int32_t KyAttributes::SetSharedTextAttribute(int32_t key, const char16_t* text, bool notify)
{
    return SetTextAttribute(key, tString(text), text, notify);
}

int32_t KyAttributes::SetTextAttribute(int32_t key, const tString& value, const char16_t* sharedUnits, bool notify)
{
    SetIdentifyingAttibutesForImplClass(key, value);
    return StoreValue(key, NewValue{0, &value, sharedUnits}, notify ? 1u : 0u);
}

int32_t KyAttributes::SetAttribute(int32_t key, const tString& value, uint32_t notify)
{
    return SetAttribute2(key, value, notify != 0);
}

int32_t KyAttributes::SetAttribute(const tString& key, const tString& value, uint32_t notify)
{
    return StoreValue(key, NewValue{0, &value}, notify);
}

int32_t KyAttributes::SetAttribute(const tString& key, int32_t value, uint32_t notify)
{
    return StoreValue(key, NewValue{value}, notify);
}

int32_t KyAttributes::SetSimpleFriendlyName(const tString& value, uint32_t notify)
{
    return SetAttribute(kATR_SimpleFriendlyName, value, notify);
}

int32_t KyAttributes::SetSimplePersistenceID(const tString& value, uint32_t notify)
{
    return SetAttribute(kATR_SimplePersistenceID, value, notify);
}

int32_t KyAttributes::SetSimplePersistenceID2(const tString& value, bool notify)
{
    return SetAttribute2(kATR_SimplePersistenceID, value, notify);
}

int32_t KyAttributes::SetSpecificID(uint32_t id)
{
    std::lock_guard<KyCompactLock> guard(lock_);
    specificID_ = static_cast<int32_t>(id * 1000u);
    return KyStatus::kOK;
}

int32_t KyAttributes::SetInstanceNumber(int32_t number)
{
    tString text;
    bool unique = false;
    {
        std::lock_guard<KyCompactLock> guard(lock_);
        instanceNumber_ = number;
        text = Decimal(int64_t{number} + specificID_);
        for (int32_t special : kUniqueInstanceNumbers)
            if (number == special) {
                if (!HasUniqueID()) {
                    tString made;
                    GetAUniqueIDString(made);
                    uniqueText_ = std::make_unique<const tString>(std::move(made));
                }
                text += u':';
                text += OwnUniqueID();
                unique = true;
            }
    }
    return SetTextAttribute(kATR_SimpleInternalName, text, unique ? nullptr : KeptInstanceName(text), false);
}

int32_t KyAttributes::DeleteAttribute2(int32_t key, bool notify)
{
    Notice notice;
    {
        std::lock_guard<KyCompactLock> guard(lock_);
        const int32_t index = FindLocked(key);
        if (index < 0)
            return KyStatus::kNotFound;
        OwnEntriesLocked();
        const bool removedNumber = entries_[static_cast<size_t>(index)].valueIsInt();
        entries_.erase(entries_.begin() + index);
        if (notify && AnyOwnerLocked()) {
            notice.receiver = Receiver(implOwner_, primitiveOwner_, dofOwner_);
            notice.change.changeKind = kAttributeDeleted;
            notice.change.objectType = ObjectTypeLocked();
            notice.change.valueIsString = removedNumber ? 0 : 1;
            notice.change.intKey = static_cast<uint32_t>(key);
            notice.change.notify = 1;
        }
    }
    Deliver(notice);
    return KyStatus::kOK;
}

int32_t KyAttributes::DeleteAttribute(int32_t key, uint32_t notify)
{
    return DeleteAttribute2(key, notify != 0);
}

int32_t KyAttributes::DeleteAttribute(const tString& key, uint32_t notify)
{
    Notice notice;
    {
        std::lock_guard<KyCompactLock> guard(lock_);
        const int32_t index = FindLocked(key);
        if (index < 0)
            return KyStatus::kNotFound;
        OwnEntriesLocked();
        const bool removedNumber = entries_[static_cast<size_t>(index)].valueIsInt();
        entries_.erase(entries_.begin() + index);
        // A deletion by text key is told to the node object only.
        if (notify != 0 && dofOwner_ != nullptr) {
            notice.receiver = dofOwner_;
            notice.change.changeKind = kAttributeDeleted;
            notice.change.objectType = ObjectTypeLocked();
            notice.change.keyIsString = 1;
            notice.change.valueIsString = removedNumber ? 0 : 1;
            notice.change.keyText = key;
            notice.change.notify = notify;
        }
    }
    Deliver(notice);
    return KyStatus::kOK;
}

int32_t KyAttributes::GetAllAttributes(std::vector<tOneAttributeBinding>& bindings) const
{
    bindings.clear();
    std::lock_guard<KyCompactLock> guard(lock_);
    const EntryList& entries = ListLocked();
    bindings.reserve(entries.size());
    const tString ownID = OwnUniqueID();
    for (const auto& entry : entries) {
        tOneAttributeBinding binding;
        if (!entry.keyIsInt())
            binding.name = entry.keyText();
        else if (!GetStringForKyAttribute(entry.intKey, binding.name))
            binding.name = Decimal(entry.intKey);
        binding.value = entry.ValueText(ownID);
        bindings.push_back(std::move(binding));
    }
    return KyStatus::kOK;
}

int32_t KyAttributes::RemoteGetAllAttributesForOneObjectW(
    std::vector<DOF_RAZEV_Types::OneFullAttributeW>& records) const
{
    std::lock_guard<KyCompactLock> guard(lock_);
    const EntryList& entries = ListLocked();
    records.resize(entries.size());
    size_t filled = 0;
    const tString ownID = OwnUniqueID();
    for (const auto& entry : entries) {
        if (!entry.keyIsInt())
            continue;
        DOF_RAZEV_Types::OneFullAttributeW& record = records[filled++];
        record.keyKind = 0;
        record.keyText = entry.hasTexts() ? entry.KeyText() : tString();
        record.keyNumber = entry.intKey;
        record.valueKind = entry.valueIsInt() ? 0 : 1;
        record.valueText.clear();
        if (!entry.valueIsInt()) {
            const tString text = entry.StoredValueText(ownID);
            record.valueText = text.substr(0, text.find(u'\0'));
        }
        record.valueNumber = entry.intValue;
    }
    records.resize(filled);
    return KyStatus::kOK;
}

int32_t KyAttributes::GetAttributeCount() const
{
    std::lock_guard<KyCompactLock> guard(lock_);
    return static_cast<int32_t>(ListLocked().size());
}

bool KyAttributes::SelectedLocked(const tAttributeEntry& entry, bool secondMode) const
{
    if (!entry.keyIsInt())
        return true;
    if (secondMode)
        return IsUnreservedStringAttributeID(entry.intKey);
    if (IsUnreservedIntAttributeID(entry.intKey))
        return true;
    // A switch control also carries its simple user-visible name.
    if (entry.intKey == kATR_SimpleUserVisibleName && implOwner_ != nullptr) {
        int32_t type = -1;
        int32_t kind = -1;
        for (const auto& other : ListLocked())
            if (other.keyIsInt() && other.valueIsInt()) {
                if (other.intKey == kATR_RazevObjectType)
                    type = other.intValue;
                else if (other.intKey == kATR_SpecificObjectType)
                    kind = other.intValue;
            }
        return type == 4 && kind == 13;
    }
    return false;
}

void KyAttributes::Marshal(CIFFHelper& helper, bool secondMode) const
{
    std::lock_guard<KyCompactLock> guard(lock_);
    MarshalLocked(helper, secondMode);
}

void KyAttributes::MarshalLocked(CIFFHelper& helper, bool secondMode) const
{
    const EntryList& entries = ListLocked();
    int32_t count = 0;
    for (const auto& entry : entries)
        count += SelectedLocked(entry, secondMode) ? 1 : 0;
    helper.WriteIntChunk(CIFFHelper::kListId, static_cast<int32_t>(kAttributeListForm), CIFFHelper::kPatchSize);
    helper.WriteIntChunk(kAttributeHeaderChunk, count, CIFFHelper::kPatchSize);
    helper.EndChunk();
    for (const auto& entry : entries)
        if (SelectedLocked(entry, secondMode))
            MarshalOneAttribute(helper, entry);
    helper.WriteInt(kListMarker);
    helper.EndChunk();
}

void KyAttributes::MarshalOneAttribute(CIFFHelper& helper, const tAttributeEntry& entry) const
{
    helper.WriteInt(entry.keyIsInt() ? 1 : 0);
    helper.WriteInt(entry.intKey);
    helper.WriteInt(entry.valueIsInt() ? 1 : 0);
    helper.WriteInt(entry.intValue);
    if (!entry.keyIsInt())
        helper.WriteWString(entry.keyText());
    if (!entry.valueIsInt())
        helper.WriteWString(entry.StoredValueText(OwnUniqueID()));
    helper.WriteInt(kEntryMarker);
}

bool KyAttributes::Unmarshal(CIFFHelper& helper)
{
    CIFFHelper::ChunkHeader header;
    helper.ReadChunkHeader(header);
    helper.ReadChunkHeader(header);
    const int32_t count = helper.ReadInt();
    for (int32_t i = 0; i < count && !helper.Failed(); ++i)
        UnmarshalOneAttribute(helper);
    helper.ReadInt();
    return !helper.Failed();
}

void KyAttributes::UnmarshalOneAttribute(CIFFHelper& helper)
{
    const bool keyIsInt = helper.ReadInt() != 0;
    const int32_t intKey = helper.ReadInt();
    const bool valueIsInt = helper.ReadInt() != 0;
    const int32_t intValue = helper.ReadInt();
    const tString keyText = keyIsInt ? tString() : helper.ReadWString();
    const tString valueText = valueIsInt ? tString() : helper.ReadWString();
    helper.ReadInt();
    if (helper.Failed())
        return;
    if (keyIsInt && valueIsInt)
        SetAttribute2(intKey, intValue, false);
    else if (keyIsInt)
        SetAttribute2(intKey, valueText, false);
    else if (valueIsInt)
        SetAttribute(keyText, intValue, 0);
    else
        SetAttribute(keyText, valueText, 0);
}

void KyAttributes::MarshalToOctetStream(std::vector<uint8_t>& bytes, bool secondMode) const
{
    std::lock_guard<KyCompactLock> guard(lock_);
    int32_t written = 0;
    {
        CIFFHelper::CStreamVector stream(bytes);
        CIFFHelper helper(stream);
        MarshalLocked(helper, secondMode);
        written = stream.HighWaterMark();
    }
    bytes.resize(static_cast<size_t>(written) + 10);
}

bool KyAttributes::UnmarshalFromOctetStream(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() > INT32_MAX)
        return false;
    // The stream only reads; CStreamMem takes a writable buffer.
    CIFFHelper::CStreamMem stream(const_cast<uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    CIFFHelper helper(stream);
    return Unmarshal(helper);
}

void KyAttributes::GetAUniqueIDString(tString& text)
{
    KyMakeGuidString(text);
}

void KyAttributes::GetUniqueIDString(tString& text)
{
    KyMakeGuidString(text);
}

int32_t KyAttributes::NextSimpleID()
{
    uint32_t current = simpleIdCounter.load();
    uint32_t next = 0;
    do {
        next = current == 0xFFFFFFFEu ? 0 : current + 1;
    } while (!simpleIdCounter.compare_exchange_weak(current, next));
    return static_cast<int32_t>(next);
}

void KyAttributes::GetSimpleUniqueIDString(tString& text)
{
    text = Decimal(NextSimpleID());
}

bool KyAttributes::GetStringForKyAttribute(int32_t key, tString& text)
{
    for (const KeyName& name : kKeyNames)
        if (name.key == key) {
            text = name.name;
            return true;
        }
    return false;
}

tString KyAttributes::UniqueID() const
{
    std::lock_guard<KyCompactLock> guard(lock_);
    return OwnUniqueID();
}

int32_t KyAttributes::InstanceNumber() const
{
    std::lock_guard<KyCompactLock> guard(lock_);
    return instanceNumber_;
}
