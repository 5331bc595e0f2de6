// KyAttributes: the attribute store every protocol object carries. Keys are
// numbers of tATRIBID or texts, values numbers or texts; it creates the base
// attributes, keeps the object's unique id, reports every change to exactly
// one owner, lists itself for the exported and the remote interface and
// marshals itself as a CIFF attribute list ("TSIL"/"llta"/"hlta").
//
// One store may be used by the program's threads and the network's receive
// threads at once: every operation runs under the store's own lock, and the
// owner hooks are called after it is released.
//
// The entries an object of a kind is made with are mostly the same for every
// object of that kind: a store may share them (ShareEntries) with the stores
// that hold the same ones. A shared list is kept once for the process and
// never changes; a store's first change copies it for that store alone,
// under the store's lock. Reads, listings and marshalled bytes are the same
// either way.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dof_comm/AttributeRecords.h"
#include "platform/KyCompactLock.h"
#include "platform/TString.h"
#include "protocol/api/public/Razev2Constants.h"
#include "protocol/core/KyAttributeOwner.h"
#include "protocol/core/KyStatus.h"

class CIFFHelper;

// Construction flags.
enum tKyAttributeFlags : uint32_t {
    kATRF_SimpleUniqueID = 0x01,     // a decimal id from the process counter, not a GUID
    kATRF_NoAttributes = 0x02,       // no unique id, no base attributes
    kATRF_NoUniqueID = 0x04,         // without 0x01: no unique id, no key 0, no persistence id
    kATRF_NoFriendlyNames = 0x08,    // no keys 1 and 2
    kATRF_NoInternalNames = 0x10,    // no keys 7 and 8
    kATRF_NoPersistenceIDs = 0x20,   // no keys 3 and 4
    kATRF_NoUserVisibleNames = 0x40  // no keys 5 and 6
};

// One attribute as two texts (name, value), as the exported interface lists it.
struct tOneAttributeBinding {
    tString name;
    tString value;
};

// The reserved key sets: the first chooses what the default marshalling
// carries and what a receiver of a remote attribute list applies, the second
// what the second marshalling mode carries. False for keys outside 0 to 98.
bool IsUnreservedIntAttributeID(int32_t key);
bool IsUnreservedStringAttributeID(int32_t key);

class KyAttributes {
public:
    explicit KyAttributes(uint32_t flags);
    ~KyAttributes();
    KyAttributes(const KyAttributes&) = delete;
    KyAttributes& operator=(const KyAttributes&) = delete;

    // Owner links (not owned); 41 for a null object, the link then stays.
    int32_t SetDOF_KyCommonAttributeAccess(KyAttributeOwner* owner);
    int32_t SetImplKyPrimitiveControl(KyAttributeOwner* owner);
    int32_t SetImplKyObject(KyAttributeImplOwner* owner);

    // Deletes every entry without notification.
    void DeleteAttributes();

    // Shares the entries with every store that holds the same ones (the
    // store's own unique id counts as the same in each); called once an
    // object has its defaults. Past a bound of lists kept for the process,
    // the store keeps its own.
    void ShareEntries();
    // True from ShareEntries until the store's first change.
    bool SharesEntries() const;

    // Lookup: the position of the first matching entry, or -1.
    bool FindAttribute(int32_t key, int32_t& index) const;
    bool FindAttribute(const tString& key, int32_t& index) const;

    // Reads: the out value is cleared first. 20 not found, 21 the entry found
    // by a number has a string key, 23 a number was asked of a text value.
    int32_t GetAttribute(int32_t key, int32_t& value) const;
    int32_t GetAttribute(const tString& key, int32_t& value) const;
    int32_t GetAttribute(int32_t key, tString& value) const;
    int32_t GetAttribute(const tString& key, tString& value) const;
    int32_t GetSimpleFriendlyName(tString& value) const;
    int32_t GetSimplePersistenceID(tString& value) const;
    int32_t GetFullPersistenceID(tString& value) const;
    int32_t GetSpecificID(uint32_t& id) const;

    // Writes (0). A notify argument counts as true when it is not 0.
    int32_t SetAttribute2(int32_t key, int32_t value, bool notify);
    int32_t SetAttribute(int32_t key, int32_t value, uint32_t notify);
    int32_t SetAttribute2(int32_t key, const tString& value, bool notify);
    // SetAttribute2 with a text of static duration, which the store keeps
    // without a copy of its own.
    int32_t SetSharedTextAttribute(int32_t key, const char16_t* text, bool notify);
    int32_t SetAttribute(int32_t key, const tString& value, uint32_t notify);
    int32_t SetAttribute(const tString& key, const tString& value, uint32_t notify);
    int32_t SetAttribute(const tString& key, int32_t value, uint32_t notify);
    int32_t SetSimpleFriendlyName(const tString& value, uint32_t notify);
    int32_t SetSimplePersistenceID(const tString& value, uint32_t notify);
    int32_t SetSimplePersistenceID2(const tString& value, bool notify);
    int32_t SetSpecificID(uint32_t id);
    int32_t SetInstanceNumber(int32_t number);

    // Deletes (0, or 20 when absent).
    int32_t DeleteAttribute2(int32_t key, bool notify);
    int32_t DeleteAttribute(int32_t key, uint32_t notify);
    int32_t DeleteAttribute(const tString& key, uint32_t notify);

