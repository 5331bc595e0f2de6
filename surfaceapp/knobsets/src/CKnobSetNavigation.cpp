// The walk of the knob-set tree and what a knob cell does and shows.
#include <algorithm>
#include <atomic>

#include "KnobSetLog.h"
#include "client/KyClientText.h"
#include "client/KyControlArrays.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveKinds.h"
#include "client/KySurface.h"
#include "surfaceapp/knobsets/CKyKnobSetManager.h"
#include "surfaceapp/knobsets/CycleSwitchState.h"
#include "surfaceapp/knobsets/KnobAcceleration.h"

using namespace NKnobSetWorld;

namespace {

// The fractional part of relative knob steps, one for every manager; changed
// only on the worker thread.
std::atomic<int32_t> gSharedKnobRemainder{0};

constexpr uint32_t kNotifySection = 2;
constexpr uint32_t kPrimitiveCommandSetIndex = 2;
// SelectSection steps a switch in this mode itself and passes over index 0 when it wraps. Switches
// in other modes go through CycleSwitchState.
constexpr int32_t kSwitchModeStepNeverOff = 2;

// The page entries of one layer, in order.
std::vector<size_t> EntriesOfLayer(const CKyKnobSetManager::CRecord& record, bool configuration)
{
    // The result holds indexes into record.pages, so page n of a layer is element n here. With
    // entries marked normal, normal, configuration, normal, the normal layer gives 0, 1, 3 and the
    // configuration layer gives 2.
    std::vector<size_t> out;
    for (size_t i = 0; i < record.pages.size(); ++i)
        if (record.pages[i].configuration == configuration)
            out.push_back(i);
    return out;
}

// The first member after an entry's range. The last entry is open-ended here, whereas
// MemberAtPosition treats it as empty.
int32_t EntryEnd(const CKyKnobSetManager::CRecord& record, size_t entry)
{
    return entry + 1 < record.pages.size() ? record.pages[entry + 1].first : INT32_MAX;
}

// The flags can be shorter than the member list, for instance after a walk has cleared them. An
// index beyond their end counts as not toggled.
bool ToggleSet(const CStripContext& c, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < c.knobFlags.size() && c.knobFlags[static_cast<size_t>(index)];
}

}  // namespace

int32_t CKyKnobSetManager::SharedKnobRemainder()
{
    return gSharedKnobRemainder.load();
}

void CKyKnobSetManager::SetSharedKnobRemainder(int32_t remainder)
{
    gSharedKnobRemainder.store(remainder);
}

// Finds the member shown at a position of the context's current page. With page starts 0, 8 and
// 16, position 3 of page 1 is member 11, or its paired member if the toggle of 11 is set. On
// false, index is left as it was.
bool CKyKnobSetManager::MemberAtPosition(const CRecord& record, const CStripContext& c, int32_t position,
                                         int32_t& index)
{
    if (position < 0 || static_cast<size_t>(position) >= record.members.size() || record.pages.empty())
        return false;
    const std::vector<size_t> entries = EntriesOfLayer(record, c.ConfigurationMode());
    const int32_t ordinal = c.PageOfMode();
    // A page the layer does not have falls back to the first entry of the record.
    size_t entry = 0;
    if (ordinal >= 0 && static_cast<size_t>(ordinal) < entries.size())
        entry = entries[static_cast<size_t>(ordinal)];
    const int32_t first = record.pages[entry].first;
    // The last entry has no successor to end it, so it gets an empty range and every position on
    // it is refused. It serves as the end mark of the page before it.
    const int32_t end = entry + 1 < record.pages.size() ? record.pages[entry + 1].first : first;
    if (position >= end - first)
        return false;
    int32_t at = first + position;
    // A peer has no place of its own on the page. It is reached through its partner's place while
    // the partner's toggle is set.
    if (!record.IsMemberIndex(at) || record.members[static_cast<size_t>(at)].isPeer)
        return false;
    const CMember& member = record.members[static_cast<size_t>(at)];
    if (member.pairable && ToggleSet(c, at) && record.IsMemberIndex(member.pairedIndex))
        at = member.pairedIndex;
    index = at;
    return true;
}

// Understands two kinds of address. Without kMemberIndexes, position is a place on the current
// page and goes through MapPosition. With it, position is an index within the current layer and
// the page plays no part. In both cases a set toggle leads to the paired member.
bool CKyKnobSetManager::ResolveMember(CStripContext& c, const CRecord& record, int32_t position, uint32_t flags,
                                      int32_t& index, int32_t& outPosition)
{
    int32_t at = -1;
    if ((flags & kMemberIndexes) == 0) {
        if (!MemberAtPosition(record, c, MapPosition(record, &c, position), at))
            return false;
        index = at;
        outPosition = record.members[static_cast<size_t>(at)].position;
        return true;
    }
    // The configuration layer counts from its first member: if that is 16, position 3 means member
    // 19. A value of -1 says the record has no such layer.
    if (c.ConfigurationMode())
        at = record.firstConfigurationMember == -1 ? -1 : record.firstConfigurationMember + position;
    else
        at = position >= 0 && position < record.normalMembers ? position : -1;
    if (!record.IsMemberIndex(at))
        return false;
    const CMember& member = record.members[static_cast<size_t>(at)];
    if (member.pairable && ToggleSet(c, at)) {
        // A pair without a valid partner fails here, while MemberAtPosition stays on the pairable
        // cell.
        at = member.pairedIndex;
        if (!record.IsMemberIndex(at))
            return false;
    }
    index = at;
    // In this form the reported position is the index in the whole record, not a place on a page.
    outPosition = at;
    return true;
}

