// The accessor's bank sections of the control model, the page-change event
// codes of the soft-key sections, and the signal connections of the views.
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"

#include <utility>

#include "surfaceapp/commandsets/CCommandInternal.h"
#include "surfaceapp/controls/CAutoRepeatThread.h"
#include "surfaceapp/controls/CQVSurfaceControlOutputs.h"
#include "surfaceapp/controls/CQVSurfaceControlSmartSwitch.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/node/CStripAttention.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/sections/CKySurfaceQV2ColorGrader.h"

// Takes no lock, so callers hold it. The bounds test has to come before the table is read. The
// index is a place in kBankSectionKinds and not a kind: index 0 asks for kind 3, index 2 for kind
// 11.
std::shared_ptr<CQV2SurfaceSection> CQV2NodeInfo::BankSection(int32_t index)
{
    if (index < 0 || index >= kBankSectionCount)
        return nullptr;
    CQV2Surface* root = CQV2Surface::Current();
    return root != nullptr ? root->GetFirstSectionOfType(kBankSectionKinds[size_t(index)]) : nullptr;
}

int32_t CQV2NodeInfo::GetSectionBank(int32_t index)
{
    KyScopedLock held(KyGlobalAppLock());
    // The section comes from the control model and not from a node, yet the bank is reported only
    // while a node manager exists.
    if (!HasNodeManager())
        return 0;
    const std::shared_ptr<CQV2SurfaceSection> section = BankSection(index);
    return section != nullptr ? section->GetCurrentBank() : 0;
}

void CQV2NodeInfo::SetSectionBank(int32_t index, int32_t bank, int32_t mode)
{
    KyScopedLock held(KyGlobalAppLock());
    if (!HasNodeManager())
        return;
    // Bank and mode go to the section unchecked by this method.
    if (const std::shared_ptr<CQV2SurfaceSection> section = BankSection(index))
        section->SelectBank(bank, mode);
}

void CQV2NodeInfo::PressSectionControl(int32_t index, int32_t control, bool pressed)
{
    KyScopedLock held(KyGlobalAppLock());
    if (!HasNodeManager())
        return;
    // Kept in a local for the whole method, so the section stays alive while its key is used
    // through a plain pointer.
    const std::shared_ptr<CQV2SurfaceSection> section = BankSection(index);
    CQVSurfaceControlSmartSwitch* key = section != nullptr ? section->GetKey(control) : nullptr;
    if (key == nullptr)
        return;
    if (pressed)
        key->OnPress();
    else
        key->OnRelease();
    // The key gets its press or release first and the repeat is started or stopped after it. A
    // missing repeat thread, or a frequency of 0 or less, means one plain press and release.
    CAutoRepeatThread* repeat = CAutoRepeatThread::Instance();
    if (repeat == nullptr || key->GetRepeatFrequency(0) <= 0)
        return;
    if (pressed)
        repeat->Start(key);
    else
        repeat->Stop(key);
}

CQV2NodeInfo::SectionControlState CQV2NodeInfo::GetSectionControlState(int32_t index, int32_t control)
{
    KyScopedLock held(KyGlobalAppLock());
    SectionControlState state;
    if (!HasNodeManager())
        return state;
    const std::shared_ptr<CQV2SurfaceSection> section = BankSection(index);
    CQVSurfaceControlSmartSwitch* key = section != nullptr ? section->GetKey(control) : nullptr;
    const CQVSurfaceControlLed* led = key != nullptr ? key->GetLed() : nullptr;
    // A key without a LED gives the same all-zero state as a missing key, so a caller cannot tell
    // the two apart.
    if (led == nullptr)
        return state;
    state.blink = uint32_t(led->GetBlink());
    state.dim = led->IsDim() ? 1 : 0;
    state.lit = led->IsOn() ? 1 : 0;
    return state;
}

void CQV2NodeInfo::GetSectionColorEntries(int32_t control, std::vector<ColorEntry>& entries)
{
    constexpr int32_t kPhysicalSoftKeys = 1;
    constexpr float kFullByte = 255.0F;
    // Emptied before any test, so each early return leaves an empty list and not the labels of an
    // earlier call.
    entries.clear();
    KyScopedLock held(KyGlobalAppLock());
    if (!HasNodeManager())
        return;
    const std::shared_ptr<CQV2SurfaceSection> section = BankSection(kPhysicalSoftKeys);
    const CQVSurfaceControlSmartSwitch* key = section != nullptr ? section->GetKey(control) : nullptr;
    if (key == nullptr)
        return;
    // The 0 is the layer, the same in both calls. Missing labels are skipped, so the list can be
    // shorter than the label count and its indexes need not match the label numbers.
    for (int i = 0; i < key->GetLabelCount(0); ++i) {
        const CQV_LCDLabel* label = key->LabelAt(i, 0);
        if (label == nullptr)
            continue;
        // Each colour byte is scaled to 0 to 1: 255 gives 1.0 and 51 gives 0.2. Alpha is not
        // listed, so the entry keeps its default of 1.
        const auto& colour = label->GetColour();
        entries.push_back({label->GetText(), float(colour[0]) / kFullByte, float(colour[1]) / kFullByte,
                           float(colour[2]) / kFullByte});
    }
}

