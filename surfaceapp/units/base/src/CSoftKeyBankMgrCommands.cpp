// The press list of the selected key of a soft-key bank, and its release
// list kept in step with it.
#include "client/KyControlBrowser.h"
#include "surfaceapp/commandsets/CCommandInternal.h"
#include "surfaceapp/commandsets/CCompoundCommand.h"
#include "surfaceapp/commandsets/CQVKeyCommand.h"
#include "surfaceapp/commandsets/CQV_LCDLabel.h"
#include "surfaceapp/commandsets/CRazevCommand.h"
#include "surfaceapp/controls/CQVCommandSet.h"
#include "surfaceapp/controls/CQVSurfaceControl.h"
#include "surfaceapp/model/CQVAppSet.h"
#include "surfaceapp/model/CQVAppSetControlEntry.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/sections/CHierarchyNode.h"
#include "surfaceapp/units/base/CSoftKeyAppSetStore.h"
#include "surfaceapp/units/base/CSoftKeyBankLock.h"
#include "surfaceapp/units/base/CSoftKeyOneAppSetBankMgr.h"
#include "surfaceapp/units/base/ShiftState.h"

namespace {

// The events of a key's command set.
constexpr int kReleaseEvent = 0;
constexpr int kPressEvent = 1;
// What a new internal action is built with before it takes its section.
constexpr uint32_t kNewInternalId = 1;
constexpr uint32_t kNewInternalAction = 3;
constexpr int32_t kNewInternalParam = 0;

bool IsListedKind(uint32_t kind)
{
    return kind == CCommand::kSectionAndBank || kind == CCommand::kInternalAction || kind == CCommand::kProtocol ||
           kind == CCommand::kKey || kind == CCommand::kWheelMode;
}

// The surface group of the node that serves a section's unit.
int32_t UnitKindOfSection(int32_t section)
{
    if (section == 7 || section == 8)
        return 1;
    return section == CSoftKeyOneAppSetBankMgr::kWheelSection ? 2 : 0;
}

// Whether the switch at path in the tree of the node serving group is momentary.
bool IsMomentarySwitch(int32_t group, const tString& path)
{
    CKyNodeManager* manager = CKyNodeManager::Instance();
    if (manager == nullptr || path.empty())
        return false;
    CKyNodeQV2* node = manager->HasNodeForSurface(group) ? manager->GetNodeForSurface(group) : nullptr;
    if (node == nullptr)
        return false;
    const CHierarchyNode* found = node->SwitchHierarchy().FindByPath(path);
    KyControlSwitchBrowser* browser = found != nullptr ? found->GetSwitchBrowser() : nullptr;
    int32_t mode = 0;
    return browser != nullptr && browser->GetSwitchMode(mode) == 0 &&
           mode == CSoftKeyOneAppSetBankMgr::kMomentarySwitchMode;
}

}  // namespace

uint32_t CSoftKeyOneAppSetBankMgr::GetCommandCount() const
{
    CSoftKeyBankLock held;
    return pressList_ != nullptr ? pressList_->GetCount() : 0;
}

uint32_t CSoftKeyOneAppSetBankMgr::GetCommandKind(uint32_t index) const
{
    CSoftKeyBankLock held;
    const auto command = GetCommandAt(index);
    return command != nullptr ? command->GetType() : CCommand::kNull;
}

std::shared_ptr<CCommand> CSoftKeyOneAppSetBankMgr::GetCommandAt(uint32_t index) const
{
    if (pressList_ == nullptr || index >= pressList_->GetCount())
        return nullptr;
    return pressList_->GetAt(index);
}

bool CSoftKeyOneAppSetBankMgr::GetInternalCommand(uint32_t index, uint32_t& action, int32_t& param1) const
{
    CSoftKeyBankLock held;
    const auto command = GetCommandAt(index);
    if (command == nullptr || command->GetType() != CCommand::kInternalAction)
        return false;
    const auto& internal = static_cast<const CCommandInternal&>(*command);
    action = internal.GetAction();
    param1 = internal.GetParam1();
    return true;
}

bool CSoftKeyOneAppSetBankMgr::GetKeystrokeCommand(uint32_t index, Keystroke& keystroke) const
{
    CSoftKeyBankLock held;
    const auto command = GetCommandAt(index);
    if (command == nullptr || command->GetType() != CCommand::kKey)
        return false;
    const auto& keys = static_cast<const CQVKeyCommand&>(*command);
    const uint32_t modifiers = keys.GetModifiers();
    keystroke.text = keys.ToText();
    keystroke.ctrl = (modifiers & (CQVKeyCommand::kLeftControl | CQVKeyCommand::kRightControl)) != 0;
    keystroke.shift = (modifiers & (CQVKeyCommand::kLeftShift | CQVKeyCommand::kRightShift)) != 0;
    keystroke.alt = (modifiers & (CQVKeyCommand::kLeftAlt | CQVKeyCommand::kRightAlt)) != 0;
    keystroke.windows = (modifiers & (CQVKeyCommand::kLeftWindows | CQVKeyCommand::kRightWindows)) != 0;
    return true;
}