// Counts the layer's entries that come before the one holding the member. With normal starts 0 and
// 8, a configuration start at 16 and a closing normal entry at 20, member 9 is on normal page 1
// and member 17 on configuration page 0. The layer passed in has to be the member's own: asked for
// the normal layer, 17 gives 2, which is no page there.
int32_t CKyKnobSetManager::PageOfMember(const CRecord& record, int32_t index, bool configuration)
{
    // A pair shares one place, so the peer is on its partner's page.
    if (record.IsMemberIndex(index) && record.members[static_cast<size_t>(index)].isPeer)
        index = record.members[static_cast<size_t>(index)].pairedIndex;
    int32_t ordinal = 0;
    for (size_t i = 0; i < record.pages.size(); ++i) {
        if (index >= record.pages[i].first && index < EntryEnd(record, i))
            return ordinal;
        if (record.pages[i].configuration == configuration)
            ++ordinal;
    }
    return ordinal;
}

// The normal layer has one closing entry that is not a page, hence the subtraction: three normal
// entries make two pages. Configuration entries are all counted as pages.
int32_t CKyKnobSetManager::CountPages(const CRecord& record, bool configuration)
{
    if (record.pages.empty())
        return configuration ? 0 : -1;
    const int32_t count = static_cast<int32_t>(EntriesOfLayer(record, configuration).size());
    return configuration ? count : count - 1;
}

int32_t CKyKnobSetManager::StepPage(const CRecord& record, const CStripContext& c, int32_t delta, bool configuration)
{
    const int32_t now = configuration ? c.alternatePage : c.page;
    const int32_t last = CountPages(record, configuration) - 1;
    // The lower bound is applied last, so a layer without pages, where last is negative, still
    // gives page 0. On the last of two pages, a step of +1 stays at 1.
    return std::max(0, std::min(now + delta, last));
}

// Only builds the path; whether a knob set exists there is found out by the walk in GoToKnobCell.
// The context must not be null.
bool CKyKnobSetManager::GetChildPath(CStripContext* c, int32_t position, std::string& path)
{
    CRecord& record = GetRecord(*c);
    int32_t index = -1;
    if (!MemberAtPosition(record, *c, position, index))
        return false;
    path = ChildPath(c->key, record.members[static_cast<size_t>(index)].key);
    return true;
}

// A null member in the result means there is nothing at that address, and callers test that alone.
// The pointers lead into the record itself, so they must not be kept once the record may have been
// removed. Before the first walk has set up the root, nothing is resolved.
CKyKnobSetManager::CResolvedCell CKyKnobSetManager::ResolveCell(CStripContext* c, int32_t position, uint32_t flags)
{
    CResolvedCell cell;
    if (!rootTried_ || c == nullptr)
        return cell;
    CRecord& found = GetRecord(*c);
    if (!ResolveMember(*c, found, position, flags, cell.index, cell.position))
        return cell;
    cell.record = &found;
    cell.member = &found.members[static_cast<size_t>(cell.index)];
    return cell;
}

void CKyKnobSetManager::OpenChild(CStripContext* c, const CMember& member, uint32_t flags)
{
    GoToKnobCell(c, ChildPath(c->key, member.key), c->ConfigurationMode(), {}, 0, flags | 0x403);
}

