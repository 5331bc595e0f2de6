/*
 * Keeps a table of knob sets keyed by path, in which a built set pairs an array of cells on the
 * surface with an array of the application. EngageKnobCell follows a cell to its child array, has
 * BuildKnobSet mirror it and stores the result; SwitchView then moves a strip between records,
 * counting viewers and disengaging sets left behind. RemoveKnobSet and RemoveAllKnobSets take the
 * arrays apart again. sectionLock_ guards the table and the switch list. Nested lookups take it
 * again on the same thread, so it must be re-entrant, and it is let go around library calls that
 * engage, assign or remove controls.
 */
#include "surfaceapp/knobsets/CKyKnobSetManager.h"

#include <algorithm>

#include "KnobSetLog.h"
#include "client/KyBrowser.h"
#include "client/KyClientText.h"
#include "client/KyControlArrays.h"
#include "client/KyControlBrowser.h"
#include "client/KyNodeBrowser.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyProcessorBrowser.h"
#include "client/KySurface.h"

using namespace NKnobSetWorld;

namespace {

constexpr uint32_t kNotifyChange = 4;
constexpr uint32_t kPrimitiveCommandTouchReset = 1;
constexpr int32_t kLayoutRuleByName = 2;

// The deleter for shared pointers to browsers: they are given back through KyBrowser::Destroy
// instead of delete.
void DestroyBrowser(KyControlKnobCellArrayBrowser* browser)
{
    KyBrowser::Destroy(browser);
}

}  // namespace

// Row order matters: the row index becomes the member's id and key and the offset of its switch
// ids, and EngageKnobCell uses it to choose the array to look up. A second switch layout name of 0
// means the section has no second switch.
const CKyKnobSetManager::CSectionEntry CKyKnobSetManager::kSections[kSectionCount] = {
    {"INSERTS", 22, 31, 39, 5}, {"INPUT", 25, 34, 0, 0},  {"DYN", 23, 32, 40, 2},   {"EQ", 24, 33, 41, 3},
    {"AUX", 26, 35, 0, 4},      {"PAN", 27, 36, 43, 1},   {"GROUP", 28, 37, 0, 26}, {"MIX", 29, 38, 0, 26},
    {"CSTM1", 82, 90, 0, 10},   {"CSTM2", 83, 91, 0, 7},  {"CSTM3", 84, 92, 0, 11}, {"CSTM4", 85, 93, 0, 9},
    {"CSTM5", 86, 94, 0, 20},   {"CSTM6", 87, 95, 0, 24}, {"CSTM7", 88, 96, 0, 26}, {"CSTM8", 89, 97, 0, 26},
};

CKyKnobSetManager::CKyKnobSetManager(std::shared_ptr<KyProcessorBrowser> processor, KySurface& section,
                                     KyLock& sectionLock, bool global)
    : section_(section), sectionLock_(sectionLock), processor_(std::move(processor)), global_(global)
{
    // Set before the root is built, because BuildSynthesizedRoot copies it into the record.
    rootId_ = nextControlId_++;
    BuildSynthesizedRoot();
    backSwitch_ = PublishSwitch(nextControlId_, kBackSwitchLayoutName);
}

CKyKnobSetManager::~CKyKnobSetManager()
{
    // The library is called with the section lock let go: its callbacks
    // take the section lock under the library's own locks.
    std::vector<std::unique_ptr<KyControlSwitch>> published;
    {
        KyScopedLock held(sectionLock_);
        currentBatch_.clear();
        editQueue_.clear();
        // Swapping moves ownership to the local list, so the switches can be removed and freed
        // after the lock is released.
        published.swap(publishedSwitches_);
    }
    // The section drops its pointers to the switches before clear() frees them.
    for (const auto& control : published)
        section_.RemoveControl(control.get());
    published.clear();
    // The sets go before the processor, since their records hold arrays that were looked up
    // through it.
    RemoveAllKnobSets();
    processor_.reset();
}