// The soft-key sections' events are the command sets' key events.
static_assert(CQV2NodeInfo::kNoEventCode == CCommandInternal::kNoEvent);

// Takes a section kind, not a bank section index, and needs no node manager. The section only has
// to exist; its state does not affect the code.
uint32_t CQV2NodeInfo::GetSectionEventCode(int32_t kind, bool on)
{
    KyScopedLock held(KyGlobalAppLock());
    CQV2Surface* root = CQV2Surface::Current();
    if (root == nullptr || root->GetFirstSectionOfType(kind) == nullptr)
        return kNoEventCode;
    // A kind without a code comes back as the command sets' kNoEvent, which the assertion above
    // keeps equal to kNoEventCode, so callers need to test one value only.
    return CCommandInternal::GetSoftKeyIconID(kind, on);
}

void CQV2NodeInfo::NotifySectionEvent(int32_t kind, int32_t argument)
{
    KyScopedLock held(KyGlobalAppLock());
    // While announcements are held back the event is dropped here, not kept for later.
    if (!CCommandInternal::IsAnnouncing())
        return;
    // A kind without a code has nothing to announce: the views would hear
    // an event no one raises.
    const uint32_t code = GetSectionEventCode(kind, true);
    if (code != kNoEventCode)
        CKyNodeManager::NotifyIfPresent(-1, int32_t(code), argument, 0);
}

// The result is never null, even when there was nothing to connect to. Callers ask Connected(),
// which is false when the kept pointer is null.
CQV2NodeInfo::SigConnection CQV2NodeInfo::Hold(std::shared_ptr<void> kept)
{
    return std::make_shared<const Connection>(std::move(kept));
}

namespace {

// A node-event connection kept alive by the shared holder: it closes when
// the last holder goes.
std::shared_ptr<void> Kept(CNodeEventConnection connection)
{
    // Returning null here is what makes Connected() answer false for a connection that was not
    // made.
    if (!connection.Connected())
        return nullptr;
    // The connection moves to the heap. The shared pointer remembers the real type although it is
    // held as void, so dropping the last holder runs the connection's own destructor.
    return std::make_shared<CNodeEventConnection>(std::move(connection));
}

}  // namespace

CQV2NodeInfo::SigConnection CQV2NodeInfo::ConnectStripSignal(int32_t channel, EventSlot slot)
{
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeQV2* node = GetNodeForSurface(0);
    // GetNodeForSurface has just read the manager again, so nodes_ is current here, and null if
    // the manager is gone.
    CUnitChannels* units = nodes_ != nullptr ? nodes_->Units() : nullptr;
    // With 16 channels in the units, 0 to 15 are accepted and 16 is refused.
    if (node == nullptr || units == nullptr || channel < 0 || channel >= units->TotalChannels())
        return Hold(nullptr);
    return Hold(Kept(node->Banking().ConnectChannelChanged(channel, std::move(slot))));
}

CQV2NodeInfo::SigConnection CQV2NodeInfo::ConnectNodeSignal(EventSlot slot)
{
    KyScopedLock held(KyGlobalAppLock());
    CKyNodeQV2* node = GetNodeForSurface(0);
    return Hold(node != nullptr ? Kept(node->Attention().ConnectStripSignal(std::move(slot))) : nullptr);
}

CQV2NodeInfo::SigConnection CQV2NodeInfo::ConnectNodeEvents(EventSlot slot)
{
    KyScopedLock held(KyGlobalAppLock());
    // HasNodeManager has to run first, as it refreshes the pointer used right after it.
    return Hold(HasNodeManager() ? Kept(nodes_->ConnectNodeEvents(std::move(slot))) : nullptr);
}

CQV2NodeInfo::SigConnection CQV2NodeInfo::ConnectStripEvents(EventSlot slot)
{
    KyScopedLock held(KyGlobalAppLock());
    return Hold(HasNodeManager() ? Kept(nodes_->ConnectStripEvents(std::move(slot))) : nullptr);
}

CQV2NodeInfo::SigConnection CQV2NodeInfo::ConnectStripItems(StripItemSlot slot)
{
    // The wrapper below would count as a filled slot even around an empty one, and calling the
    // empty one at the first event would throw. No lock is needed up to here; ConnectStripEvents
    // takes it.
    if (!slot)
        return Hold(nullptr);
    // The fourth event value is dropped; strip, item and first value pass on in the same order.
    return ConnectStripEvents(
        [slot = std::move(slot)](int32_t strip, int32_t item, int32_t value, int32_t) { slot(strip, item, value); });
}

CQV2NodeInfo::SigConnection CQV2NodeInfo::ConnectColorGraderSignal(ColorGraderSlot slot)
{
    KyScopedLock held(KyGlobalAppLock());
    // The focused node is looked up once, at the time of the call. The connection belongs to that
    // node's grader and does not move when the focus does, so a view has to connect again to
    // follow it.
    CNodeSection* section = ChosenSection(kFocusedNode, CSectionKeys::kColorGrader);
    CKySurfaceQV2ColorGrader* grader = section != nullptr ? section->ColorGraderSection() : nullptr;
    return Hold(grader != nullptr ? grader->ConnectChanged(std::move(slot)) : nullptr);
}
