/*
 * Connects a unit section's controls with the current bank of an app-set section. SelectBank
 * detaches the old bank, moves the bank index, then binds the new bank: for each bindable child
 * and layer it looks up an entry by the child's name and hands over command sets, labels and
 * repeat settings. The mode decides whether command sets are attached or the keys merely show
 * states. BindBank works on whichever bank is current, so unbinding has to come before any change
 * of bank or app-set section.
 */
#include "surfaceapp/model/CQV2SurfaceSection.h"

#include <utility>

#include "platform/KyText.h"
#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"
#include "surfaceapp/model/CSurfaceModelEvents.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

// Checks the control's own type value before the cast; other controls give null, which callers use
// to skip the smart switch work.
CQVSurfaceControlSmartSwitch* AsSmartSwitch(CQVSurfaceControl& control)
{
    return control.GetType() == CQVSurfaceControl::kTypeSmartSwitch
               ? static_cast<CQVSurfaceControlSmartSwitch*>(&control)
               : nullptr;
}

}  // namespace

// The added flag tells the parent not to delete the section, which the root holds by shared
// pointer. The second number is also the initial surface group.
CQV2SurfaceSection::CQV2SurfaceSection(const char* name, CQVSurfaceControl* parent, int32_t sectionType, uint32_t flags,
                                       int highestLayer, int32_t secondNumber)
    : CQVSurfaceControl(name, parent, 0, flags | kFlagNotOwnedByParent),
      sectionType_(sectionType),
      surfaceGroup_(secondNumber),
      secondNumber_(secondNumber)
{
    SetLayerCount(highestLayer);
}

CQV2SurfaceSection::~CQV2SurfaceSection()
{
    // Unbinding reads the bank through appSet_, so it runs before the pointer is dropped. The
    // qualified name calls this class's version, the one that still applies during destruction.
    CQV2SurfaceSection::UnbindAll(false);
    appSet_.reset();
}

bool CQV2SurfaceSection::HasUsableAppSet() const
{
    return appSet_ && appSet_ != CQVNullAppSetSection::Instance();
}

void CQV2SurfaceSection::SetMode(int mode)
{
    // Detaching must happen while mode_ still has its old value, because UnbindEntry detaches
    // nothing in kModeShowStates. On the way back the new mode is already set when SelectBank
    // runs, so BindEntry attaches the command sets again.
    const int old = mode_;
    if (mode == kModeShowStates && old != kModeShowStates)
        BindBank(false);
    mode_ = mode;
    UpdateSwitchLeds();
    if (mode == kModeNormal && old != kModeNormal && appSet_) {
        const int64_t bank = appSet_->GetCurrentBankIndex(0);
        if (bank >= 0 && static_cast<uint64_t>(bank) < appSet_->GetBankCount())
            SelectBank(static_cast<int>(bank), kSelectNotify | 1);
    }
}

void CQV2SurfaceSection::SetAppSetSection(std::shared_ptr<CQVAppSetSection> section, uint64_t context)
{
    // The keys hold the old section's labels by pointer: they go before it does.
    if (appSet_ && appSet_ != section)
        CQV2SurfaceSection::UnbindAll(false);
    appSet_ = std::move(section);
    appSetContext_ = context;
}

int CQV2SurfaceSection::GetCurrentBank()
{
    KyScopedLock held(KyGlobalAppLock());
    // View 0 is the bank the surface shows. Without an app-set section the answer is 0, the same
    // as for a first bank.
    return appSet_ ? static_cast<int>(appSet_->GetCurrentBankIndex(0)) : 0;
}

void CQV2SurfaceSection::NextBank()
{
    KyScopedLock held(KyGlobalAppLock());
    if (!appSet_)
        return;
    const int current = GetCurrentBank();
    // Stops at the last bank instead of wrapping: with three banks, bank 2 stays. PreviousBank
    // stops at 0 in the same way.
    if (static_cast<uint64_t>(current) + 1 < appSet_->GetBankCount())
        SelectBank(current + 1, kSelectNotify | 1);
}

void CQV2SurfaceSection::PreviousBank()
{
    KyScopedLock held(KyGlobalAppLock());
    const int current = GetCurrentBank();
    if (appSet_ && current > 0)
        SelectBank(current - 1, kSelectNotify | 1);
}

