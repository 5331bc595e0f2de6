// The records of the knob-set managers: a knob set (one application
// knob-cell array, the surface array mirroring it, its pages and members)
// kept by path, its members, and the edit commands that the application's
// changes to an array become.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/KyControlBrowser.h"
#include "client/KyText.h"

class KyControlKnobCell;
class KyControlKnobCellArray;
class KyPrimitiveControl;

namespace NKnobSetWorld {

// Primitive slots of a knob cell that the managers use.
enum tKnobCellSlot : uint32_t {
    kSlotKnob = 0,
    kSlotTouch = 1,
    kSlotFirstSwitch = 2,
    kSlotName = 3,
    kSlotValue = 4,
    kSlotSecondSwitch = 6,
    kSlotStateA = 7,
    kSlotThirdSwitch = 8,
    kSlotStateB = 9,
    kSlotIndicator = 11,
    kSlotFourthSwitch = 13,
};
inline constexpr size_t kKnobCellSlots = 16;

// Where a page starts, and which layer it belongs to.
struct CPageStart {
    int32_t first = 0;
    bool configuration = false;
    bool operator==(const CPageStart&) const = default;
};

struct CKnobSetMember {
    tString name;
    std::string key;
    KyControlKnobCell* cell = nullptr;
    std::array<KyPrimitiveControl*, kKnobCellSlots> primitives{};
    int32_t memberId = 0;
    // A base's peer, or a peer's base (member index); -1 for none.
    int32_t pairedIndex = -1;
    int32_t position = 0;
    bool isPeer = false;
    bool pairable = false;
    bool touched = false;
    bool frozen = false;

    KyPrimitiveControl* Primitive(uint32_t slot) const { return slot < kKnobCellSlots ? primitives[slot] : nullptr; }
};

struct CKnobSetRecord {
    std::vector<CPageStart> pages;
    KyControlKnobCellArray* surfaceArray = nullptr;
    uint16_t baseMembers = 0;
    uint16_t normalMembers = 0;
    int16_t firstConfigurationMember = -1;
    int16_t viewers = 0;
    std::vector<uint32_t> pageIds{0};
    std::vector<uint32_t> configurationPageIds;
    int32_t arrayId = 0;
    std::string path;
    int32_t engagedThrough = -1;
    std::string parentPath;
    std::vector<CKnobSetMember> members;
    std::shared_ptr<KyControlKnobCellArrayBrowser> applicationArray;
    bool peerSwitchIsFirstSwitch = false;
    bool frozen = false;
    bool engaged = false;
    bool namesBuilt = false;

    bool IsMemberIndex(int32_t index) const { return index >= 0 && static_cast<size_t>(index) < members.size(); }
};

// Kinds of an edit, or-ed when two reports name the same array and member.
enum tEditKind : uint32_t {
    kEditRemoved = 1,
    kEditAdded = 2,
    kEditReplaced = 3,
    kEditChildChanged = 4,
};

struct CEditCommand {
    KyControlKnobCellArray* array = nullptr;
    // -1 for the whole array.
    int32_t memberId = -1;
    uint32_t kind = 0;
    bool operator==(const CEditCommand&) const = default;
};

// The path of the child engaged through the member with key `key`.
std::string ChildPath(const std::string& parent, const std::string& key);
// The elements of a path ("/3//1" gives "3", "1").
std::vector<std::string> SplitPath(const std::string& path);

// Fills the record's pages, the first configuration member, the members'
// positions and the normal member count from its members, page ids and
// configuration page ids; pages longer than `cellsPerPage` are split.
void BuildPages(CKnobSetRecord& record, int32_t cellsPerPage);

}  // namespace NKnobSetWorld