// Builds the destination in a scratch context by walking from the root, engaging one cell per path
// element, and copies it to the real context at the end. A path that cannot be followed to its end
// leaves the context at the level reached.
void CKyKnobSetManager::GoToKnobCell(CStripContext* c, const std::string& path, bool configuration,
                                     const std::vector<uint8_t>& toggles, int32_t page, uint32_t flags)
{
    if (c == nullptr)
        return;
    // Without kRunNow the call is handed to PostGoToKnobCell with that flag added, and the work is
    // done when the posted call comes back here.
    if ((flags & kRunNow) == 0) {
        KnobSetLog(" mCUContextPtr %x, %s, %d", static_cast<const void*>(c), path, GetStripIndex());
        PostGoToKnobCell(c, path, configuration, toggles, page, flags | kRunNow);
        return;
    }
    KnobSetLog(" ====== trying to go to knobcell %s on channel %d, context:%x, KCAID:%d", path, GetStripIndex(),
               static_cast<const void*>(c), c->knobSetId);
    if (!rootTried_) {
        // Set before the build, so a failed build is not repeated. From then on the synthesized
        // root stands in the table under "/". The resolving and drawing methods also test this
        // flag before they look anything up.
        rootTried_ = true;
        rootIsApplications_ = BuildRootKnobSet() == 0;
        if (!rootIsApplications_) {
            KyScopedLock held(sectionLock_);
            table_["/"] = synthesizedRoot_;
        }
    }
    // Going to the root leaves the selected section, where -1 means none is selected.
    if (path == "/" && c->SelectedSection() != -1) {
        section_.SetAttributeInt32Int32(kAttrSectionLeft, c->SelectedSection(), kNotifySection);
        c->SetSelectedSection(-1);
    }
    CRecord previous;
    {
        KyScopedLock held(sectionLock_);
        // A copy, because SwitchView needs the record as it was before the walk and the table can
        // change in between.
        previous = GetRecord(*c);
    }

    // Starts as a copy so that the fields not reset below, such as the selected section, carry
    // over to the destination.
    CStripContext t;
    t.CopyFrom(*c);
    t.key = RootPath();
    t.page = 0;
    t.alternatePage = 0;
    t.SetConfigurationMode(false);
    t.knobFlags.clear();
    const CRecord* record = &GetRecord(t);

    const std::vector<std::string> requested = SplitPath(path);
    const std::vector<std::string> present = SplitPath(c->key);
    // The section is selected only if the first path element changes. Moving about within one
    // section does not step its switch again.
    if (!requested.empty() && (present.empty() || present.front() != requested.front()) &&
        (flags & kNoSectionSelect) == 0) {
        for (size_t i = 0; i < record->members.size(); ++i) {
            if (record->members[i].key == requested.front()) {
                tString name;
                SelectSection(name, c, static_cast<int32_t>(i), true);
                // SelectSection has changed c, and t was copied earlier. Without this line the
                // final copy would put the old section back.
                t.SetSelectedSection(c->SelectedSection());
                break;
            }
        }
    }

    t.secondFlags.push_back(0);
    bool walked = true;
    bool usedAll = true;
    for (const std::string& element : requested) {
        int32_t index = -1;
        // The loop has no break, so among members with equal keys the last one is taken.
        for (size_t i = 0; i < record->members.size(); ++i)
            if (record->members[i].key == element)
                index = static_cast<int32_t>(i);
        if (index < 0) {
            usedAll = false;
            break;
        }
        bool inConfiguration = false;
        // A member counts as configuration if it lies at or after a configuration start, which
        // relies on these pages following the normal ones.
        for (const CPageStart& start : record->pages)
            if (start.configuration && index >= start.first)
                inConfiguration = true;
        // The display name comes from the top level and stays the same further down. GetItemValue
        // later matches it against kSections to find the colour.
        if (t.key == "/" && index < kSectionCount)
            t.displayName = WideFromUtf8(kSections[index].displayName);
        // A caller asking for a normal page does not get led through a configuration cell; the
        // walk stops on the level before it.
        if (inConfiguration && (flags & kApplyPage) != 0 && !configuration) {
            usedAll = false;
            break;
        }
        t.SetConfigurationMode(inConfiguration);
        const int32_t pageOfMember = PageOfMember(*record, index, inConfiguration);
        t.PageOfMode() = pageOfMember;
        // Remembers the page on which this level is left. GoUp drops the child's element and reads
        // this one to come back to the same page.
        t.secondFlags.back() = static_cast<uint8_t>(pageOfMember);
        const std::vector<size_t> entries = EntriesOfLayer(*record, inConfiguration);
        int32_t first = 0;
        if (pageOfMember >= 0 && static_cast<size_t>(pageOfMember) < entries.size())
            first = record->pages[entries[static_cast<size_t>(pageOfMember)]].first;
        std::string childPath;
        // EngageKnobCell expects a place on the page, so the page's first member is subtracted:
        // member 11 on a page starting at 8 is place 3. If it fails, the context stays on this
        // level, on the page of that cell.
        if (!EngageKnobCell(t, index - first, childPath)) {
            walked = false;
            usedAll = false;
            break;
        }
        t.key = childPath;
        t.PageOfMode() = 0;
        t.secondFlags.push_back(0);
        CRecord* child = FindRecord(childPath);
        if (child == nullptr) {
            t.key = RootPath();
            t.page = 0;
            t.SetConfigurationMode(false);
            child = &GetRecord(t);
        }
        record = child;
    }

    if (usedAll && (flags & kApplyPage) != 0) {
        if (!configuration) {
            const int32_t normalEntries = static_cast<int32_t>(EntriesOfLayer(*record, false).size());
            // The closing entry makes entries minus 2 the highest page: with three normal entries,
            // pages 0 and 1 are accepted. Another page number leaves the context on page 0.
            if (walked && page >= 0 && page <= normalEntries - 2) {
                t.page = page;
                t.secondFlags.back() = static_cast<uint8_t>(page);
            } else {
                t.secondFlags.back() = 0;
            }
        } else {
            const int32_t configurationEntries = static_cast<int32_t>(EntriesOfLayer(*record, true).size());
            // Configuration entries are all pages, so the limit is entries minus 1. If the page
            // does not exist, a record with members is shown in its normal layer.
            if (page >= 0 && page <= configurationEntries - 1) {
                if (walked)
                    t.alternatePage = page;
                t.SetConfigurationMode(true);
                t.secondFlags.back() = static_cast<uint8_t>(page);
            } else if (!record->members.empty()) {
                t.SetConfigurationMode(false);
            }
        }
        // Empty toggles mean every pair shows its first cell: the flags were cleared above and are
        // filled with zeros below.
        if (walked && !toggles.empty())
            t.knobFlags = toggles;
    }

    // The cells on the path have been engaged by now, but the context keeps its place and nothing
    // is redrawn.
    if ((flags & kComputeOnly) != 0)
        return;
    // The knobs are released with the section lock let go: a library
    // callback holds the library's locks when it takes the section lock.
    if ((flags & kKeepTouches) == 0)
        ReleaseTouchedKnobs(t, *c);
    {
        KyScopedLock held(sectionLock_);
        c->CopyFrom(t);
        CRecord& shown = GetRecord(*c);
        // Gives each member a flag, as TogglePeer refuses an index beyond the end.
        if (c->knobFlags.size() < shown.members.size())
            c->knobFlags.resize(shown.members.size(), 0);
        // FindMemberOnPage and MapCellValue compare this id with the record's, and so reject a
        // context whose array has since been exchanged.
        c->knobSetId = shown.arrayId;
    }
    SwitchView(*c, previous, (flags & kRefresh) != 0, flags);
}

