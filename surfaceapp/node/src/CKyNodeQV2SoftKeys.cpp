// The node's switch hierarchy: the switches of the processors that contain
// soft keys, collected below the root "Switches", and the binding of the
// system section's switches 16 and 17 to the application's equivalents.
#include <algorithm>
#include <utility>

#include "CWheelModeIds.h"
#include "client/KyControlBrowser.h"
#include "client/KyControlKinds.h"
#include "client/KyProcessorBrowser.h"
#include "platform/QLSLog.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/sections/CKySurfaceQV2System.h"

namespace {

constexpr uint32_t kSimplePersistenceIdAttribute = 3;
constexpr uint32_t kFullPersistenceIdAttribute = 4;
constexpr uint32_t kVisibleNameAttribute = 5;
constexpr uint32_t kProcessorTypeAttribute = 17;
constexpr uint32_t kLayoutRuleAttribute = 27;
constexpr uint32_t kLayoutNameAttribute = 35;
constexpr uint32_t kSoftKeysAttribute = 48;
constexpr uint32_t kGroupingAttribute = 56;

constexpr int32_t kSwitchType = 13;
constexpr int32_t kSwitchArrayType = 14;

// Layout rule and names of the system switches the node binds.
constexpr int32_t kSystemLayoutRule = 7;
constexpr int32_t kSoftKeyNameA = 20;
constexpr int32_t kSoftKeyNameB = 21;
// The IDs by which a Lumenar application names those two switches.
constexpr char16_t kLumenarSwitchA[] = u"pidKC16384/pidKC735";
constexpr char16_t kLumenarSwitchB[] = u"pidKC16384/pidKC529";

// The browsers are given back through KyBrowser::Destroy, not with delete, so each shared pointer
// must carry this deleter.
struct ControlDeleter {
    void operator()(KyControlBrowser* browser) const { KyBrowser::Destroy(browser); }
};

// The entries' browsers, each held until its last holder (a hierarchy node)
// lets it go; their types beside them.
std::vector<std::pair<std::shared_ptr<KyControlBrowser>, int32_t>> Adopt(
    const std::vector<OneKyControlBrowserEntryW>& entries)
{
    std::vector<std::pair<std::shared_ptr<KyControlBrowser>, int32_t>> controls;
    controls.reserve(entries.size());
    for (const OneKyControlBrowserEntryW& entry : entries)
        controls.emplace_back(std::shared_ptr<KyControlBrowser>(entry.browser, ControlDeleter()), entry.controlType);
    return controls;
}

// The attribute's sense is turned round: 0 becomes grouping 1, and any other value becomes 0.
uint32_t GroupingOf(int32_t attribute)
{
    return attribute == 0 ? 1u : 0u;
}

tString DecimalText(uint32_t value)
{
    // Decimal digits are plain ASCII, so widening character by character is enough: 12 becomes
    // u"12".
    const std::string text = std::to_string(value);
    return tString(text.begin(), text.end());
}

}  // namespace

void NormalizeWheelModeId(tString& id)
{
    static constexpr const char16_t* kWords[] = {u"Shuttle", u"Scrub", u"Zoom Horiz", u"Zoom Vert"};
    for (const char16_t* word : kWords) {
        if (id.find(word) != tString::npos) {
            id = tString(u"*/129/") + word;
            return;
        }
    }
}

// Adds one branch below the root for a processor with soft keys. The status returned is only that
// of reading the soft-key attribute; failures while listing controls or adding switches don't show
// in it.
tERR CKyNodeQV2::AddSoftKeyProcessor(const CProcessorPtr& processor, uint32_t kind)
{
    if (processor == nullptr)
        return kERR_NoObject;
    int32_t softKeys = 0;
    const tERR status = processor->GetAttributeUint32Int32(kSoftKeysAttribute, softKeys, false, false);
    tERR switchStatus = 0;
    if (status == 0 && softKeys >= 1) {
        std::vector<OneKyControlBrowserEntryW> entries;
        const tERR listed = processor->GetAllContainedControls(entries);
        // Adopted before the listing's status is looked at, so browsers that came with a failed
        // listing are released as well.
        const auto controls = Adopt(entries);
        tString name;
        int32_t grouping = 0;
        if (listed == 0 && processor->GetAttributeUint32String(kVisibleNameAttribute, name, false, false) == 0 &&
            processor->GetAttributeUint32Int32(kGroupingAttribute, grouping, false, false) == 0) {
            CHierarchyNode source(name);
            source.SetGrouping(GroupingOf(grouping));
            // The switches go below the node that AddChild returns, the one in the tree, and not
            // below the local source.
            if (CHierarchyNode* node = switchRoot_->AddChild(source)) {
                // The first switch that reports an error ends the loop; those added before it stay
                // in the tree.
                for (size_t i = 0; i < controls.size() && switchStatus == 0; ++i)
                    switchStatus = AddSoftKeySwitch(controls[i].first, controls[i].second, *node, uint32_t(i), kind);
            }
            Notify(-1, CKyNodeManager::kSoftKeysChanged, 0, 0);
        }
    }
    // Done even when no branch was added.
    RebindSmartKeyAreas();
    // Remembered for later refreshes if the attribute could be read and no switch failed. A
    // processor without soft keys is therefore remembered too.
    if (status == 0 && switchStatus == 0)
        switchProcessors_.push_back(processor);
    return status;
}

