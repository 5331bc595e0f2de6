/*
 * Keeps three marks for one node: the strip that has the attention, the strip selected on the
 * surface and the index of the focused strip. SetAttentionStrip is the main path: it tells the
 * unit personalities, updates the attribute and select LEDs, moves the channels that follow the
 * attention, then notifies the manager and the strip signal's listeners. The marks are read and
 * changed under the global app lock, which nested calls take again, so a thread must be able to
 * re-enter it. Attention and selection hold the strips themselves, while focus is only a number
 * and can outlive its strip.
 */
#include "surfaceapp/node/CStripAttention.h"

#include <utility>

#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/runtime/KyAppLock.h"

CStripAttention::CStripAttention(CKyNodeQV2& node) : node_(node) {}

bool CStripAttention::ClutchEngaged()
{
    // A count of zero gives true. With one clutch counted this is false, and FireStripSignal drops
    // its signal instead of keeping it for later.
    return node_.Manager().ClutchCount() == 0;
}

// The strip is an index into the visible strips, and one out of range changes and notifies
// nothing. An empty entry inside the range leaves the attention where it was but still reaches the
// notifications at the end.
void CStripAttention::SetAttentionStrip(int32_t strip, uint32_t flags)
{
    KyScopedLock held(KyGlobalAppLock());
    const auto& strips = node_.VisibleStrips();
    if (strip < 0 || size_t(strip) >= strips.size())
        return;
    // Both strips are held by local pointers, so the old one survives the calls below although
    // attention_ has already let it go.
    const StripPtr next = strips[size_t(strip)];
    const StripPtr old = attention_;
    const int32_t oldIndex = old != nullptr ? node_.VisiblePosition(*old) : -1;
    if (next != nullptr) {
        attention_ = next;
        CUnitChannels* units = node_.Manager().Units();
        if (units != nullptr) {
            // This runs even when the strip stays the same, unlike the LED and attribute updates
            // below. All() returns a copy, so the loop is unaffected if the registered list
            // changes meanwhile.
            for (const auto& unit : CUnitPersonalities::All()) {
                if (unit != nullptr)
                    unit->OnSelectedStripChanged(old != nullptr ? old->section.get() : nullptr, next->section.get(),
                                                 flags);
            }
        }
        if (old != next) {
            if (old != nullptr)
                old->section->RefreshSelectLed(-1);
            node_.SetAttributeInt32String(kAttrAttentionStrip, next->name, 1);
            next->section->RefreshSelectLed(-1);
            // The surface selection follows only a change that carries kFromApplication, and only
            // if the units ask for it. The posted path passes 0 and so never selects here.
            if ((flags & kFromApplication) != 0 && units != nullptr && units->SelectWhenAttention()) {
                SetSurfaceSelectedStrip(next);
                next->section->Select();
            }
        }
        // The channels that follow the attention move with it, in one re-bank.
        CNodeBanking& banking = node_.Banking();
        // AssignStrip stands before the "or" in the loop: the other way round, the first success
        // would skip the assignment of all later followers.
        bool followed = false;
        for (int32_t channel = 0; channel < banking.Table().ChannelCount(); ++channel) {
            if ((banking.Table().Own(channel)->a.flags & CChannelTable::kFollowsAttention) != 0)
                followed =
                    banking.AssignStrip(channel, strip, tString(), CChannelTable::kAssignFollowsAttention) || followed;
        }
        if (followed)
            banking.SetBank(0, CChannelTable::kKindRefreshStrips | CChannelTable::kKindUpdateMode);
    }
    node_.Manager().Notify(-1, kEventAttention, 0, strip);
    FireStripSignal(strip, kSelectionChanged, 0, 0);
    // A change from strip 2 to strip 5 refreshes the channels of both. An old index of -1 is
    // passed on and ignored by RefreshStripChannels.
    if (oldIndex != strip) {
        RefreshStripChannels(oldIndex);
        RefreshStripChannels(strip);
    }
}

void CStripAttention::PostSetAttentionStrip(int32_t strip)
{
    // The command carries the serial and not the node, which may be gone when it runs. The index
    // is also resolved only then, against the strips visible at that time.
    const uint64_t serial = node_.Serial();
    KyAutoWorkerCommand::Post(
        [](const KyAutoWorkerCommand::Call& run) { RunUnderAppLock(run); },
        [serial, strip] {
            CKyNodeManager* manager = CKyNodeManager::Instance();
            if (CKyNodeQV2* node = manager != nullptr ? manager->FindNodeBySerial(serial) : nullptr)
                node->Attention().SetAttentionStripIfLive(strip, 0);
        });
}