// Lifts the touches that the move would leave behind. It has to run before the new state is copied
// into the old context, because the touched cells are found through the old page and toggles. If
// place and flag count are unchanged, only cells whose toggle differs are released; otherwise the
// whole page is.
void CKyKnobSetManager::ReleaseTouchedKnobs(CStripContext& next, CStripContext& old)
{
    if (next.key == old.key && next.ConfigurationMode() == old.ConfigurationMode() &&
        next.PageOfMode() == old.PageOfMode() && next.knobFlags.size() == old.knobFlags.size()) {
        CRecord& record = GetRecord(old);
        for (size_t i = 0; i < next.knobFlags.size(); ++i)
            if (next.knobFlags[i] != old.knobFlags[i])
                SetKnobTouched(&old, PositionOnPage(record, &old, static_cast<int32_t>(i)), false, 0);
        return;
    }
    for (int32_t i = 0; i < kCellsPerPage; ++i)
        SetKnobTouched(&old, i, false, 0);
}

void CKyKnobSetManager::SetSwitchIndex(KyPrimitiveControl* primitive, int32_t value, bool request)
{
    if (primitive == nullptr)
        return;
    if (request) {
        primitive->RequestToChangeIndex(static_cast<uint16_t>(value));
        return;
    }
    const uint32_t argument = static_cast<uint32_t>(value);
    primitive->KyPrimitiveControlCommand(kPrimitiveCommandSetIndex, argument, 0, nullptr, nullptr, nullptr);
}

// Switches the other sections off, advances the chosen section's switch, and announces the change.
// The name stays empty for a null context or an index out of range. The synthesized root must have
// a member for each section, as it is indexed without a check.
void CKyKnobSetManager::SelectSection(tString& name, CStripContext* c, int32_t index, bool request)
{
    name.clear();
    if (c == nullptr || index < 0 || index >= kSectionCount)
        return;
    for (int32_t u = 0; u < kSectionCount; ++u) {
        if (u == index)
            continue;
        auto* select = static_cast<KyPrimitiveSwitch*>(synthesizedRoot_.members[u].Primitive(kSlotFirstSwitch));
        int32_t mode = -1;
        uint16_t current = 0;
        if (select != nullptr && select->GetSwitchMode(mode) == 0 && mode == kSwitchModeStepNeverOff &&
            select->GetCurrentIndex(current) == 0 && current != 0)
            SetSwitchIndex(select, 0, request);
    }
    auto* select = static_cast<KyPrimitiveSwitch*>(synthesizedRoot_.members[index].Primitive(kSlotFirstSwitch));
    int32_t mode = -1;
    if (select != nullptr && select->GetSwitchMode(mode) == 0 && mode == kSwitchModeStepNeverOff) {
        uint16_t current = 0;
        uint16_t size = 0;
        select->GetCurrentIndex(current);
        select->GetValueTableSize(size);
        // Index 0 is what the loop above sets to switch a section off, so stepping wraps to 1.
        // With a table size of 4 the sequence is 1, 2, 3, 1.
        int32_t next = current + 1;
        if (next >= size)
            next = 1;
        SetSwitchIndex(select, next, request);
    } else if (select != nullptr) {
        CycleSwitchState(select, request ? 1 : 3);
    }
    // With a root from the application, its own switch is pressed too, in addition to the
    // synthesized one.
    if (rootIsApplications_ && !AppDrivesNavigation()) {
        CRecord* root = FindRecord("/");
        if (root != nullptr && root->IsMemberIndex(index))
            CycleSwitchState(root->members[static_cast<size_t>(index)].Primitive(kSlotFirstSwitch), request ? 1 : 3);
    }
    // Choosing the current section again steps its switch but sends no notification. On a change,
    // the old section is reported as left before the new one is reported as selected.
    if (c->SelectedSection() != index) {
        if (c->SelectedSection() != -1)
            section_.SetAttributeInt32Int32(kAttrSectionLeft, c->SelectedSection(), kNotifySection);
        section_.SetAttributeInt32Int32(kAttrSectionSelected, index, kNotifySection);
        c->SetSelectedSection(static_cast<int8_t>(index));
    }
    name = WideFromUtf8(kSections[index].displayName);
}

// Sets section switches that are not at 0 back to it, provided they are in the stepping mode. The
// selected section of the contexts is not changed here.
void CKyKnobSetManager::ResetSectionSwitches()
{
    for (CMember& member : synthesizedRoot_.members) {
        auto* select = static_cast<KyPrimitiveSwitch*>(member.Primitive(kSlotFirstSwitch));
        int32_t mode = -1;
        uint16_t current = 0;
        if (select != nullptr && select->GetSwitchMode(mode) == 0 && mode == kSwitchModeStepNeverOff &&
            select->GetCurrentIndex(current) == 0 && current != 0)
            select->RequestToChangeIndex(0);
    }
}