// Adds a switch, or an array with its members by recursion. 0 means added or left out on purpose,
// so the caller goes on with the next control. Only a failed read of a name or persistence ID,
// here or in a nested member, returns an error and stops the loops above.
tERR CKyNodeQV2::AddSoftKeySwitch(const std::shared_ptr<KyControlBrowser>& control, int32_t type,
                                  CHierarchyNode& parent, uint32_t position, uint32_t number)
{
    if (control == nullptr)
        return 0;
    tString name;
    if (const tERR status = control->GetAttributeUint32String(kVisibleNameAttribute, name, false, false); status != 0)
        return status;
    if (type == kSwitchArrayType) {
        std::vector<OneKyControlBrowserEntryW> entries;
        const tERR listed = control->GetAllContainedControls(entries);
        const auto members = Adopt(entries);
        int32_t grouping = 0;
        // An array that can't be listed, is empty or has no readable grouping is skipped without
        // an error, so its siblings are still added.
        if (listed != 0 || members.empty() ||
            control->GetAttributeUint32Int32(kGroupingAttribute, grouping, false, false) != 0)
            return 0;
        CHierarchyNode source(name);
        source.SetGrouping(GroupingOf(grouping));
        CHierarchyNode* node = parent.AddChild(source);
        if (node == nullptr) {
            // An application's arrays nested deeper than the hierarchy holds:
            // the rest of this branch is left out.
            QLS::Log(QLS::kTags<QLS::kError>, "KyNodeQV switch arrays nested deeper than %u, %ls left out",
                     CHierarchyNode::kMaxDepth, name);
            return 0;
        }
        for (size_t j = 0; j < members.size(); ++j) {
            // Members are numbered by their place within their own array and carry the number 0;
            // the processor's kind is given only to controls directly below it.
            if (const tERR status = AddSoftKeySwitch(members[j].first, members[j].second, *node, uint32_t(j), 0);
                status != 0)
                return status;
        }
        return 0;
    }
    // Of the contained controls, only switches (13) and switch arrays (14) are used.
    if (type != kSwitchType)
        return 0;
    tString persistenceId;
    if (const tERR status = control->GetAttributeUint32String(kFullPersistenceIdAttribute, persistenceId, false, false);
        status != 0)
        return status;
    // Has to precede both AddChild and the system binding, since the node and the binding are
    // given the same ID.
    if (appKind_.family == CAppKind::Family::Framewright)
        NormalizeWheelModeId(persistenceId);
    // An unnamed switch is called after its place, counted from 1: position 2 becomes "3".
    if (name.empty())
        name = DecimalText(position + 1);
    if (parent.AddChild(CHierarchyNode(name, persistenceId, control, number)) == nullptr) {
        QLS::Log(QLS::kTags<QLS::kError>, "KyNodeQV switch %ls nested deeper than %u left out", persistenceId,
                 CHierarchyNode::kMaxDepth);
        return 0;
    }
    int32_t rule = -1;
    int32_t layoutName = -1;
    // A failed read puts -1 back, whatever it left in the variable. Since -1 is neither the system
    // layout rule nor one of the two names, the switch then isn't bound by its layout.
    if (control->GetAttributeUint32Int32(kLayoutRuleAttribute, rule, false, false) != 0)
        rule = -1;
    if (control->GetAttributeUint32Int32(kLayoutNameAttribute, layoutName, false, false) != 0)
        layoutName = -1;
    QLS::Log(QLS::kTags<QLS::kInfo>, "=>switch:%ls rule:%d name%d", persistenceId, rule, layoutName);
    BindSystemSoftKey(*control, persistenceId, rule, layoutName);
    return 0;
}