void CQV2SurfaceSection::SelectBank(int bank, int flags)
{
    KyScopedLock held(KyGlobalAppLock());
    if (!appSet_)
        return;
    // With no banks, any requested number clears the keys and turns the bank LEDs off. Otherwise a
    // number out of range changes nothing.
    if (appSet_->GetBankCount() == 0) {
        UnbindAll(true);
        ShowBankLeds(-1);
        return;
    }
    if (bank < 0 || static_cast<uint64_t>(bank) >= appSet_->GetBankCount())
        return;
    const bool notify = (flags & kSelectNotify) != 0;
    if (notify)
        CSurfaceModelEvents::Notify(CSurfaceModelEvents::kBankSelecting, sectionType_, 0);
    // Detaches the bank that is still current; once the index has moved, BindBank would find the
    // new one.
    BindBank(false);
    appSet_->SetCurrentBankIndex(bank, 0);
    // View 1 is the index that CQVAppSet::GetSectionBank reads, so without this flag the
    // document's bank number stays where it was.
    if ((flags & kSelectBothViews) != 0)
        appSet_->SetCurrentBankIndex(bank, 1);
    const std::shared_ptr<CQVAppSetBank> current = appSet_->GetCurrentBank(0);
    // An entry in any layer counts. A bank without entries is selected all the same, but no bank
    // LED is lit for it.
    bool holdsEntries = false;
    for (int layer = 0; current && layer < CQVAppSetBank::kLayerCount; ++layer)
        holdsEntries = holdsEntries || current->GetEntryCount(layer) > 0;
    ShowBankLeds(holdsEntries ? bank : -1);
    BindBank(true);
    UpdateSwitchLeds();
    if (notify)
        CSurfaceModelEvents::Notify(CSurfaceModelEvents::kBankSelected, sectionType_, 0);
}

void CQV2SurfaceSection::UnbindAll(bool clearLabels)
{
    // This step only detaches command sets. The controls still hold the sets and labels, which the
    // loop below takes away.
    BindBank(false);
    for (int i = 0; i < GetChildCount(); ++i) {
        CQVSurfaceControl& child = *GetChild(i);
        if (!child.IsBankBindable())
            continue;
        child.ResetCommandSets();
        if (CQVSurfaceControlSmartSwitch* key = AsSmartSwitch(child))
            key->ClearLayerLabels();
        if (clearLabels)
            child.ClearLabel(true);
    }
}

void CQV2SurfaceSection::ShowBankLeds(int selected)
{
    const int count = GetSwitchCount();
    if (count <= 0)
        return;
    const int first = GetFirstSwitch();
    const int last = first + count - 1;
    // A bank beyond the last switch lights them all. With first 1 and four switches, last is 4:
    // selected 3 lights switch 4 alone, while selected 4 gives 5 and lights all four. For -1 they
    // all stay dark.
    const bool allLit = selected != -1 && first + selected > last;
    for (int i = first; i <= last; ++i)
        if (CQVSurfaceControlSwitch* key = GetSwitch(i))
            key->GetLed()->Output(allLit, allLit, 0);
    if (selected >= 0 && !allLit)
        if (CQVSurfaceControlSwitch* key = GetSwitch(first + selected))
            key->GetLed()->Output(true, false, 0);
}

void CQV2SurfaceSection::BindBank(bool attach)
{
    if (!HasUsableAppSet())
        return;
    const std::shared_ptr<CQVAppSetBank> bank = appSet_->GetCurrentBank(0);
    if (!bank)
        return;
    for (int i = 0; i < GetChildCount(); ++i) {
        CQVSurfaceControl& child = *GetChild(i);
        if (!child.IsBankBindable())
            continue;
        const std::u16string name = KyWideString(child.GetName());
        for (int layer = 0; layer <= GetHighestLayer(); ++layer) {
            // An entry found is bound or unbound according to attach. Without one, binding clears
            // the layer so that nothing of the former bank remains, and unbinding has nothing to
            // do.
            const std::shared_ptr<CQVAppSetControlEntry> entry = bank->FindEntry(name, layer);
            if (entry && attach) {
                BindEntry(*entry, child, layer);
                ApplyRepeatState(*entry, child);
            } else if (entry) {
                UnbindEntry(*entry, child, layer);
            } else if (attach) {
                ClearLayer(child, layer);
            }
        }
    }
}

void CQV2SurfaceSection::ClearLayer(CQVSurfaceControl& control, int layer)
{
    // Only this layer: the other layers may hold what this bank binds.
    for (int i = 0; i < control.GetCommandSetCount(layer); ++i)
        control.SetCommandSet(i, nullptr, layer);
    if (CQVSurfaceControlSmartSwitch* key = AsSmartSwitch(control))
        key->SetLayerLabels({}, layer);
    // The label is cleared only for the layer the control takes input from; emptying another layer
    // leaves it alone.
    if (layer == control.GetInputLayer())
        control.ClearLabel(true);
}