// Handles both press and release of a paging button. The page moves on release, so a press leaves
// time for the other button to join in and switch the layer instead. When the application drives
// navigation, its switch is pressed and nothing else happens.
void CKyKnobSetManager::Page(CStripContext* c, bool next, bool pressed, uint32_t flags)
{
    if (c == nullptr)
        return;
    if (AppDrivesNavigation()) {
        PressStripNavigationSwitch(!next, pressed);
        return;
    }
    uint32_t combination = (next ? kPageNext : 0) | (pressed ? kPagePressed : 0) | 0x4;
    CombinePagingButtons(c, combination);
    CRecord& record = GetRecord(*c);
    int32_t page = c->PageOfMode();
    bool configuration = c->ConfigurationMode();
    if ((combination & kPageBothHeld) != 0) {
        // The other layer opens on the page it showed last: the page of this
        // layer may not exist there, and the walk would refuse the switch.
        configuration = !configuration;
        // Read after the layer has been flipped, so this is the page of the layer about to open.
        page = configuration ? c->alternatePage : c->page;
    } else if (!pressed && (combination & kPageLatched) == 0) {
        if (!next)
            page = (flags & kJumpPage) != 0 ? 0 : StepPage(record, *c, -1, configuration);
        else
            page = (flags & kJumpPage) != 0 ? CountPages(record, configuration) - 1
                                            : StepPage(record, *c, +1, configuration);
    }
    GoToKnobCell(c, c->key, configuration, c->knobFlags, page, flags | kApplyPage);
}

// Goes back to the parent on the page from which the child was opened. With a trail of 1, 0 the 0
// of the child is dropped and page 1 is used; a trail of one element gives page 0. Nothing happens
// if the parent is a root that may not be shown or has no record.
void CKyKnobSetManager::GoUp(CStripContext* c, bool refresh, uint32_t flags)
{
    if (c == nullptr)
        return;
    const std::string parent = GetRecord(*c).parentPath;
    if (parent == "/" && !CanGoUpToRoot())
        return;
    if (FindRecord(parent) == nullptr)
        return;
    int32_t page = 0;
    if (c->secondFlags.size() > 1) {
        c->secondFlags.pop_back();
        page = c->secondFlags.back();
    }
    GoToKnobCell(c, parent, c->ConfigurationMode(), {}, page, flags | kApplyPage | (refresh ? kRefresh : 0));
}

void CKyKnobSetManager::PressBackSwitch(CStripContext* c, bool pressed, uint32_t flags)
{
    if (!rootTried_)
        return;
    KyPrimitiveControl* back = nullptr;
    if (backSwitch_ != nullptr)
        backSwitch_->GetPrimitive(0, back);
    CycleSwitchState(back, pressed ? kCyclePressed : 0);
    // Navigation follows the press alone; the release just moves the application's switch.
    if (pressed && !AppDrivesNavigation()) {
        GoUp(c, true, flags | kRefresh);
        ReleaseAllKnobs(c);
    }
}

void CKyKnobSetManager::TogglePeer(CStripContext* c, CRecord& record, int32_t index, uint32_t flags)
{
    if (!record.IsMemberIndex(index))
        return;
    const CMember& member = record.members[static_cast<size_t>(index)];
    if (!member.pairable)
        return;
    // The toggle belongs to the pairable cell, not to its peer. If cell 3 is paired with 19 and
    // the peer is showing, index 19 comes in and flag 3 is cleared.
    const int32_t toggle = member.isPeer ? member.pairedIndex : index;
    if (toggle < 0 || static_cast<size_t>(toggle) >= c->knobFlags.size())
        return;
    c->knobFlags[static_cast<size_t>(toggle)] = c->knobFlags[static_cast<size_t>(toggle)] ? 0 : 1;
    SetKnobTouched(c, toggle, false, kMemberIndexes);
    // Walks to the same place again, which makes the new toggles take effect and redraws the page.
    GoToKnobCell(c, c->key, c->ConfigurationMode(), c->knobFlags, c->PageOfMode(),
                 flags | kRequestSwitches | kApplyPage);
}

// Either flips a pair or opens the cell's child, depending on peerSwitchIsFirstSwitch;
// PressSecondSwitch does the opposite of the two. A release matters only if the application drives
// navigation.
void CKyKnobSetManager::PressFirstSwitch(CStripContext* c, int32_t position, bool pressed, uint32_t flags)
{
    const CResolvedCell cell = ResolveCell(c, position, flags);
    if (cell.member == nullptr)
        return;
    CMember& member = *cell.member;
    KyPrimitiveControl* primitive = member.Primitive(kSlotFirstSwitch);
    if (!pressed) {
        if (AppDrivesNavigation())
            CycleSwitchState(primitive, 0);
        return;
    }
    if (cell.record->peerSwitchIsFirstSwitch) {
        TogglePeer(c, *cell.record, cell.index, flags);
        return;
    }
    // At the root, SelectSection drives the section switches when the walk enters a new section.
    // Cycling here as well could step them twice for one press.
    if (!(c->key == "/" && !AppDrivesNavigation()))
        CycleSwitchState(primitive, 5);
    if (!AppDrivesNavigation()) {
        OpenChild(c, member, flags);
    }
}