// Id and layout attributes are set before the section learns of the switch. Ownership stays in
// publishedSwitches_, so the returned pointer is borrowed and must not be deleted by the caller.
KyControlSwitch* CKyKnobSetManager::PublishSwitch(int32_t id, int32_t layoutName)
{
    auto made = std::make_unique<KyControlSwitch>();
    made->SetId(static_cast<uint32_t>(id));
    made->SetAttributeInt32Int32(kAttrLayoutRule, kLayoutRuleByName, 0);
    made->SetAttributeInt32Int32(kAttrLayoutName, layoutName, 0);
    made->SetParentSurface(section_);
    section_.AddControl(made.get());
    KyControlSwitch* out = made.get();
    // Taken only now, so that AddControl above runs without the section lock.
    KyScopedLock held(sectionLock_);
    publishedSwitches_.push_back(std::move(made));
    return out;
}

// Returns a snapshot that can be walked without the lock; the pointers do not keep the switches
// alive.
std::vector<KyControlSwitch*> CKyKnobSetManager::PublishedSwitches()
{
    KyScopedLock held(sectionLock_);
    std::vector<KyControlSwitch*> out;
    for (const auto& published : publishedSwitches_)
        out.push_back(published.get());
    return out;
}

// Fills a root record straight from kSections, with published switches in place of cells. No
// application array is set, and EngageKnobCell takes that as the sign to look the child up by
// layout name.
void CKyKnobSetManager::BuildSynthesizedRoot()
{
    CRecord& root = synthesizedRoot_;
    root.path = RootPath();
    root.arrayId = rootId_;
    // Two pages of eight, closed by 16 as the end marker, in the form BuildPages produces. The
    // starts are literals while positions below use kCellsPerPage, so the two must change
    // together.
    root.pages = {{0, false}, {8, false}, {16, false}};
    root.pageIds = {0, 8, 16};
    root.baseMembers = kSectionCount;
    root.normalMembers = kSectionCount;
    root.namesBuilt = true;
    for (int32_t i = 0; i < kSectionCount; ++i) {
        const CSectionEntry& entry = kSections[i];
        CMember member;
        KyControlSwitch* select = PublishSwitch(kFirstSelectSwitchId + i, entry.selectSwitchLayoutName);
        select->GetPrimitive(0, member.primitives[kSlotFirstSwitch]);
        if (entry.secondSwitchLayoutName != 0) {
            KyControlSwitch* second = PublishSwitch(kFirstSecondSwitchId + i, entry.secondSwitchLayoutName);
            second->GetPrimitive(0, member.primitives[kSlotThirdSwitch]);
            KyPrimitiveControl* other = nullptr;
            second->GetPrimitive(1, other);
            // One primitive, the second switch's number 1, serves both slots. Sections without a
            // second switch skip this block.
            member.primitives[kSlotStateB] = other;
            member.primitives[kSlotIndicator] = other;
        }
        member.name = WideFromUtf8(entry.displayName);
        member.key = std::to_string(i);
        member.memberId = i;
        member.position = i % kCellsPerPage;
        root.members.push_back(std::move(member));
    }
}

void CKyKnobSetManager::SetProcessor(std::shared_ptr<KyProcessorBrowser> processor)
{
    // Read before processor_ is replaced. A root lookup made without a processor had nothing to
    // search, so it may be tried again once one arrives; swapping one processor for another leaves
    // rootTried_ as it was.
    const bool lookedUpWithout = processor_ == nullptr && rootTried_;
    processor_ = std::move(processor);
    if (lookedUpWithout && processor_ != nullptr)
        rootTried_ = false;
}