void CStripAttention::SetAttentionStripIfLive(int32_t strip, uint32_t flags)
{
    KyScopedLock held(KyGlobalAppLock());
    if (node_.Manager().FindNodeBySerial(node_.Serial()) == &node_ && !node_.IsFrozen())
        SetAttentionStrip(strip, flags);
}

CStripAttention::StripPtr CStripAttention::GetAttentionStrip()
{
    KyScopedLock held(KyGlobalAppLock());
    return attention_;
}

CStripAttention::StripPtr CStripAttention::GetSurfaceSelectedStrip()
{
    KyScopedLock held(KyGlobalAppLock());
    return selected_;
}

int32_t CStripAttention::FocusStrip()
{
    KyScopedLock held(KyGlobalAppLock());
    return focus_;
}

void CStripAttention::AttendFirstChannelStrip()
{
    KyScopedLock held(KyGlobalAppLock());
    const int32_t strip = node_.Banking().Table().StripOnChannel(0);
    if (strip >= 0)
        SetAttentionStrip(strip, kFromApplication);
}

// A strip that is null or not visible clears the selection without a notification.
void CStripAttention::SetSurfaceSelectedStrip(const StripPtr& strip)
{
    KyScopedLock held(KyGlobalAppLock());
    const int32_t index = strip != nullptr ? node_.VisiblePosition(*strip) : -1;
    if (index < 0) {
        selected_.reset();
        return;
    }
    if (strip == selected_)
        return;
    // The new selection is stored before the notification, which names the strip that lost it.
    const StripPtr previous = std::exchange(selected_, strip);
    const int32_t previousIndex = previous != nullptr ? node_.VisiblePosition(*previous) : -1;
    if (previousIndex >= 0 && !node_.IsFrozen())
        node_.NotifyStrip(previousIndex, kItemSelected, 0, 0);
}

// Without apply nothing changes, not even the stored index.
void CStripAttention::SetFocusStrip(int32_t strip, bool apply)
{
    KyScopedLock held(KyGlobalAppLock());
    if (!apply || strip == focus_)
        return;
    CNodeBanking& banking = node_.Banking();
    if (const StripPtr old = banking.GetChanStrip(focus_))
        old->section->SetFocusIndicator(false);
    if (const StripPtr next = banking.GetChanStrip(strip))
        next->section->SetFocusIndicator(true);
    focus_ = strip;
}

void CStripAttention::Forget(const CKyNodeQV2::CChanStripInfo& strip)
{
    KyScopedLock held(KyGlobalAppLock());
    if (attention_.get() == &strip)
        attention_.reset();
    if (selected_.get() == &strip)
        selected_.reset();
    // Focus is an index, so it is checked against the count: with 5 visible strips a focus of 5
    // becomes -1 and a focus of 4 stays.
    if (focus_ >= int32_t(node_.VisibleStrips().size()))
        focus_ = -1;
}

// Sets both marks directly: no LED, signal or re-bank follows, unlike SetAttentionStrip.
void CStripAttention::TakeAttachedSelection(const StripPtr& strip)
{
    KyScopedLock held(KyGlobalAppLock());
    attention_ = strip;
    selected_ = strip;
}

void CStripAttention::RefreshStripChannels(int32_t strip)
{
    if (strip == -1)
        return;
    CNodeBanking& banking = node_.Banking();
    std::vector<int32_t> channels;
    banking.GetStripChannels(strip, channels);
    for (const int32_t channel : channels)
        banking.FireChannelSignal(channel, kSelectionChanged, 0, 0);
    node_.Manager().NotifyStrip(strip, kSelectionChanged, 0, 0);
}

void CStripAttention::FireStripSignal(int32_t strip, int32_t a, int32_t b, int32_t c)
{
    if (ClutchEngaged())
        stripSignal_.Fire({strip, a, b, c});
}

void CStripAttention::FlushHeldStripUpdates()
{
    if (CNodeSection* grader = node_.FindSection("ColorGrader"))
        grader->FlushHeldUpdates();
}

CNodeEventConnection CStripAttention::ConnectStripSignal(CNodeEventSignal::Listener listener)
{
    KyScopedLock held(KyGlobalAppLock());
    return stripSignal_.Connect(std::move(listener));
}

// The signal passes four numbers, which the wrapper drops so that the listener needs no
// parameters.
CNodeEventConnection CStripAttention::ConnectSystemSwitchChanged(std::function<void()> listener)
{
    KyScopedLock held(KyGlobalAppLock());
    return systemSwitchSignal_.Connect(
        [listener = std::move(listener)](int32_t, int32_t, int32_t, int32_t) { listener(); });
}

void CStripAttention::FireSystemSwitchChanged()
{
    systemSwitchSignal_.Fire({});
}