// The primitive follows both press and release, but opening the child or flipping the pair happens
// on the press alone.
void CKyKnobSetManager::PressSecondSwitch(CStripContext* c, int32_t position, bool pressed, uint32_t flags)
{
    const CResolvedCell cell = ResolveCell(c, position, flags);
    if (cell.member == nullptr)
        return;
    CMember& member = *cell.member;
    CycleSwitchState(member.Primitive(kSlotSecondSwitch), pressed ? kCyclePressed : 0);
    if (!pressed)
        return;
    if (cell.record->peerSwitchIsFirstSwitch) {
        OpenChild(c, member, flags);
    } else {
        TogglePeer(c, *cell.record, cell.index, flags | kRefresh);
    }
}

void CKyKnobSetManager::PressThirdSwitch(CStripContext* c, int32_t position, bool pressed, uint32_t flags)
{
    if (CMember* member = ResolveCell(c, position, flags).member)
        CycleSwitchState(member->Primitive(kSlotThirdSwitch), pressed ? kCyclePressed : 0);
}

void CKyKnobSetManager::PressFourthSwitch(CStripContext* c, int32_t position, bool pressed)
{
    const CResolvedCell cell = ResolveCell(c, position, 0);
    if (cell.member == nullptr)
        return;
    CMember& member = *cell.member;
    CycleSwitchState(member.Primitive(kSlotFourthSwitch), pressed ? kCyclePressed : 0);
    // Away from the root this press also moves the cell's first switch, as PressFirstSwitch would.
    if (c->key != "/")
        CycleSwitchState(member.Primitive(kSlotFirstSwitch), pressed ? kCyclePressed : 0);
    std::string child;
    if (pressed && !AppDrivesNavigation() && GetChildPath(c, position, child))
        GoToKnobCell(c, child, c->ConfigurationMode(), {}, 0, 0x403);
}

void CKyKnobSetManager::SetKnobTouched(CStripContext* c, int32_t position, bool touched, uint32_t flags)
{
    const CResolvedCell cell = ResolveCell(c, position, flags);
    if (cell.member == nullptr)
        return;
    CMember& member = *cell.member;
    // The application hears of a touch only when the state changes. OnKnobTouched below is called
    // for repeated reports as well. TurnKnob ignores a knob whose touched flag is not set.
    if (member.touched != touched) {
        member.touched = touched;
        if (KyPrimitiveControl* touch = member.Primitive(kSlotTouch))
            touch->RequestToChangeIndex(touched ? 1 : 0);
        UpdateKnobDisplay(c, position, flags);
    }
    OnKnobTouched(c, PositionOnPage(*cell.record, c, cell.position), touched, true);
}

void CKyKnobSetManager::ReleaseAllKnobs(CStripContext* c)
{
    for (int32_t i = 0; i < kCellsPerPage; ++i)
        SetKnobTouched(c, i, false, 0);
}

// Turns raw ticks into value steps. With an acceleration context, the fraction is kept per knob;
// without one, the remainder shared by all managers is used. A divisor of 0 or less gives no
// movement.
int32_t CKyKnobSetManager::ScaleKnobDelta(CKnobAccelerationContext* acceleration, int32_t delta, int32_t size)
{
    const int32_t divisor = GetKnobDivisor();
    if (divisor <= 0)
        return 0;
    if (acceleration != nullptr)
        return KnobAccelerationStep(*acceleration, delta, static_cast<uint32_t>(divisor),
                                    static_cast<uint32_t>(std::max(0, size)));
    // Loading and storing are separate operations, so the sum stays right only as long as one
    // thread does this.
    int32_t remainder = gSharedKnobRemainder.load();
    const int32_t step = ScaleKnobSteps(delta, size, divisor, remainder);
    gSharedKnobRemainder.store(remainder);
    return step;
}

// Sends one turn to the application, which then decides the value. The turn is dropped if the
// array or the cell is frozen, or the knob is not touched.
void CKyKnobSetManager::TurnKnob(CStripContext* c, int32_t position, int32_t value,
                                 CKnobAccelerationContext* acceleration, bool relative, uint32_t flags)
{
    if (c == nullptr || !rootTried_)
        return;
    KyPrimitiveControl* knob = nullptr;
    {
        // The frozen flags change on library threads; the library itself is
        // called with the section lock let go.
        KyScopedLock held(sectionLock_);
        CRecord& record = GetRecord(*c);
        int32_t index = -1;
        int32_t at = -1;
        if (!ResolveMember(*c, record, position, flags, index, at) || record.frozen)
            return;
        const CMember& member = record.members[static_cast<size_t>(index)];
        if (member.frozen || !member.touched)
            return;
        knob = member.Primitive(kSlotKnob);
    }
    if (knob == nullptr)
        return;
    uint16_t size = 0;
    // Algorithmic primitives report their number of steps through the virtual table. If the size
    // cannot be read, the turn is dropped.
    if ((knob->IsAlgorithmic() ? knob->GetVirtualValueTableSize(size) : knob->GetValueTableSize(size)) != 0)
        return;
    if (relative)
        knob->RequestToAdjustCurrentIndexByDelta(static_cast<int16_t>(ScaleKnobDelta(acceleration, value, size)));
    else
        knob->RequestToChangeIndex(static_cast<uint16_t>(std::clamp<int32_t>(value, 0, UINT16_MAX)));
}