// Gives null when there is no processor, no such control or a control of another type. The caller
// otherwise shares ownership, and the browser is destroyed with the last reference.
std::shared_ptr<KyControlKnobCellArrayBrowser> CKyKnobSetManager::FindApplicationArray(int32_t layoutName)
{
    if (processor_ == nullptr)
        return nullptr;
    OneKyControlBrowserEntryW entry;
    if (processor_->GetContainedControlByLayoutName(layoutName, entry) != 0 || entry.browser == nullptr)
        return nullptr;
    auto* array = dynamic_cast<KyControlKnobCellArrayBrowser*>(entry.browser);
    if (array == nullptr) {
        // The entry's browser is ours to give back even when it turns out to be of the wrong type.
        KyBrowser::Destroy(entry.browser);
        return nullptr;
    }
    return std::shared_ptr<KyControlKnobCellArrayBrowser>(array, DestroyBrowser);
}

tERR CKyKnobSetManager::BuildRootKnobSet()
{
    auto array = FindApplicationArray(global_ ? kGlobalRootLayoutName : kStripRootLayoutName);
    if (array == nullptr)
        return kNothingFound;
    CRecord record;
    // Built into a local record, so a failure leaves the table as it was. The empty parent path
    // matches no stored set, which keeps SwitchView from trying to disengage the root.
    const tERR status = BuildKnobSet(array, "/", "", record);
    if (status == 0) {
        KyScopedLock held(sectionLock_);
        table_["/"] = std::move(record);
    }
    return status;
}