// Finds out whether this switch is one of the two that the system section mirrors. One application
// family is recognised by persistence ID alone; for the others, layout rule 7 together with name
// 20 or 21 decides.
void CKyNodeQV2::BindSystemSoftKey(KyControlBrowser& control, const tString& persistenceId, int32_t rule, int32_t name)
{
    CKySurfaceQV2System* system = SystemSection();
    if (system == nullptr)
        return;
    int selected = -1;
    if (appKind_.family == CAppKind::Family::Lumenar) {
        if (persistenceId.find(kLumenarSwitchA) != tString::npos)
            selected = CKySurfaceQV2System::kSoftKeySwitchA;
        else if (persistenceId.find(kLumenarSwitchB) != tString::npos)
            selected = CKySurfaceQV2System::kSoftKeySwitchB;
    } else if (rule == kSystemLayoutRule && name == kSoftKeyNameA) {
        selected = CKySurfaceQV2System::kSoftKeySwitchA;
    } else if (rule == kSystemLayoutRule && name == kSoftKeyNameB) {
        selected = CKySurfaceQV2System::kSoftKeySwitchB;
    }
    KyControlSwitch* systemSwitch = system->Switch(selected);
    if (systemSwitch == nullptr)
        return;
    // The old assignment is released before the new one is made, so the system switch changes over
    // to this control.
    systemSwitch->UnassignThisRemoteSurfaceControl();
    control.AssignToControl(*systemSwitch);
}

// Refills the branches of the remembered processors of one type. With an ID, only processors with
// that simple persistence ID are touched; without one, the type alone decides.
void CKyNodeQV2::RefreshSoftKeyProcessor(uint32_t type, const std::optional<tString>& id)
{
    // Kept apart: a rebuild may not change the list it walks.
    const std::vector<CProcessorPtr> processors = switchProcessors_;
    for (const CProcessorPtr& processor : processors) {
        int32_t processorType = 0;
        if (processor->GetAttributeUint32Int32(kProcessorTypeAttribute, processorType, false, false) != 0 ||
            uint32_t(processorType) != type)
            continue;
        if (id) {
            tString simpleId;
            if (processor->GetAttributeUint32String(kSimplePersistenceIdAttribute, simpleId, false, false) != 0 ||
                simpleId != *id)
                continue;
        }
        tString name;
        if (processor->GetAttributeUint32String(kVisibleNameAttribute, name, false, false) != 0)
            continue;
        // The branch is found by the processor's current visible name, the name it was added
        // under. If no branch has that name, the processor is passed over.
        CHierarchyNode* child = switchRoot_->FindChildByName(name);
        if (child == nullptr)
            continue;
        // The node is emptied and filled again, not replaced, so it keeps its place below the
        // root.
        child->Clear();
        std::vector<OneKyControlBrowserEntryW> entries;
        const tERR listed = processor->GetAllContainedControls(entries);
        const auto controls = Adopt(entries);
        // A processor that no longer lists any controls, or whose listing fails, loses its branch.
        if (listed == 0 && !controls.empty()) {
            for (const auto& [control, controlType] : controls)
                AddSoftKeySwitch(control, controlType, *child, 0, 0);
            RebindSmartKeyAreas();
            Notify(-1, CKyNodeManager::kSoftKeysChanged, 0, 0);
        } else {
            switchRoot_->RemoveChild(child);
        }
    }
}

void CKyNodeQV2::RebuildSwitchHierarchy(const std::vector<std::pair<CProcessorPtr, int32_t>>& found)
{
    std::vector<tString> names;
    for (const auto& [processor, kind] : found) {
        tString name;
        // The status is not needed: an unreadable name still takes its place in the list, which
        // keeps the comparison below aligned with the processors.
        processor->GetAttributeUint32String(kVisibleNameAttribute, name, false, false);
        names.push_back(std::move(name));
    }
    // The same names in the same order leave the tree untouched; going from A, B to B, A rebuilds
    // it. An empty tree is rebuilt even if the names match.
    if (names == switchProcessorNames_ && switchRoot_->GetChildCount() != 0)
        return;
    switchProcessorNames_ = std::move(names);
    // AddSoftKeyProcessor appends to both the tree and the processor list, so both must be empty
    // first or the old entries would stay beside the new.
    switchRoot_->Clear();
    switchProcessors_.clear();
    for (const auto& [processor, kind] : found)
        AddSoftKeyProcessor(processor, uint32_t(kind));
}