// Redraws the cells of the current page and reports which way paging is possible. A context that
// shows no array yet, or a table without a root, is sent to the root instead.
void CKyKnobSetManager::RefreshKnobs(CStripContext* c, uint32_t flags)
{
    if (c == nullptr)
        return;
    if (c->knobSetId == -1 || FindRecord("/") == nullptr) {
        GoToKnobCell(c, "/", false, {}, 0, 0);
        return;
    }
    CRecord& record = GetRecord(*c);
    for (int32_t i = 0; i < kCellsPerPage; ++i)
        UpdateKnobDisplay(c, i, flags);
    const bool configuration = c->ConfigurationMode();
    const int32_t count = static_cast<int32_t>(EntriesOfLayer(record, configuration).size());
    // The highest page, allowing for the closing entry of the normal layer. With three normal
    // entries it is 1, so page 0 reports a next page but no previous one.
    const int32_t last = configuration ? count - 1 : count - 2;
    const int32_t page = c->PageOfMode();
    // Here the kMemberIndexes bit marks the configuration layer in the reported state; it does not
    // select a way of addressing.
    uint32_t state = configuration ? kMemberIndexes : 0;
    if (page < last)
        state |= 0x2;
    if (page > 0)
        state |= 0x1;
    OnPageState(c, state, page > 0);
}

// Scales the index to 0 to 255. With 128 steps, index 64 gives 64 * 255 / 127 = 128 and index 127
// gives 255. Fewer than 2 steps give 0, which also keeps the divisor from being 0. A knob that
// overrides its ring supplies its own index.
int32_t CKyKnobSetManager::GetKnobPosition(KyPrimitiveControl* primitive)
{
    if (primitive == nullptr)
        return 0;
    uint16_t size = 0;
    if ((primitive->IsAlgorithmic() ? primitive->GetVirtualValueTableSize(size) : primitive->GetValueTableSize(size)) !=
            0 ||
        size < 2)
        return 0;
    int32_t index = 0;
    auto* knob = dynamic_cast<KyPrimitiveKnob*>(primitive);
    bool override = false;
    if (knob != nullptr && knob->GetPositionRingOverride(override) == 0 && override) {
        knob->GetPositionRingIndex(index);
    } else {
        uint16_t current = 0;
        primitive->GetCurrentIndex(current);
        index = current;
    }
    return index * 255 / (size - 1);
}

int32_t CKyKnobSetManager::GetItemValue(CStripContext* c, int32_t item, int32_t position, uint32_t flags)
{
    // Item 3 is a colour code, for which 7 is the neutral answer. The other items answer 0 if
    // there is no cell.
    const int32_t fallback = item == 3 ? 7 : 0;
    if (!rootTried_ || c == nullptr || FindRecord(c->key) == nullptr)
        return fallback;
    CRecord& record = GetRecord(*c);
    int32_t index = -1;
    int32_t at = -1;
    if (!ResolveMember(*c, record, position, flags, index, at))
        return fallback;
    const CMember& member = record.members[static_cast<size_t>(index)];
    switch (item) {
        case 1: {
            int32_t mode = 0;
            if (auto* knob = dynamic_cast<KyPrimitiveKnob*>(member.Primitive(kSlotKnob)))
                knob->GetPositionRingMode(mode);
            return mode;
        }
        case 2:
            return GetKnobPosition(member.Primitive(kSlotKnob));
        case 3: {
            KyPrimitiveControl* indicator = member.Primitive(kSlotIndicator);
            uint16_t current = 0;
            // An indicator that is absent, unreadable or at 0 gets 7, as does every cell of the
            // root. Otherwise the section's colour is used, or 26 if the display name matches no
            // section.
            if (indicator == nullptr || c->key == "/" || indicator->GetCurrentIndex(current) != 0 || current == 0)
                return 7;
            for (const CSectionEntry& entry : kSections)
                if (WideFromUtf8(entry.displayName) == c->displayName)
                    return entry.colourCode;
            return 26;
        }
        case 4:
        case 5: {
            KyPrimitiveControl* state = member.Primitive(item == 4 ? kSlotStateA : kSlotStateB);
            uint16_t current = 0;
            if (state != nullptr)
                state->GetCurrentIndex(current);
            return current;
        }
        case 8:
            return member.Primitive(kSlotIndicator) != nullptr ? GetIndicatorAttribute(member.Primitive(kSlotIndicator))
                                                               : 0;
        default:
            return 0;
    }
}