// Creates the surface array, adds a cell per contained control, works out pages, then assigns the
// application's array to it. On success the cells and the array are owned by cells_ and arrays_,
// while the record holds plain pointers to them; on failure the steps are undone and the members
// cleared. Storing the record in the table is left to the caller.
tERR CKyKnobSetManager::BuildKnobSet(const std::shared_ptr<KyControlKnobCellArrayBrowser>& application,
                                     const std::string& path, const std::string& parentPath, CRecord& record)
{
    if (application == nullptr)
        return kNothingFound;
    std::vector<KyControlBrowser::tOneKyControlInfo> infos;
    tERR status = application->GetInfoForAllContainedControls(infos);
    if (status != 0)
        return status;
    record.baseMembers = 0;
    record.normalMembers = 0;
    record.members.clear();

    auto array = std::make_unique<KyControlKnobCellArray>();
    array->SetParentSurface(section_);
    // The id is used up even if the assignment fails later, so a further attempt gets a new one.
    const int32_t arrayId = nextControlId_++;
    array->SetId(static_cast<uint32_t>(arrayId));
    section_.AddControl(array.get());
    int32_t substitute = 0;
    // True only if the query succeeds and reports 2; a failed query counts as false.
    record.peerSwitchIsFirstSwitch = array->GetPeerSubstituteSwitch(substitute) == 0 && substitute == 2;
    application->GetPages(record.pageIds);
    application->GetConfigPages(record.configurationPageIds);

    std::vector<std::unique_ptr<KyControlKnobCell>> cells;
    cells.reserve(infos.size());
    record.members.reserve(infos.size());
    for (size_t i = 0; i < infos.size(); ++i) {
        const auto& info = infos[i];
        const bool isPeer = info.flags[kInfoIsPeer];
        const uint32_t remoteId = static_cast<uint32_t>(info.values[kInfoMemberId]);
        auto cell = std::make_unique<KyControlKnobCell>();
        cell->SetParentSurface(section_);
        // The cell's own id is its place in the list. The member id is a separate number, written
        // by the array when the cell is added below, and is the one used for engaging and
        // removing.
        cell->SetId(static_cast<uint32_t>(i));
        uint32_t memberId = 0;
        const uint32_t baseId = static_cast<uint32_t>(info.values[kInfoPeerOf]);
        if (isPeer)
            array->AddPeerKnobCellMatchingRemoteID(baseId, *cell, &memberId, remoteId);
        else
            array->PushBackMatchingRemoteID(*cell, &memberId, remoteId);
        CMember member;
        member.cell = cell.get();
        member.memberId = static_cast<int32_t>(memberId);
        member.pairable = info.flags[kInfoHasPeer] || isPeer;
        std::vector<KyPrimitiveControl*> primitives;
        cell->GetContainedPrimitives(primitives);
        // Primitives beyond kKnobCellSlots are ignored, which keeps the write inside the member's
        // slot array.
        for (size_t p = 0; p < primitives.size() && p < kKnobCellSlots; ++p)
            member.primitives[p] = primitives[p];
        KyPrimitiveControl* touch = member.Primitive(kSlotTouch);
        if (touch != nullptr)
            touch->KyPrimitiveControlCommand(kPrimitiveCommandTouchReset, 0, 0, nullptr, nullptr, nullptr);
        // Taken before push_back, when the size equals the index the new member will get.
        const int32_t index = static_cast<int32_t>(record.members.size());
        record.members.push_back(std::move(member));
        if (touch != nullptr)
            touch->KyPrimitiveControlCommand(kPrimitiveCommandTouchReset, 0, 0, nullptr, nullptr, nullptr);
        if (!isPeer) {
            ++record.baseMembers;
        } else {
            // Links base and peer both ways: a peer at index 20 whose base is at index 3 leaves
            // members[3].pairedIndex at 20 and members[20].pairedIndex at 3. Only members added so
            // far are searched, so a base must come before its peer in the list to be paired.
            for (size_t b = 0; b < record.members.size(); ++b) {
                if (record.members[b].memberId == static_cast<int32_t>(baseId) && static_cast<int32_t>(b) != index) {
                    record.members[b].pairedIndex = index;
                    record.members.back().isPeer = true;
                    record.members.back().pairedIndex = static_cast<int32_t>(b);
                    break;
                }
            }
            // A peer whose base is not in the list still never counts as
            // a base member.
            record.members.back().isPeer = true;
        }
        cells.push_back(std::move(cell));
    }
    // Must follow the loop: page ids are resolved through the member ids, and the last page is
    // closed at baseMembers.
    BuildPages(record, cellsPerPage_);

    status = application->AssignToControl(*array);
    KnobSetLog(" Assignment COMPLETE to %s, status: %d", path, static_cast<int32_t>(status));
    if (status == 0) {
        record.surfaceArray = array.get();
        record.applicationArray = application;
        record.parentPath = parentPath;
        record.path = path;
        record.arrayId = arrayId;
        // Also sets the member keys, without which no child path can be formed.
        BuildMemberNames(record);
        KnobSetLog("+++++ BUILT KNOBSET for %s, cb:%0x ", path, static_cast<const void*>(application.get()));
        // Moving the owners does not move the cells or the array, so the plain pointers in the
        // record stay valid.
        cells_[array.get()] = std::move(cells);
        arrays_[array.get()] = std::move(array);
        return 0;
    }
    KnobSetLog("!!!!! ASSIGNMENT FAILED for %s, cb:%0x ", path, static_cast<const void*>(application.get()));
    array->UnassignThisRemoteSurfaceControl();
    // Every cell is taken out of the array before cells.clear() frees it. The array itself is
    // freed on return, after the section has let go of it.
    for (const CMember& member : record.members)
        array->Remove(static_cast<uint32_t>(member.memberId));
    cells.clear();
    section_.RemoveControl(array.get());
    record.members.clear();
    record.surfaceArray = nullptr;
    return status;
}

void CKyKnobSetManager::BuildMemberNames(CRecord& record)
{
    for (size_t i = 0; i < record.members.size(); ++i) {
        GetMemberName(record.members[i].name, record.members[i], 1);
        // The key is the index in decimal and becomes the last piece of the child's path: member 5
        // of "/2" leads to "/2/5". Reordering members would therefore change which child a path
        // names.
        record.members[i].key = std::to_string(i);
    }
    record.namesBuilt = true;
}