void CQV2SurfaceSection::BindEntry(const CQVAppSetControlEntry& entry, CQVSurfaceControl& control, int layer)
{
    CQVSurfaceControlSmartSwitch* key = AsSmartSwitch(control);
    if (key != nullptr)
        key->SetLayerLabels(entry.GetLabels(), layer);
    control.SetRepeatFrequency(entry.GetFrequency(), layer);
    control.SetRepeatDelay(entry.GetDelay(), layer);
    // Stays true when each set is missing or null, and also when the layer has no command sets at
    // all. The label is then cleared, but only if this layer is the one the modifiers select now.
    bool allEmpty = true;
    for (int i = 0; i < control.GetCommandSetCount(layer); ++i) {
        const std::shared_ptr<CQVCommandSet> set = entry.GetCommandSet(i);
        control.SetCommandSet(i, set, layer);
        // While states are shown the control gets its command sets, but they are not attached.
        if (set && mode_ != kModeShowStates)
            set->Attach();
        allEmpty = allEmpty && (!set || set->IsNull());
    }
    if (layer == GetCurrentModifierLayer() && allEmpty)
        control.ClearLabel(true);
    for (int c = 0; c < control.GetChildCount(); ++c) {
        const std::shared_ptr<CQVAppSetControlEntry> sub = entry.GetSubEntry(c);
        // Sub-entries pair with child controls by position, and the first one missing ends the
        // pairing, here and in UnbindEntry.
        if (!sub)
            break;
        BindEntry(*sub, *control.GetChild(c), layer);
    }
    // In this mode the key's LED is lit on binding; the colour is sent only for keys that are not
    // plain.
    if (mode_ == kModeShowStates && key != nullptr) {
        key->GetLed()->Output(true, false, 0);
        if (!key->IsPlain())
            CSurfaceHWAdapter::Current().SetLedColour(key->GetLed(), key->GetLedColour());
    }
}

void CQV2SurfaceSection::ApplyRepeatState(const CQVAppSetControlEntry& entry, CQVSurfaceControl& control)
{
    CQVSurfaceControlSmartSwitch* key = AsSmartSwitch(control);
    if (key == nullptr)
        return;
    key->SetMode(entry.GetRepeat() ? 3 : 0);
    key->SetRepeat(entry.GetRepeat());
    CSurfaceHWAdapter::Current().SetSwitchMode(key, key->GetMode());
}

// Detaches the entry's command sets but leaves them on the control; ClearLayer or a new binding
// replaces them.
void CQV2SurfaceSection::UnbindEntry(const CQVAppSetControlEntry& entry, CQVSurfaceControl& control, int layer)
{
    for (int i = 0; i < control.GetCommandSetCount(layer); ++i) {
        const std::shared_ptr<CQVCommandSet> set = entry.GetCommandSet(i);
        if (set && mode_ != kModeShowStates)
            set->Detach();
    }
    for (int c = 0; c < control.GetChildCount(); ++c) {
        const std::shared_ptr<CQVAppSetControlEntry> sub = entry.GetSubEntry(c);
        if (!sub)
            break;
        UnbindEntry(*sub, *control.GetChild(c), layer);
    }
}

// Goes by the sets the control holds, not by an entry, because RebindChild is not told which entry
// was bound before.
void CQV2SurfaceSection::DetachCommands(CQVSurfaceControl& control, int layer)
{
    for (int i = 0; i < control.GetCommandSetCount(layer); ++i)
        if (mode_ != kModeShowStates)
            control.GetCommandSet(layer, i)->Detach();
    for (int c = 0; c < control.GetChildCount(); ++c)
        DetachCommands(*control.GetChild(c), layer);
}

// Replaces the binding of one child in layer 0 without touching the bank.
// CCustomWheelFunction::LoadKeys uses it to put its keys on a wheel section.
void CQV2SurfaceSection::RebindChild(const CQVAppSetControlEntry& entry, int childIndex)
{
    CQVSurfaceControl* child = GetChild(childIndex);
    if (child == nullptr)
        return;
    DetachCommands(*child, 0);
    BindEntry(entry, *child, 0);
    ApplyRepeatState(entry, *child);
}

// Acts only while states are shown, and reads layer 0 only. SelectBank calls it after binding,
// since BindEntry lights the LEDs and the entry's state has to be applied after that.
void CQV2SurfaceSection::UpdateSwitchLeds()
{
    if (mode_ != kModeShowStates || !appSet_ || appSet_->GetBankCount() == 0)
        return;
    const std::shared_ptr<CQVAppSetBank> bank = appSet_->GetCurrentBank(0);
    if (!bank)
        return;
    for (int i = 0; i < bank->GetEntryCount(0); ++i) {
        const std::shared_ptr<CQVAppSetControlEntry> entry = bank->GetEntry(0, i);
        if (!entry)
            continue;
        CQVSurfaceControl* control = FindControl(entry->GetName());
        if (control != nullptr && control->IsBankBindable())
            control->SetLedMode(entry->GetState());
    }
}