bool CSoftKeyOneAppSetBankMgr::SetKeystrokeCommand(int32_t key, uint32_t index, const Keystroke& keystroke)
{
    CSoftKeyBankLock held(selectedEntry_, CSoftKeyBankLock::kEdit);
    if (key < 0 || key != selectedKey_)
        return false;
    const auto command = GetCommandAt(index);
    if (command == nullptr || command->GetType() != CCommand::kKey)
        return false;
    auto& keys = static_cast<CQVKeyCommand&>(*command);
    keys.SetModifiers(
        (keystroke.ctrl ? CQVKeyCommand::kLeftControl : 0u) | (keystroke.shift ? CQVKeyCommand::kLeftShift : 0u) |
        (keystroke.alt ? CQVKeyCommand::kLeftAlt : 0u) | (keystroke.windows ? CQVKeyCommand::kLeftWindows : 0u));
    keys.SetKeys(keystroke.text);
    command->MarkModified();
    SyncReleaseUnlocked();
    return true;
}

CHierarchyNode* CSoftKeyOneAppSetBankMgr::GetCommandTreeRoot()
{
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeManager* manager = CKyNodeManager::Instance();
    CKyNodeQV2* node = manager != nullptr ? manager->GetFocusedNode() : nullptr;
    return node != nullptr ? &node->SwitchHierarchy() : nullptr;
}

tString CSoftKeyOneAppSetBankMgr::GetCommandTreeRootName()
{
    KyScopedLock held(KyGlobalAppLock());
    const CHierarchyNode* root = GetCommandTreeRoot();
    return root != nullptr ? root->GetName() : tString();
}

CHierarchyNode* CSoftKeyOneAppSetBankMgr::FindProtocolCommandNode(uint32_t index) const
{
    CSoftKeyBankLock held;
    tString id;
    CHierarchyNode* root = GetCommandTreeRoot();
    if (root == nullptr || !GetProtocolCommandId(index, id))
        return nullptr;
    return root->FindByPath(id);
}

bool CSoftKeyOneAppSetBankMgr::GetProtocolCommandText(uint32_t index, tString& text, tString& name) const
{
    CSoftKeyBankLock held;
    tString id;
    const CHierarchyNode* root = GetCommandTreeRoot();
    if (root == nullptr || !GetProtocolCommandId(index, id))
        return false;
    const CHierarchyNode* node = root->FindByPath(id);
    if (node == nullptr)
        node = root;
    // The editor shows the path by which the command finds its switch.
    text = node->GetPath().empty() ? node->GetName() : node->GetPath();
    name = node->GetName();
    return true;
}

bool CSoftKeyOneAppSetBankMgr::GetProtocolCommandId(uint32_t index, tString& id) const
{
    CSoftKeyBankLock held;
    const auto command = GetCommandAt(index);
    if (command == nullptr || command->GetType() != CCommand::kProtocol)
        return false;
    id = static_cast<const CRazevCommand&>(*command).GetCommandText();
    return true;
}

bool CSoftKeyOneAppSetBankMgr::SetProtocolCommandId(int32_t key, uint32_t index, const tString& id)
{
    CSoftKeyBankLock held(selectedEntry_, CSoftKeyBankLock::kEdit);
    if (key < 0 || key != selectedKey_)
        return false;
    const auto command = GetCommandAt(index);
    if (command == nullptr || command->GetType() != CCommand::kProtocol)
        return false;
    static_cast<CRazevCommand&>(*command).SetCommandText(id);
    command->MarkModified();
    SyncReleaseUnlocked();
    return true;
}

bool CSoftKeyOneAppSetBankMgr::SetInternalCommand(int32_t key, uint32_t index, uint32_t action, int32_t param1)
{
    CSoftKeyBankLock held(selectedEntry_, CSoftKeyBankLock::kEdit);
    if (key < 0 || key != selectedKey_)
        return false;
    const auto command = GetCommandAt(index);
    if (command == nullptr || command->GetType() != CCommand::kInternalAction)
        return false;
    auto& internal = static_cast<CCommandInternal&>(*command);
    internal.SetAction(action);
    internal.SetParam1(param1);
    command->MarkModified();
    SyncReleaseUnlocked();
    return true;
}