void CKyKnobSetManager::GetMemberName(tString& out, const CMember& member, int32_t lengthClass)
{
    // Cleared first, so a missing name primitive, an empty value table or one not yet initialized
    // leaves an empty name instead of an old one.
    out.clear();
    KyPrimitiveControl* name = member.Primitive(kSlotName);
    if (name == nullptr)
        return;
    uint16_t size = 0;
    if (name->GetValueTableSize(size) != 0 || size == 0 || !name->IsInitializedByProcessorModeler())
        return;
    name->GetValueAtString(0, out, lengthClass);
}

// Makes sure the set behind the cell at this position has a record, and hands back its path. A
// path already in the table gives true whether or not engaging it again succeeds; a new one gives
// true only after it has been engaged or looked up, built and stored. The path is written even if
// a later step returns false.
bool CKyKnobSetManager::EngageKnobCell(CStripContext& context, int32_t position, std::string& path)
{
    CRecord& record = GetRecord(context);
    int32_t index = -1;
    if (!MemberAtPosition(record, context, position, index))
        return false;
    const CMember& member = record.members[static_cast<size_t>(index)];
    path = ChildPath(context.key, member.key);
    const bool known = FindRecord(path) != nullptr;
    if (known) {
        std::shared_ptr<KyNodeBrowser> node = GetApplicationNode();
        // Stays 0 without an application node, so a known set is then used as it is.
        int32_t reengage = 0;
        if (node != nullptr)
            node->GetAttributeUint32Int32(kAttrReengage, reengage, false, false);
        if (reengage == 0)
            return true;
    }
    const int32_t memberId = member.memberId;
    tERR status = 0;
    bool exists = false;
    std::shared_ptr<KyControlKnobCellArrayBrowser> child;
    if (record.applicationArray == nullptr) {
        // The bound keeps the index inside kSections, which has one row per section.
        if (index < kSectionCount)
            child = FindApplicationArray(kSections[index].arrayLayoutName);
        exists = child != nullptr;
        status = exists ? 0 : kNothingFound;
    } else {
        const int32_t channel = GetStripIndex();
        KnobSetLog("Engaging knobcell %s on channel %d", path, channel);
        {
            KyScopedLock held(sectionLock_);
            // Marks which cell is being engaged for the length of the call, so that code running
            // meanwhile can read it under the lock. The lock is released before the call itself,
            // because library callbacks take it.
            engagingArray_ = record.surfaceArray;
            engagingMember_ = memberId;
        }
        KyControlKnobCellArrayBrowser* engaged = nullptr;
        status = record.applicationArray->EngageChildIfOneExists(static_cast<uint32_t>(memberId), exists, engaged);
        // Wrapped at once, so the browser is destroyed on every way out unless a record keeps it.
        if (engaged != nullptr)
            child = std::shared_ptr<KyControlKnobCellArrayBrowser>(engaged, DestroyBrowser);
        {
            KyScopedLock held(sectionLock_);
            engagingArray_ = nullptr;
            engagingMember_ = -1;
        }
        KnobSetLog("Engage complete for %s, chan %d, status: %d", path, channel, static_cast<int32_t>(status));
    }
    if (known) {
        KyScopedLock held(sectionLock_);
        // Looked up again because the lock was free during the engage, when the record could have
        // been removed. The existing record keeps its own application array; the browser just
        // obtained is released on return.
        if (CRecord* again = FindRecord(path)) {
            if (memberId != -1)
                again->engagedThrough = memberId;
            again->engaged = status == 0;
        }
        return true;
    }
    if (status != 0 || !exists || child == nullptr)
        return false;
    // Built outside the table and without the lock, then moved in complete, so lookups do not meet
    // a half-built set.
    CRecord built;
    if (BuildKnobSet(child, path, context.key, built) != 0)
        return false;
    KyScopedLock held(sectionLock_);
    KnobSetLog(" ADDING to MAP %s on channel %d", path, GetStripIndex());
    if (memberId != -1) {
        built.engagedThrough = memberId;
        built.engaged = true;
    }
    table_[path] = std::move(built);
    return true;
}