// Item 0 is the value text; items 6 and 7 are the name. The text stays empty for other items and
// for cells that cannot be resolved.
void CKyKnobSetManager::GetItemText(tString& out, CStripContext* c, int32_t item, int32_t position, uint32_t flags)
{
    out.clear();
    if (!rootTried_ || c == nullptr || FindRecord(c->key) == nullptr)
        return;
    CRecord& record = GetRecord(*c);
    int32_t index = -1;
    int32_t at = -1;
    if (!ResolveMember(*c, record, position, flags, index, at))
        return;
    const CMember& member = record.members[static_cast<size_t>(index)];
    KyPrimitiveControl* knob = member.Primitive(kSlotKnob);
    if (item == 0) {
        if (knob != nullptr)
            knob->GetCurrentValueString(out, 2);
        return;
    }
    if (item != 6 && item != 7)
        return;
    if (knob != nullptr) {
        int32_t plain = -1;
        // While the knob is touched, item 6 shows the value in place of the name, provided the
        // attribute can be read and is 0. If the short attempts give no text, the name is tried
        // next and the member's stored name last.
        if (knob->GetAttributeUint32Int32(63, plain) == 0 && plain == 0 && item == 6 && member.touched) {
            knob->GetCurrentValueString(out, 1);
            if (out.empty())
                knob->GetCurrentValueString(out, 2);
        }
        if (out.empty())
            GetMemberName(out, member, 1);
    }
    if (out.empty())
        out = member.name;
}

// Answers for the page the context shows now. The array has to match both its path and its stored
// id. The first member with the id decides: if it is on another page, the search ends with false.
bool CKyKnobSetManager::FindMemberOnPage(const std::shared_ptr<CStripContext>& c, int32_t arrayId, int32_t memberId,
                                         int32_t& position, bool& pairable, bool& peerShown)
{
    if (c == nullptr)
        return false;
    CRecord* record = FindRecordById(arrayId);
    if (record == nullptr || record->path != c->key || record->arrayId != c->knobSetId)
        return false;
    for (size_t i = 0; i < record->members.size(); ++i) {
        const CMember& member = record->members[i];
        if (member.memberId != memberId)
            continue;
        if (PageOfMember(*record, static_cast<int32_t>(i), c->ConfigurationMode()) != c->PageOfMode())
            return false;
        position = member.position;
        pairable = member.pairable;
        // If the flags do not reach this member, being a peer decides.
        peerShown = pairable && (i < c->knobFlags.size() ? c->knobFlags[i] != 0 : member.isPeer);
        return true;
    }
    return false;
}

// Takes an index in the whole record and, unlike FindMemberOnPage, does not ask whether the member
// is on the shown page.
bool CKyKnobSetManager::GetPeerState(const std::shared_ptr<CStripContext>& c, int32_t memberIndex, bool& pairable,
                                     bool& peerShown)
{
    if (c == nullptr)
        return false;
    CRecord* record = FindRecord(c->key);
    if (record == nullptr || !record->IsMemberIndex(memberIndex))
        return false;
    const CMember& member = record->members[static_cast<size_t>(memberIndex)];
    pairable = member.pairable;
    const size_t at = static_cast<size_t>(memberIndex);
    peerShown = pairable && (at < c->knobFlags.size() ? c->knobFlags[at] != 0 : member.isPeer);
    return true;
}

// Passes the value on only if the cell is visible now, that is, on the current page and on the
// showing side of its pair.
bool CKyKnobSetManager::MapCellValue(CStripContext* c, int32_t cell, int32_t value, int32_t& mapped)
{
    if (c == nullptr)
        return false;
    CRecord* record = FindRecord(c->key);
    if (record == nullptr || record->arrayId != c->knobSetId || !record->IsMemberIndex(cell))
        return false;
    if (PageOfMember(*record, cell, c->ConfigurationMode()) != c->PageOfMode())
        return false;
    const CMember& member = record->members[static_cast<size_t>(cell)];
    // A pair shows one of its two cells at a time: the peer while the
    // pairable cell's toggle is set.
    const int32_t pairIndex = member.isPeer ? member.pairedIndex : cell;
    const bool peerShown = record->IsMemberIndex(pairIndex) && ToggleSet(*c, pairIndex);
    // With cell 3 paired to peer 19 and flag 3 set, 19 passes and 3 is refused; with the flag
    // clear it is the other way round. A cell without a pair passes in either case.
    if (member.isPeer != peerShown && (member.isPeer || member.pairable))
        return false;
    mapped = value;
    return true;
}

// A null context gives an empty path and leaves toggles and page as they were.
std::string CKyKnobSetManager::GetContextPosition(CStripContext* c, std::vector<uint8_t>& toggles, int32_t& page)
{
    if (c == nullptr)
        return {};
    toggles = c->knobFlags;
    page = c->page;
    return c->key;
}

// Counts within the layer and follows a set toggle, as ResolveMember does with kMemberIndexes. The
// index is set once a member is found, and the result can still be null if that member has no
// knob.
KyPrimitiveControl* CKyKnobSetManager::GetKnobPrimitive(CStripContext* c, int32_t memberIndex, int32_t& index)
{
    if (c == nullptr || memberIndex < 0)
        return nullptr;
    CRecord& record = GetRecord(*c);
    int32_t at = -1;
    if (c->ConfigurationMode())
        at = record.firstConfigurationMember == -1 ? -1 : record.firstConfigurationMember + memberIndex;
    else
        at = memberIndex < record.normalMembers ? memberIndex : -1;
    if (!record.IsMemberIndex(at))
        return nullptr;
    const CMember& member = record.members[static_cast<size_t>(at)];
    if (member.pairable && ToggleSet(*c, at))
        at = member.pairedIndex;
    if (!record.IsMemberIndex(at))
        return nullptr;
    index = at;
    return record.members[static_cast<size_t>(at)].Primitive(kSlotKnob);
}