    // Listing: one binding per entry in order (the list is replaced); one
    // record per numeric-keyed entry in order.
    int32_t GetAllAttributes(std::vector<tOneAttributeBinding>& bindings) const;
    int32_t RemoteGetAllAttributesForOneObjectW(std::vector<DOF_RAZEV_Types::OneFullAttributeW>& records) const;
    int32_t GetAttributeCount() const;

    // The attribute list blob. secondMode selects the numeric keys by the
    // second reserved set instead of the first. Unmarshal answers false when
    // the blob was cut short (the entries read before the cut are applied).
    void Marshal(CIFFHelper& helper, bool secondMode) const;
    bool Unmarshal(CIFFHelper& helper);
    // The blob followed by 10 bytes of slack, which stay as the resize left
    // them (zero for an empty vector).
    void MarshalToOctetStream(std::vector<uint8_t>& bytes, bool secondMode) const;
    bool UnmarshalFromOctetStream(const std::vector<uint8_t>& bytes);

    // Identity.
    static void GetAUniqueIDString(tString& text);
    static void GetUniqueIDString(tString& text);
    static void GetSimpleUniqueIDString(tString& text);
    static bool GetStringForKyAttribute(int32_t key, tString& text);

    tString UniqueID() const;
    int32_t InstanceNumber() const;
    // The count of relayed changes of attribute 12, kept for the owner.
    int16_t& VisibilityCount() { return visibilityCount_; }

private:
    // Stores a non-null owner under the lock; KyStatus::kNoObject for null.
    template <class Owner>
    int32_t SetOwner(Owner*& slot, Owner* owner);

    struct tAttributeEntry;
    struct Notice;
    using EntryList = std::vector<tAttributeEntry>;

    // The list starts with room for the base entries, then grows by a
    // quarter, at least this many places at a time.
    static constexpr size_t kGrowth = 2;

    // A text value, kept in sharedUnits when that is not null (it then
    // holds the units of value for good).
    int32_t SetTextAttribute(int32_t key, const tString& value, const char16_t* sharedUnits, bool notify);
    struct NewValue;
    // What every setter does: under the lock the key's entry (else a new
    // one at the end) takes the value; once the lock is released a notified
    // change goes to its one receiver and a number under a number key to
    // the value hook. Key is int32_t or tString.
    template <class Key>
    int32_t StoreValue(const Key& key, const NewValue& value, uint32_t notify);
    // The entry a setter writes for the key, or null: by a number only a
    // numeric-keyed one, by a text the first whose key text matches.
    tAttributeEntry* FindForWriteLocked(int32_t key);
    tAttributeEntry* FindForWriteLocked(const tString& key);
    // The entries in use: the shared list or the store's own.
    const EntryList& ListLocked() const;
    // Makes the store's own copy of a shared list before a change.
    void OwnEntriesLocked();
    // The kept list with the same entries as `entries` (kept now when there
    // is none yet), or null once the bound of kept lists is reached.
    static const EntryList* KeptList(const EntryList& entries);
    static bool SameEntries(const EntryList& a, const EntryList& b);
    int32_t FindLocked(int32_t key) const;
    int32_t FindLocked(const tString& key) const;
    // The base entries that the construction flags choose.
    void CreateBaseAttributes(uint32_t flags);
    void AppendLocked(tAttributeEntry entry);
    int32_t ObjectTypeLocked() const;
    bool AnyOwnerLocked() const;
    void Deliver(const Notice& notice) const;
    void SetIdentifyingAttibutesForImplClass(int32_t key, int32_t value) const;
    void SetIdentifyingAttibutesForImplClass(int32_t key, const tString& value) const;
    bool SelectedLocked(const tAttributeEntry& entry, bool secondMode) const;
    void MarshalLocked(CIFFHelper& helper, bool secondMode) const;
    void MarshalOneAttribute(CIFFHelper& helper, const tAttributeEntry& entry) const;
    void UnmarshalOneAttribute(CIFFHelper& helper);
    static int32_t NextSimpleID();
    // The unique id's text, empty without one (under the lock, or while the
    // store is being made).
    tString OwnUniqueID() const;
    bool HasUniqueID() const { return hasSimpleID_ || uniqueText_ != nullptr; }

    // A process holds a store per object and primitive: the words are
    // ordered so that the small ones share the last two.
    EntryList entries_;                  // empty while shared_ is set
    const EntryList* shared_ = nullptr;  // a kept list, never freed
    KyAttributeOwner* dofOwner_ = nullptr;
    KyAttributeOwner* primitiveOwner_ = nullptr;
    KyAttributeImplOwner* implOwner_ = nullptr;
    // The unique id: a simple one as the counter's number, read as its
    // decimal text, any other (a GUID) as its text; none while neither is set.
    std::unique_ptr<const tString> uniqueText_;
    // One word, where a mutex would be the larger part of the store.
    mutable KyCompactLock lock_;
    int32_t instanceNumber_ = 0;
    int32_t specificID_ = 0;
    int32_t simpleID_ = 0;
    int16_t visibilityCount_ = 0;
    bool hasSimpleID_ = false;
};