// Works from the deepest set upwards: engaged children that have at most one viewer are disengaged
// before the set itself. The call goes to the parent's surface array with the member id the set
// was engaged through, so nothing is sent when the parent is gone or has no array.
void CKyKnobSetManager::DisengageKnobSet(CRecord& record)
{
    for (const CMember& member : record.members) {
        const std::string childPath = ChildPath(record.path, member.key);
        CRecord* child = FindRecord(childPath);
        if (child != nullptr && child->viewers < 2 && child->engaged && FindRecord(child->parentPath) != nullptr)
            DisengageKnobSet(*child);
    }
    KnobSetLog(" Disengaging knobcell %s on channel %d", record.path, GetStripIndex());
    CRecord* parent = FindRecord(record.parentPath);
    if (parent != nullptr && parent->surfaceArray != nullptr)
        parent->surfaceArray->DisengageChild(static_cast<uint32_t>(record.engagedThrough));
}

// Expects context.key to name the new set already; previousIn describes the one being left. With
// refresh off, neither the hook before the switch nor the knob refresh and the hook after it run.
void CKyKnobSetManager::SwitchView(CStripContext& context, const CRecord& previousIn, bool refresh, uint32_t flags)
{
    // The previous record may be replaced while the view switches: work on
    // the one in the table under its path.
    const std::string previousPath = previousIn.path;
    KyControlKnobCellArray* const previousArray = previousIn.surfaceArray;
    if (refresh)
        BeforeViewSwitch(&context);
    // Comes before the tests on context.key, since an unknown key is changed to the root here.
    CRecord& next = GetRecord(context);
    if (context.key == "/")
        ResetSectionSwitches();
    const bool changed = context.key != previousPath;
    // The old array is hidden before the new one is shown further down. Nothing is hidden or shown
    // when the path stays the same.
    if (previousArray != nullptr && changed)
        previousArray->SetAttributeInt32Int32(kAttrSurfaceControlIsVisible, 0, kNotifyChange);
    if (next.surfaceArray != previousArray) {
        CRecord* previous = FindRecord(previousPath);
        bool disengaged = false;
        // The count still includes this strip, so below 2 means nobody else views the set. Going
        // from "/2" to "/2/5" keeps "/2" engaged, as the child was reached through it; going back
        // disengages "/2/5".
        if (previous != nullptr && previous->surfaceArray != nullptr && previous->viewers < 2 && previous->engaged &&
            FindRecord(previous->parentPath) != nullptr && next.parentPath != previousPath) {
            DisengageKnobSet(*previous);
            disengaged = true;
        }
        // Taken after DisengageKnobSet, so the library call is made without this hold on the lock.
        KyScopedLock held(sectionLock_);
        ++next.viewers;
        if (previous != nullptr) {
            --previous->viewers;
            if (disengaged)
                previous->engagedThrough = -1;
        }
    }
    if (next.surfaceArray != nullptr) {
        if (!next.namesBuilt)
            BuildMemberNames(next);
        if (changed)
            next.surfaceArray->SetAttributeInt32Int32(kAttrSurfaceControlIsVisible, 1, kNotifyChange);
    }
    if (refresh) {
        RefreshKnobs(&context, flags);
        AfterSwitch();
    }
}