bool CSoftKeyOneAppSetBankMgr::AddCommand(uint32_t kind, int32_t context, uint32_t position)
{
    CSoftKeyBankLock held(selectedEntry_, CSoftKeyBankLock::kEdit);
    if (pressList_ == nullptr || !IsListedKind(kind))
        return false;
    std::shared_ptr<CCommand> command;
    if (kind == CCommand::kInternalAction)
        command = std::make_shared<CCommandInternal>(kNewInternalId, kNewInternalAction, kNewInternalParam,
                                                     static_cast<uint32_t>(context));
    else if (kind == CCommand::kProtocol)
        command = std::make_shared<CRazevCommand>(CRazevCommand::MakeAdapter(context), kPressEvent,
                                                  static_cast<int32_t>(layer_));
    if (command == nullptr)
        return false;
    command->SetLayer(static_cast<int32_t>(layer_));
    const bool accepted = pressList_->Insert(command, position) == 0;
    if (accepted)
        command->MarkModified();
    SyncReleaseUnlocked();
    return accepted;
}

bool CSoftKeyOneAppSetBankMgr::RemoveCommand(uint32_t index)
{
    CSoftKeyBankLock held(selectedEntry_, CSoftKeyBankLock::kEdit);
    if (pressList_ == nullptr || index >= pressList_->GetCount())
        return false;
    pressList_->RemoveAt(index);
    pressList_->UpdateSwitchLed();
    SyncReleaseUnlocked();
    return false;
}

void CSoftKeyOneAppSetBankMgr::SyncReleaseCommand()
{
    CSoftKeyBankLock held(selectedEntry_, CSoftKeyBankLock::kEdit);
    SyncReleaseUnlocked();
}

void CSoftKeyOneAppSetBankMgr::SyncReleaseUnlocked()
{
    if (selectedEntry_ == nullptr || selectedSet_ == nullptr || pressList_ == nullptr)
        return;
    const int32_t group = UnitKindOfSection(sectionIndex_);
    tString momentary;
    for (uint32_t i = 0; i < pressList_->GetCount() && momentary.empty(); ++i) {
        const auto command = pressList_->GetAt(i);
        if (command == nullptr || command->GetType() != CCommand::kProtocol)
            continue;
        const tString& id = static_cast<const CRazevCommand&>(*command).GetCommandText();
        if (IsMomentarySwitch(group, id))
            momentary = id;
    }
    std::shared_ptr<CCommand> release;
    if (selectedSet_->GetCommand(kReleaseEvent, release) != 0 || release == nullptr ||
        release->GetType() != CCommand::kCompound)
        return;
    auto& list = static_cast<CCompoundCommand&>(*release);
    const std::shared_ptr<CCommand> first = list.GetCount() > 0 ? list.GetAt(0) : nullptr;
    const bool firstIsProtocol = first != nullptr && first->GetType() == CCommand::kProtocol;
    if (momentary.empty()) {
        if (firstIsProtocol) {
            list.RemoveAt(0);
        }
        return;
    }
    if (firstIsProtocol) {
        static_cast<CRazevCommand&>(*first).SetCommandText(momentary);
        first->MarkModified();
        return;
    }
    auto command = std::make_shared<CRazevCommand>(CRazevCommand::MakeAdapter(sectionIndex_), kReleaseEvent,
                                                   static_cast<int32_t>(layer_));
    command->SetCommandText(momentary);
    if (first != nullptr)
        list.RemoveAt(0);
    list.Insert(command, 0);
    list.MarkModified();
}

void CSoftKeyOneAppSetBankMgr::ResetSelectedKey()
{
    CSoftKeyBankLock held(selectedEntry_, CSoftKeyBankLock::kEdit);
    if (selectedEntry_ == nullptr)
        return;
    if (pressList_ != nullptr)
        pressList_->RemoveAll();
    if (selectedLabel_ != nullptr) {
        selectedLabel_->ResetDefaults();
        // The transport unit's sections.
        if (sectionIndex_ >= 10 && sectionIndex_ <= 12) {
            const auto store = CSoftKeyAppSetStore::Published();
            const uint32_t argb = store != nullptr ? store->DefaultTransportKeyColour() : kDefaultColour;
            selectedLabel_->SetDefaultColour(static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                                             static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24));
        }
    }
    selectedEntry_->SetRepeat(false);
    selectedEntry_->SetFrequency(0);
    selectedEntry_->SetDelay(0);
    selectedEntry_->MarkModified();
    if (layer_ == (IsShiftLayerSet() ? 1u : 0u))
        if (CQVSurfaceControl* control = ControlOfKey(selectedKey_))
            control->Refresh();
}