// Takes the array apart in the reverse of building: unassign, remove the cells, clear the
// pointers, remove the control, then free cells and array. A record without an array is left
// alone, so a second call does nothing. Children are removed only outside a teardown.
void CKyKnobSetManager::DestroySurfaceArray(CRecord& record, bool removeChildren, bool teardown)
{
    KyControlKnobCellArray* array = record.surfaceArray;
    if (array == nullptr)
        return;
    array->UnassignThisRemoteSurfaceControl();
    for (CMember& member : record.members) {
        if (removeChildren && !teardown)
            RemoveChildKnobSet(record, member, teardown);
        array->Remove(static_cast<uint32_t>(member.memberId));
        // The control callbacks look members up by their cells.
        KyScopedLock held(sectionLock_);
        // Cleared before cells_ frees the cells, so a lookup cannot match a freed address. The
        // lock is held to the end of this turn only and is free again for the next Remove.
        member.cell = nullptr;
        member.primitives.fill(nullptr);
    }
    {
        KyScopedLock held(sectionLock_);
        record.surfaceArray = nullptr;
    }
    section_.RemoveControl(array);
    cells_.erase(array);
    arrays_.erase(array);
}

void CKyKnobSetManager::RemoveKnobSet(CRecord& record, bool teardown)
{
    // Copied because erasing the entry destroys the record and its path. The caller's reference is
    // invalid afterwards.
    const std::string path = record.path;
    DestroySurfaceArray(record, true, teardown);
    KyScopedLock held(sectionLock_);
    table_.erase(path);
}

void CKyKnobSetManager::RemoveAllKnobSets()
{
    std::map<std::string, CRecord> records;
    {
        KyScopedLock held(sectionLock_);
        // With the table emptied first, callbacks during the teardown find no records. Swapping
        // maps leaves the records where they are in memory.
        records.swap(table_);
    }
    for (auto& [path, record] : records) {
        if (record.surfaceArray != nullptr)
            record.surfaceArray->SetAttributeInt32Int32(kAttrSurfaceControlIsVisible, 0, kNotifyChange);
        // Children are not followed, because this loop reaches each record of the old table
        // itself.
        DestroySurfaceArray(record, false, true);
    }
    // Lets the root be looked up again after everything has been removed.
    rootTried_ = false;
}

// Never fails: an unknown key sends the context back to the first page of the root in normal mode,
// and an empty root record is created if none is stored. Callers must expect context to change.
CKyKnobSetManager::CRecord& CKyKnobSetManager::GetRecord(CStripContext& context)
{
    KyScopedLock held(sectionLock_);
    auto found = table_.find(context.key);
    if (found != table_.end())
        return found->second;
    context.key = RootPath();
    context.page = 0;
    context.SetConfigurationMode(false);
    return table_["/"];
}

// The lock covers the search, not the use of the result. Adding other records leaves the pointer
// valid, as map entries do not move, but removing this one ends it; hold the lock around the call
// when changing shared fields.
CKyKnobSetManager::CRecord* CKyKnobSetManager::FindRecord(const std::string& path)
{
    KyScopedLock held(sectionLock_);
    auto found = table_.find(path);
    return found == table_.end() ? nullptr : &found->second;
}

bool CKyKnobSetManager::CopyRecord(const std::string& path, CRecord& out)
{
    // Held across both the lookup and the copy; FindRecord takes the same lock a second time. The
    // copy shares the application array, but its surface array and cells are plain pointers that
    // can outlive their targets.
    KyScopedLock held(sectionLock_);
    const CRecord* found = FindRecord(path);
    if (found == nullptr)
        return false;
    out = *found;
    return true;
}

// Searches table_ alone, one record after another, by the id given to the surface array.
CKyKnobSetManager::CRecord* CKyKnobSetManager::FindRecordById(int32_t arrayId)
{
    KyScopedLock held(sectionLock_);
    for (auto& [path, record] : table_)
        if (record.arrayId == arrayId)
            return &record;
    return nullptr;
}

CKyKnobSetManager::CRecord* CKyKnobSetManager::FindRecordByArray(const KyControlKnobCellArray* array)
{
    // Records whose array has been destroyed hold null, so a null argument would otherwise match
    // one of them.
    if (array == nullptr)
        return nullptr;
    KyScopedLock held(sectionLock_);
    for (auto& [path, record] : table_)
        if (record.surfaceArray == array)
            return &record;
    return nullptr;
}

KyControlKnobCellArray* CKyKnobSetManager::FindArrayOfCell(const KyControl* cell)
{
    // Members of a destroyed array have a null cell, which a null argument would match.
    if (cell == nullptr)
        return nullptr;
    KyScopedLock held(sectionLock_);
    for (auto& [path, record] : table_)
        for (const CMember& member : record.members)
            if (member.cell == cell)
                return record.surfaceArray;
    return nullptr;
}

// Compares member ids, not indexes, and takes the first match. It takes no lock itself, and the
// pointer lasts only while the member list is unchanged.
CKyKnobSetManager::CMember* CKyKnobSetManager::FindMemberById(CRecord& record, int32_t memberId)
{
    for (CMember& member : record.members)
        if (member.memberId == memberId)
            return &member;
    return nullptr;
}

// Unlike GetRecord, an unknown key gives 0 and leaves both context and table alone.
uint32_t CKyKnobSetManager::GetKnobCellCount(CStripContext& context)
{
    KyScopedLock held(sectionLock_);
    auto found = table_.find(context.key);
    if (found == table_.end())
        return 0;
    const CRecord& record = found->second;
    // With 20 base members of which 16 are normal, configuration mode gives 4 and normal mode 16.
    if (context.ConfigurationMode())
        return static_cast<uint32_t>(std::max(0, record.baseMembers - record.normalMembers));
    return record.normalMembers;
}

// Translates a control's ids into an index within its group of pages, or -1 if the array or member
// is unknown. With the first configuration member at 16, a member at 18 gives 2, and so does a
// peer paired with 18.
int32_t CKyKnobSetManager::MemberIndexOfControl(int32_t arrayId, int32_t memberId)
{
    KyScopedLock held(sectionLock_);
    CRecord* record = FindRecordById(arrayId);
    if (record == nullptr)
        return -1;
    for (size_t i = 0; i < record->members.size(); ++i) {
        const CMember& member = record->members[i];
        if (member.memberId != memberId)
            continue;
        int32_t index = static_cast<int32_t>(i);
        // The switch to the base's index comes first, so the configuration offset is applied to
        // the base's place and not to the peer's.
        if (member.isPeer)
            index = member.pairedIndex;
        if (record->firstConfigurationMember != -1 && index >= record->firstConfigurationMember)
            index -= record->firstConfigurationMember;
        return index;
    }
    return -1;
}

// The operations with a body of their own here; the concrete managers
// override what they must.
void CKyKnobSetManager::BeforeViewSwitch(CStripContext*) {}
// By default positions and indexes pass through unchanged; a manager that lays its strips out
// differently overrides this and PositionOnPage.
int32_t CKyKnobSetManager::MapPosition(const CRecord&, CStripContext*, int32_t position)
{
    return position;
}
int32_t CKyKnobSetManager::PositionOnPage(const CRecord&, CStripContext*, int32_t index)
{
    return index;
}
bool CKyKnobSetManager::AppDrivesNavigation()
{
    return false;
}
void CKyKnobSetManager::PressStripNavigationSwitch(bool, bool) {}
bool CKyKnobSetManager::UsesExtendedPress()
{
    return false;
}
void CKyKnobSetManager::AfterExtendedPress() {}
int32_t CKyKnobSetManager::GetKnobDivisor()
{
    return 200;
}
int32_t CKyKnobSetManager::GetIndicatorAttribute(KyPrimitiveControl* primitive)
{
    int32_t value = 0;
    // Only a null primitive or a not-found status is handled here. After any other status the
    // result is whatever the call left in value, which starts at 0.
    if (primitive == nullptr || primitive->GetAttributeUint32Int32(kAttrIndicator, value) == kERR_NotFound)
        return 0;
    return value;
}
void CKyKnobSetManager::AfterSwitch() {}
void CKyKnobSetManager::Spare32() {}
