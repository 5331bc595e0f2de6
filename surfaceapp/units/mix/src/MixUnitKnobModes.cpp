// The mix unit's knob modes: the mode keys with their long press, the
// page keys, "Back", "Chan" (channel mode, and flip with the shift layer)
// and which knob cell each knob shows.
#include "MixUnitPersonality.h"

#include <algorithm>
#include <tuple>

#include "FaderValueIndex.h"
#include "client/KyPrimitiveControl.h"
#include "surfaceapp/controls/CQVSurfaceControlFader.h"
#include "surfaceapp/controls/CSurfaceHWAdapter.h"
#include "surfaceapp/model/CQV2SurfaceSectionFader.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/node/CNodeBanking.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"
#include "surfaceapp/units/base/MixKnobLayout.h"
#include "surfaceapp/units/base/ShiftState.h"
#include "surfaceapp/units/base/StripKnobSets.h"
#include "surfaceapp/units/mix/SurfaceInfoMU.h"

namespace {

// Flags the knob-set walk is called with.
constexpr uint32_t kSelectFlags = 6;
// The select flags share the value 6: this one adds 0x10000000 to it, and kSelectedStripFlags adds
// 0x400.
constexpr uint32_t kSelectFlagsOwnPages = 0x10000006;
constexpr uint32_t kSelectedStripFlags = 0x406;
constexpr uint32_t kKeepKeyFlags = 4;
constexpr uint32_t kKnobFlags = 4096;
// Bit sums on top of kKnobFlags: 4100 is 4096 + 4, and the top switch's 4101 is 4096 + 5.
constexpr uint32_t kPressFlags = 4100;
constexpr uint32_t kTopSwitchFlags = 4101;
constexpr uint32_t kPageFlags = 3;
constexpr uint32_t kBothPagesFlags = 6;
constexpr uint32_t kBothPagesEnterFlags = 7;
constexpr uint32_t kReselectFlags = 7;
constexpr uint32_t kBackFlags = 5;
// Tested in the flags SelectKnobMode is given and not handed on to a manager: it picks
// kSelectFlags over kSelectedStripFlags for the selected channel.
constexpr uint32_t kCallerSelectedStripBit = 0x40;

}  // namespace

// One context serves every strip, so the strip number is ignored and RefreshKnobs may ask with -1.
// A key selected through one strip's manager is therefore the key the other strips are shown with.
std::shared_ptr<CStripContext> MixUnitPersonality::GetStripContext(int32_t /*strip*/)
{
    // A context left at the root "/" takes the current mode's key here, as a side effect of being
    // read. Code that must still see "/" reads context_ directly, as GetItemValue does.
    if (context_->key == "/")
        context_->key = currentKey_;
    return context_;
}

CKySurfaceQV2ChanStrip* MixUnitPersonality::SelectedSection()
{
    const std::shared_ptr<CKyNodeQV2::CChanStripInfo> selected = GetSelectedStrip();
    return selected != nullptr && selected->section != nullptr ? selected->section->ChannelStrip() : nullptr;
}

// The handlers hold the personality weakly, so a key event that arrives after it is gone counts as
// handled and does nothing. The unit index u is copied into each handler and must stay the unit's
// index for as long as the binding lives.
void MixUnitPersonality::BindModeKeys(SurfaceInfoMU& unit, int32_t u)
{
    const std::weak_ptr<MixUnitPersonality> weak = weak_from_this();
    auto bind = [&unit, weak](int key, auto handler) {
        SurfaceInfo::SetInputHandler(unit.GetNavSwitch(key), [weak, handler](int32_t value, int32_t) {
            const std::shared_ptr<MixUnitPersonality> self = weak.lock();
            return self == nullptr || handler(*self, value != 0);
        });
    };
    for (int key = MixKnobLayout::kFirstModeKey; key <= MixKnobLayout::kLastModeKey; ++key)
        bind(key, [u, key](MixUnitPersonality& p, bool pressed) { return p.OnModeKey(u, key, pressed); });
    bind(kChanKey, [u](MixUnitPersonality& p, bool pressed) { return p.OnChanKey(u, pressed); });
    bind(kBackKey, [u](MixUnitPersonality& p, bool pressed) { return p.OnBackKey(u, pressed); });
    bind(kPageLeftKey, [u](MixUnitPersonality& p, bool pressed) { return p.OnPageKey(u, -1, pressed); });
    bind(kPageRightKey, [u](MixUnitPersonality& p, bool pressed) { return p.OnPageKey(u, 1, pressed); });
}

// Must be called for both edges of a mode key. The press stamps the time and arms the hold; the
// release returns whether the key was down for at least kLongPressMicroseconds. There is one press
// time for all mode keys, so the latest press sets it.
bool MixUnitPersonality::TrackModeKeyHold(int32_t u, int key, bool pressed)
{
    // Taken once, so the armed press and modeKeyPressTime_ carry the same moment.
    const int64_t now = hold_->Clock().NowMicroseconds();
    // The blink rounds still waiting go; a round under way finishes first.
    const int32_t count = hold_->CountEvent([this] { blinkHelper_->CancelAll(false); });
    if (pressed) {
        modeKeyPressTime_ = now;
        const std::vector<std::shared_ptr<SurfaceInfoMU>> units = MixUnits();
        MixModeKeyHold::Press press{u, key, count, now, {}};
        // An index outside the list leaves the press without a unit, and no unit is looked up with
        // it.
        if (u >= 0 && size_t(u) < units.size())
            press.unitObject = units[size_t(u)];
        hold_->Arm(press);
        return false;
    }
    return now - modeKeyPressTime_ >= MixModeKeyHold::kLongPressMicroseconds;
}

// The mode is chosen on release, because only then is it known whether the press was long. The
// shift layer counts as it stands at the release, not at the press.
bool MixUnitPersonality::OnModeKey(int32_t u, int key, bool pressed)
{
    const bool longPress = TrackModeKeyHold(u, key, pressed);
    if (!pressed)
        SelectModeFromKey(MixKnobLayout::ModeForKey(key, IsShiftLayerSet(), longPress));
    return true;
}

// The order around SelectKnobMode matters. Entering channel mode first makes the selection go to
// the selected channel alone. Leaving it last lets ToggleChannelMode select the mode that is
// current by then on the strips; leaving first would put the old mode on them before the new one.
void MixUnitPersonality::SelectModeFromKey(int32_t mode)
{
    const bool wanted = MixKnobLayout::ModeWantsChannel(mode, GetSelectedStripState(), channelModeWanted_);
    if (!channelMode_ && wanted)
        ToggleChannelMode();
    SelectKnobMode(mode, 0);
    if (channelMode_ && !wanted)
        ToggleChannelMode();
}

// Tries the mode's key on the strips (outside channel mode) and on the selected channel, and makes
// the mode current if one of them takes it. Modes run from 0 to 15; other values are ignored, as
// is a call without a node.
void MixUnitPersonality::SelectKnobMode(int32_t mode, uint32_t flags)
{
    CKyNodeQV2* node = GetNode();
    if (node == nullptr || mode < 0 || mode > 15)
        return;
    const std::string key = GetKnobSetPageSuffix(mode);
    // Lit before it is known whether the mode is accepted; if it is refused, RefreshKnobs at the
    // end lights the key of the mode that stays.
    SetModeKeyLeds(GetKnobSetPageKey(mode));
    const bool ownPages = GetSelectedStripState();
    bool accepted = false;
    // A manager that lacks the key leaves the shared context somewhere else, so the former key is
    // selected again through the same manager. With the application's own pages the outcome is not
    // checked and the mode counts as accepted.
    auto select = [&](CKyKnobSetManager& manager, uint32_t selectFlags) {
        CStripContext previous;
        previous.CopyFrom(*context_);
        StripKnobSets::SelectKey(manager, *context_, key, selectFlags);
        if (context_->key == key || ownPages)
            accepted = true;
        else
            StripKnobSets::SelectKey(manager, *context_, previous.key, selectFlags);
    };
    // In channel mode the strips are left alone, which is why ToggleChannelMode calls this method
    // again once it has left that mode.
    if (!channelMode_)
        for (int32_t i = 0; i < MixStripCount(); ++i) {
            const QV2SurfaceList* list = environment_.units ? environment_.units() : nullptr;
            const int32_t g = list != nullptr ? list->LocalToGlobalStrip(kUnitType, i) : -1;
            if (CKyKnobSetManager* manager = StripKnobSets::Of(StripSection(node, g, true)))
                select(*manager, ownPages ? kSelectFlagsOwnPages : kSelectFlags);
        }
    // The selected channel comes after the strips, so where it has a knob set its selection is the
    // last one made on the shared context.
    if (CKyKnobSetManager* manager = StripKnobSets::Of(SelectedSection())) {
        select(*manager, (flags & kCallerSelectedStripBit) != 0 ? kSelectFlags : kSelectedStripFlags);
        // With own pages, 8 or more cells give page 7, and 7 or fewer give page 0.
        if (ownPages)
            pages_[size_t(currentMode_)] = GetPageCount() - 1 > 6 ? 7 : 0;
    }
    if (accepted) {
        // The offset counted cells of the former knob set, so a new mode starts at the first cell.
        channelOffset_ = 0;
        currentMode_ = mode;
        currentKey_ = key;
    } else {
        // currentMode_ and currentKey_ keep their old values, so a refused mode changes neither
        // the page nor the key later calls use.
        litModeKey_ = -1;
    }
    RefreshKnobs();
}

// Entering needs a selected strip, but leaving works without one, so the unit can't get stuck in
// channel mode when the selection goes away. A node that isn't live blocks both ways.
void MixUnitPersonality::ToggleChannelMode()
{
    CKyNodeQV2* node = GetNode();
    if (node == nullptr || !IsNodeLive(node) || (GetSelectedStrip() == nullptr && !channelMode_))
        return;
    channelMode_ = !channelMode_;
    // The alternate layer belongs to channel mode and ends with it.
    if (!channelMode_ && alternateLayer_) {
        alternateLayer_ = false;
        CKyNodeManager::NotifyIfPresent(-1, kEventAlternateLayerChanged, 0, 0);
        if (CKyKnobSetManager* manager = StripKnobSets::Of(SelectedSection())) {
            // Must be cleared before the refresh below: RefreshKnobs sets the alternate layer from
            // ConfigurationMode() and would switch it straight back on.
            context_->SetConfigurationMode(false);
            StripKnobSets::SelectKey(*manager, *context_, context_->key, kReselectFlags);
        }
    }
    // Brings the strips to the current mode, which they may have missed while SelectKnobMode
    // passed them over.
    if (!channelMode_)
        SelectKnobMode(currentMode_, 0);
    UpdateChanLed();
    CKyNodeManager::NotifyIfPresent(-1, kEventChannelModeChanged, 0, channelMode_ ? 1 : 0);
    RefreshKnobs();
}

// Flip swaps the roles of knob and fader: a knob then moves the strip's fader, and the fader shows
// a knob cell. It is refused while the alternate layer is on or the application runs its own
// pages.
void MixUnitPersonality::ToggleFlip()
{
    CKyNodeQV2* node = GetNode();
    if (node == nullptr || alternateLayer_ || GetSelectedStripState())
        return;
    flip_ = !flip_;
    // flip_ has changed by now, so whatever the bank call sets off reads the new state.
    node->Banking().SetBank(0, 3);
    CKyNodeManager::NotifyIfPresent(-1, kEventFlipChanged, 0, flip_ ? 1 : 0);
}

// Acts on the press; the release is only taken as handled. With the shift layer set the key flips
// and leaves channel mode as it is.
bool MixUnitPersonality::OnChanKey(int32_t /*u*/, bool pressed)
{
    if (!pressed)
        return true;
    if (IsShiftLayerSet()) {
        ToggleFlip();
        return true;
    }
    if (GetSelectedStrip() != nullptr || channelMode_) {
        // Records the user's own choice, which SelectModeFromKey and OnBackKey consult when they
        // decide whether channel mode should last. A press with no strip selected outside channel
        // mode leaves the choice alone.
        channelModeWanted_ = !channelMode_;
        ToggleChannelMode();
    }
    return true;
}

// Sends the event only on a real change, so RefreshKnobs can call it each time without repeating
// the notice.
void MixUnitPersonality::SetAlternateLayer(bool on)
{
    if (on == alternateLayer_ || GetNode() == nullptr)
        return;
    alternateLayer_ = on;
    CKyNodeManager::NotifyIfPresent(-1, kEventAlternateLayerChanged, 0, on ? 1 : 0);
}

// Pages on release rather than on press, so that pressing the second key can still turn the pair
// into the alternate layer without a step first.
bool MixUnitPersonality::OnPageKey(int32_t /*u*/, int32_t dir, bool pressed)
{
    CKyNodeQV2* node = GetNode();
    if (CKyNodeManager::Instance() == nullptr || node == nullptr || !IsNodeLive(node) || GetSelectedStrip() == nullptr)
        return true;
    const bool right = dir >= 0;
    CKyKnobSetManager* selected = StripKnobSets::Of(SelectedSection());
    // With own pages both edges go to the selected channel's manager, and the held flags and the
    // latch are not touched.
    if (GetSelectedStripState()) {
        if (selected != nullptr)
            selected->Page(context_.get(), right, pressed, kPageFlags);
        return true;
    }
    if (GetUnitCount() == 0)
        return true;
    (right ? pageRightHeld_ : pageLeftHeld_) = pressed;
    bool refreshStrips = false;
    // For example: left down, right down reaches this branch; right up and left up then go to the
    // latch branch and page nothing.
    if (pageLeftHeld_ && pageRightHeld_ && pressed) {
        // Both keys: the alternate layer of the selected channel.
        uint32_t flags = kBothPagesFlags;
        if (!channelMode_) {
            // Done before the Page calls so that they act with channel mode on; the flags tell
            // them that it was entered just now (7 instead of 6).
            ToggleChannelMode();
            flags = kBothPagesEnterFlags;
        }
        if (selected != nullptr) {
            // Both keys are played to the manager as complete presses. Their real releases are
            // swallowed by the latch and would not reach it.
            selected->Page(context_.get(), right, true, flags);
            selected->Page(context_.get(), !right, true, flags);
            selected->Page(context_.get(), right, false, flags);
            selected->Page(context_.get(), !right, false, flags);
        }
        // The Page calls may have switched the configuration mode either way, so the layer is read
        // back from the context and not assumed to be on.
        SetAlternateLayer(context_->ConfigurationMode());
        bothPageLatch_ = true;
        refreshStrips = true;
    } else if (bothPageLatch_) {
        // The latch ends only when both keys are up; dropped at the first release, the second one
        // would step a page.
        if (!pressed && !pageLeftHeld_ && !pageRightHeld_)
            bothPageLatch_ = false;
    } else if (!pressed) {
        // In channel mode a step moves the window of cells over the strips; otherwise it changes
        // the one page that the strips share. The shift layer is passed on to both kinds of step.
        if (channelMode_) {
            const int32_t cells = selected != nullptr ? StripKnobSets::CellCount(*selected, *context_) : 0;
            const std::optional<int32_t> next =
                MixKnobLayout::StepChannelOffset(channelOffset_, !right, IsShiftLayerSet(), cells, MixStripCount());
            // An empty result means there is nowhere to step, so neither the offset nor the strips
            // change.
            if (next.has_value()) {
                channelOffset_ = *next;
                refreshStrips = true;
            }
        } else {
            // Pages are kept per mode, so going back to a mode finds the page it was left on,
            // unless a bank change has clamped it.
            int32_t& page = pages_[size_t(currentMode_)];
            page = MixKnobLayout::StepPage(page, !right, IsShiftLayerSet(), GetPageCount());
            RefreshKnobs();
        }
    }
    if (refreshStrips)
        RefreshAllStrips();
    RefreshPageLeds();
    return true;
}

// Redraws faders, displays and cell LEDs without the key selection and mode LEDs that RefreshKnobs
// also handles. Local strips without a global strip are skipped.
void MixUnitPersonality::RefreshAllStrips()
{
    CKyNodeQV2* node = GetNode();
    const QV2SurfaceList* list = environment_.units ? environment_.units() : nullptr;
    for (int32_t i = 0; list != nullptr && i < MixStripCount(); ++i) {
        const int32_t g = list->LocalToGlobalStrip(kUnitType, i);
        if (g < 0)
            continue;
        RefreshStripFader(g, i, false);
        ShowKnobCellLeds(node, g, i);
    }
}

void MixUnitPersonality::ShowKnobCellLeds(CKyNodeQV2* node, int32_t g, int32_t i)
{
    if (node == nullptr)
        return;
    // The cell passed on is not mapped yet; UpdateKnobCellLeds does that. In channel mode local
    // strip 2 with offset 8 asks for cell 10; outside it the strips ask for the same page.
    if (CKyKnobSetManager* manager = StripKnobSets::Of(StripSection(node, g, true)))
        UpdateKnobCellLeds(g, *manager, *GetStripContext(g), channelMode_ ? i + channelOffset_ : PageOfCurrentMode());
}

// Works only in channel mode and on the press. Plain "Back" climbs one level; with the shift layer
// it goes straight to the top-level key. With own pages the step is left to the manager.
bool MixUnitPersonality::OnBackKey(int32_t /*u*/, bool pressed)
{
    if (!pressed || !channelMode_)
        return true;
    CKyKnobSetManager* selected = StripKnobSets::Of(SelectedSection());
    if (selected == nullptr)
        return true;
    if (GetSelectedStripState()) {
        StripKnobSets::Back(*selected, *context_, pressed, kBackFlags);
        return true;
    }
    if (MixKnobLayout::IsTopLevelKey(context_->key))
        return true;
    const int32_t knobSetBefore = context_->knobSetId;
    if (IsShiftLayerSet()) {
        // The search starts at 1 to step over the leading slash: "/A/B/C" gives "/A". Without a
        // second slash the whole key is kept.
        const size_t second = context_->key.find('/', 1);
        // Copied before channel mode is toggled, since leaving it selects a mode and can change
        // the context's key.
        const std::string top = context_->key.substr(0, second);
        if (!channelModeWanted_)
            ToggleChannelMode();
        StripKnobSets::SelectKey(*selected, *context_, top, kKeepKeyFlags);
    } else {
        StripKnobSets::Back(*selected, *context_, pressed, kBackFlags);
        // A last slash at position 0 or 1 means a top-level key: "/A" has it at 0, while "/A/B"
        // has it at 2 and stays. Channel mode the user didn't ask for ends on reaching the top.
        if (!channelModeWanted_ && context_->key.rfind('/') < 2)
            ToggleChannelMode();
        if (context_->knobSetId != knobSetBefore)
            channelOffset_ = 0;
    }
    RefreshKnobs();
    return true;
}

// Turns a plain position into the cell index the manager is called with, depending on the key, the
// cell count, the alternate layer and the pan layout. Without a manager the count is 0; without a
// node there is no pan layout.
int32_t MixUnitPersonality::MapCellIndex(CKyKnobSetManager* manager, CStripContext& context, int32_t i, bool reverse)
{
    const int32_t cells = manager != nullptr ? StripKnobSets::CellCount(*manager, context) : 0;
    std::optional<MixKnobLayout::PanLayout> pan;
    if (CKyNodeQV2* node = GetNode())
        pan = StripKnobSets::PanLayoutOf(node);
    return MixKnobLayout::MapCellIndex(context.key, i, cells, reverse, alternateLayer_, pan);
}

// Returns the mapped cell, or -1 when there is none, which callers must test. In channel mode the
// knobs lie side by side over the selected channel's cells: local position 3 with offset 8 gives
// 11 before mapping. Otherwise each strip shows the current page of its own cells.
int32_t MixUnitPersonality::KnobCellForStrip(int32_t g)
{
    CKyNodeQV2* node = GetNode();
    if (node == nullptr)
        return -1;
    if (channelMode_) {
        const QV2SurfaceList* list = environment_.units ? environment_.units() : nullptr;
        const int32_t position = list != nullptr ? list->GlobalToLocalStrip(g, kUnitType) : -1;
        CKyKnobSetManager* selected = StripKnobSets::Of(SelectedSection());
        if (selected == nullptr || position < 0)
            return -1;
        return MapCellIndex(selected, *context_, position + channelOffset_, false);
    }
    const int32_t page = pages_[size_t(currentMode_)];
    CKyKnobSetManager* manager = StripKnobSets::Of(StripSection(node, g, true));
    return manager != nullptr ? MapCellIndex(manager, *context_, page, false) : page;
}

// Outside channel mode a page is one cell per strip, so the strip with the most cells sets the
// count: strips with 3, 5 and 4 cells give 5. Without a node, unit list or unit it is 0.
int32_t MixUnitPersonality::GetPageCount()
{
    CKyNodeQV2* node = GetNode();
    const QV2SurfaceList* list = environment_.units ? environment_.units() : nullptr;
    if (node == nullptr || list == nullptr || GetUnitCount() == 0)
        return 0;
    int32_t largest = 0;
    for (int32_t i = 0; i < MixStripCount(); ++i)
        if (CKyKnobSetManager* manager =
                StripKnobSets::Of(StripSection(node, list->LocalToGlobalStrip(kUnitType, i), true)))
            largest = std::max(largest, StripKnobSets::CellCount(*manager, *context_));
    return largest;
}

// Leaves a context alone that has a knob set and a key beginning with the mode's key, so a deeper
// level such as "/A/B" under "/A" survives a refresh. Otherwise it goes back to the mode's key, if
// a strip is selected and the application has no own pages.
void MixUnitPersonality::KeepKnobModeKey(CStripContext& context, CKyKnobSetManager& manager)
{
    if (context.knobSetId != -1 && context.key != "/" && context.key.starts_with(currentKey_))
        return;
    if (GetSelectedStrip() != nullptr && !GetSelectedStripState())
        StripKnobSets::SelectKey(manager, context, currentKey_, kKeepKeyFlags);
}

// Brings keys, offset, strips and LEDs into line with the current state; other methods change the
// state first and call this last. The context is put right before a strip's cells are drawn from
// it.
void MixUnitPersonality::RefreshKnobs()
{
    CKyNodeQV2* node = GetNode();
    const QV2SurfaceList* list = environment_.units ? environment_.units() : nullptr;
    if (node == nullptr)
        return;
    CKyKnobSetManager* selected = StripKnobSets::Of(SelectedSection());
    if (channelMode_ && selected != nullptr) {
        KeepKnobModeKey(*context_, *selected);
        const int32_t cells = StripKnobSets::CellCount(*selected, *context_);
        // The offset may run past either end as long as one strip still has a cell. With 8 strips
        // and 20 cells it may be -7 to 19: at -7 the last strip shows cell 0, at 19 the first
        // shows cell 19.
        if (channelOffset_ < 1 - MixStripCount() || channelOffset_ > cells - 1)
            channelOffset_ = 0;
    }
    for (int32_t i = 0; list != nullptr && i < MixStripCount(); ++i) {
        const int32_t g = list->LocalToGlobalStrip(kUnitType, i);
        if (g < 0)
            continue;
        if (CKyKnobSetManager* manager = StripKnobSets::Of(StripSection(node, g, true))) {
            KeepKnobModeKey(*GetStripContext(g), *manager);
            ShowKnobCellLeds(node, g, i);
        }
        RefreshStripFader(g, i, false);
    }
    SetAlternateLayer(GetSelectedStrip() != nullptr && GetStripContext(-1)->ConfigurationMode());
    int32_t key = -1;
    if (channelMode_) {
        // The mode whose key the selected channel's knob set lies under.
        const std::string top = context_->key.substr(0, context_->key.find('/', 1));
        // If no mode matches, key stays -1 and SetModeKeyLeds leaves the lit key as it is. If
        // several modes share the suffix, the last one decides.
        if (GetSelectedStrip() != nullptr && context_->key != "/")
            for (int32_t mode = 0; mode < 16; ++mode)
                if (GetKnobSetPageSuffix(mode) == top)
                    key = GetKnobSetPageKey(mode);
    } else {
        key = GetKnobSetPageKey(currentMode_);
    }
    SetModeKeyLeds(key);
    UpdateChanLed();
    RefreshPageLeds();
}

// The cases are tried in order: own pages come before the alternate layer, and that before the
// normal page or offset. In channel mode without a selected knob set both keys go dark.
void MixUnitPersonality::RefreshPageLeds()
{
    bool left = false;
    bool right = false;
    CKySurfaceQV2ChanStrip* selectedSection = SelectedSection();
    if (GetSelectedStripState()) {
        // The application's own page switches light the page keys.
        const auto lit = [selectedSection](bool first) {
            KyPrimitiveControl* page =
                selectedSection != nullptr ? selectedSection->StripSwitchPrimitive(first) : nullptr;
            // Lit only if the index was read successfully and is not 0; a missing switch counts as
            // dark.
            uint16_t index = 0;
            return page != nullptr && page->GetCurrentIndex(index) == 0 && index != 0;
        };
        left = lit(true);
        right = lit(false);
    } else if (alternateLayer_) {
        left = right = true;
    } else if (!channelMode_) {
        std::tie(left, right) = MixKnobLayout::PageLeds(pages_[size_t(currentMode_)], GetPageCount());
    } else if (CKyKnobSetManager* selected = StripKnobSets::Of(selectedSection)) {
        std::tie(left, right) = MixKnobLayout::ChannelPageLeds(
            channelOffset_, StripKnobSets::CellCount(*selected, *context_), MixStripCount());
    }
    SetKeyLeds(kNavSection, kPageLeftKey, left);
    SetKeyLeds(kNavSection, kPageRightKey, right);
}

// The strips now in view can have fewer cells, so the page is clamped first: page 5 with 3 cells
// becomes 2, and with no cells 0. Outside channel mode the mode is then selected again, so that
// the strips now in view get its key.
void MixUnitPersonality::OnBankChanged(uint32_t flags)
{
    int32_t& page = pages_[size_t(currentMode_)];
    page = std::clamp(page, 0, std::max(GetPageCount() - 1, 0));
    if (!channelMode_)
        SelectKnobMode(currentMode_, flags);
    RefreshKnobs();
}

// Follows a mode the application has already chosen, so no key is selected here. It can enter
// channel mode but doesn't leave it. The range check also guards pages_, which is indexed by the
// mode.
void MixUnitPersonality::OnAppKnobModeSelected(int32_t mode)
{
    if (!GetSelectedStripState() || mode < 0 || mode > 15)
        return;
    currentMode_ = mode;
    SetModeKeyLeds(MixKnobLayout::ModeKeyForAppMode(mode));
    if (!channelMode_ && MixKnobLayout::ModeWantsChannel(mode, true, channelModeWanted_))
        ToggleChannelMode();
}

// Carries the knob page over from the old channel to the new one, so that the knobs keep showing
// the same kind of page. If the strip is unchanged, its current key is just selected again.
void MixUnitPersonality::OnSelectedStripChanged(CNodeSection* oldStrip, CNodeSection* newStrip, uint32_t flags)
{
    CKyKnobSetManager* before = StripKnobSets::Of(oldStrip != nullptr ? oldStrip->ChannelStrip() : nullptr);
    CKyKnobSetManager* after = StripKnobSets::Of(newStrip != nullptr ? newStrip->ChannelStrip() : nullptr);
    if (oldStrip != nullptr && oldStrip == newStrip) {
        if (after != nullptr)
            StripKnobSets::SelectKey(*after, *context_, StripKnobSets::CurrentKey(*after, *context_), kSelectFlags);
        RefreshKnobs();
        return;
    }
    std::string carried = currentKey_;
    if (before != nullptr) {
        // Bit 2 takes the key from the context as it stands; otherwise the old channel's manager
        // is asked for it. Either way it has to be read before "/" is selected below, which
        // changes the context.
        if ((flags & 2) != 0)
            carried = context_->key;
        else
            carried = StripKnobSets::CurrentKey(*before, *context_);
        if (channelMode_)
            StripKnobSets::SelectKey(*before, *context_, "/", kKeepKeyFlags);
    }
    if (after != nullptr)
        StripKnobSets::SelectKey(*after, *context_, carried, kSelectFlags);
    RefreshKnobs();
}

// Knob handlers.

bool MixUnitPersonality::OnKnobTurn(int32_t u, int32_t s, int32_t delta, uint32_t time)
{
    // Each knob has its own acceleration context, in unit order. The index is used only after u
    // and s are known not to be negative and the slot is filled.
    const size_t index = size_t(u) * kStripsPerUnit + size_t(s);
    if (u < 0 || s < 0 || index >= AccelerationContexts().size() || AccelerationContexts()[index] == nullptr)
        return true;
    CKnobAccelerationContext& acceleration = *AccelerationContexts()[index];
    acceleration.timeStamp = time;
    CKyNodeQV2* node = GetNode();
    if (node == nullptr)
        return true;
    const int32_t g = GlobalStrip(u, s);
    // The last argument is true when the knob cells are wanted and false when the strip's fader
    // is, as in UpdateStripFader.
    CKySurfaceQV2ChanStrip* section = StripSection(node, g, !flip_);
    if (flip_) {
        if (section != nullptr)
            section->AdjustFader(delta, &acceleration);
        return true;
    }
    const int32_t cell = KnobCellForStrip(g);
    if (CKyKnobSetManager* manager = StripKnobSets::Of(section); manager != nullptr && cell != -1)
        manager->TurnKnob(context_.get(), cell, delta, &acceleration, true, kKnobFlags);
    return true;
}

bool MixUnitPersonality::OnKnobTouch(int32_t u, int32_t s, bool touched)
{
    const size_t index = size_t(u) * kStripsPerUnit + size_t(s);
    if (u < 0 || s < 0 || index >= AccelerationContexts().size() || AccelerationContexts()[index] == nullptr)
        return false;
    // Letting go clears the acceleration, so the next turn doesn't go on from the state of the
    // last one.
    if (!touched)
        AccelerationContexts()[index]->accelerationState = 0;
    CKyNodeQV2* node = GetNode();
    if (node == nullptr)
        return true;
    const int32_t g = GlobalStrip(u, s);
    node->Banking().SetStripFlags(g, CNodeBanking::kKnobTouched, touched);
    CKySurfaceQV2ChanStrip* section = StripSection(node, g, !flip_);
    if (flip_) {
        if (section != nullptr)
            section->SetFaderTouch(g, touched);
        return true;
    }
    const int32_t cell = KnobCellForStrip(g);
    if (CKyKnobSetManager* manager = StripKnobSets::Of(section); manager != nullptr && cell != -1)
        manager->SetKnobTouched(context_.get(), cell, touched, kKnobFlags);
    return true;
}

// Opening another knob set makes the old offset meaningless, so it goes back to 0. OnKnobPress
// asks for a refresh every time; the top and bottom switches get one only when the knob set
// changed.
void MixUnitPersonality::AfterKnobSetCall(int32_t knobSetBefore, bool refreshPageLeds)
{
    if (context_->knobSetId != knobSetBefore) {
        channelOffset_ = 0;
        if (!refreshPageLeds)
            RefreshKnobs();
    }
    if (refreshPageLeds) {
        RefreshKnobs();
        RefreshPageLeds();
    }
}

bool MixUnitPersonality::OnKnobPress(int32_t u, int32_t s, bool pressed)
{
    CKyNodeQV2* node = GetNode();
    const int32_t g = GlobalStrip(u, s);
    const int32_t cell = KnobCellForStrip(g);
    // Read before the press, which may move the context to another knob set.
    const int32_t before = context_->knobSetId;
    if (CKyKnobSetManager* manager = StripKnobSets::Of(StripSection(node, g, true)); manager != nullptr && cell != -1)
        manager->PressFirstSwitch(context_.get(), cell, pressed, kPressFlags);
    AfterKnobSetCall(before, true);
    return true;
}

bool MixUnitPersonality::OnKnobTopSwitch(int32_t u, int32_t s, bool pressed)
{
    CKyNodeQV2* node = GetNode();
    const int32_t g = GlobalStrip(u, s);
    const int32_t cell = KnobCellForStrip(g);
    const int32_t before = context_->knobSetId;
    if (CKyKnobSetManager* manager = StripKnobSets::Of(StripSection(node, g, true)); manager != nullptr && cell != -1)
        manager->PressSecondSwitch(context_.get(), cell, pressed, kTopSwitchFlags);
    AfterKnobSetCall(before, false);
    return true;
}

bool MixUnitPersonality::OnKnobBottomSwitch(int32_t u, int32_t s, bool pressed)
{
    CKyNodeQV2* node = GetNode();
    const int32_t g = GlobalStrip(u, s);
    const int32_t cell = KnobCellForStrip(g);
    const int32_t before = context_->knobSetId;
    if (CKyKnobSetManager* manager = StripKnobSets::Of(StripSection(node, g, true)); manager != nullptr && cell != -1)
        manager->PressThirdSwitch(context_.get(), cell, pressed, kPressFlags);
    AfterKnobSetCall(before, false);
    return true;
}

// Knob cells behind the faders.

void MixUnitPersonality::DriveKnobCellFromFader(CKyNodeQV2* node, int32_t g, int32_t value)
{
    const int32_t range = CSurfaceHWAdapter::Current().GetFaderResolution();
    const int32_t cell = KnobCellForStrip(g);
    CKyKnobSetManager* manager = StripKnobSets::Of(StripSection(node, g, true));
    if (manager == nullptr || cell == -1)
        return;
    int64_t count = 0;
    int32_t index = 0;
    // Sends an absolute index, without acceleration and with false where OnKnobTurn passes a delta
    // and true. If the cell has no value count or the position can't be converted, the cell is
    // left alone.
    if (StripKnobSets::ValueCount(*manager, *context_, cell, count) && FaderPositionToIndex(value, range, count, index))
        manager->TurnKnob(context_.get(), cell, index, nullptr, false, kKnobFlags);
}

void MixUnitPersonality::TouchKnobCell(CKyNodeQV2* node, int32_t g, bool touched)
{
    const int32_t cell = KnobCellForStrip(g);
    if (CKyKnobSetManager* manager = StripKnobSets::Of(StripSection(node, g, true)); manager != nullptr && cell != -1)
        manager->SetKnobTouched(context_.get(), cell, touched, kKnobFlags);
}

// Flipped, the fader itself is moved to the knob cell's value. quiet holds back the knob cell's
// display only when flipped; otherwise the display is always redrawn.
void MixUnitPersonality::RefreshStripFader(int32_t g, int32_t s, bool quiet)
{
    CKyNodeQV2* node = GetNode();
    if (node == nullptr)
        return;
    if (flip_)
        ShowKnobCellOnFader(node, g, s);
    if (!flip_ || !quiet)
        RefreshStripDisplay(node, g, kDisplayKnobCell);
}

void MixUnitPersonality::ShowKnobCellOnFader(CKyNodeQV2* node, int32_t g, int32_t s)
{
    CKyKnobSetManager* manager = StripKnobSets::Of(StripSection(node, g, true));
    const int32_t cell =
        MapCellIndex(manager, *context_, channelMode_ ? s + channelOffset_ : PageOfCurrentMode(), false);
    // An offset past either end gives strips without a cell; their faders stay where they are.
    if (manager == nullptr || cell < 0 || cell > StripKnobSets::CellCount(*manager, *context_) - 1)
        return;
    const int32_t range = CSurfaceHWAdapter::Current().GetFaderResolution();
    int64_t count = range;
    int32_t index = 0;
    // Without a value count the fader's own resolution stands in for it. It is set again because
    // the failed call may have written to count.
    if (!StripKnobSets::ValueCount(*manager, *context_, cell, count))
        count = range;
    StripKnobSets::CurrentIndex(*manager, *context_, cell, index);
    const std::shared_ptr<CQV2SurfaceSectionFader>& faders = GetFaderSection();
    if (CQVSurfaceControlFaderStrip* strip = faders != nullptr ? faders->GetStrip(g) : nullptr)
        strip->GetFader()->OutputPosition(uint16_t(IndexToFaderPosition(index, range, count)));
    RefreshStripDisplay(node, g, kDisplayFaderCell);
}

// cell matters only in channel mode, where the offset is added; otherwise the current page is
// used. At the root key there is no knob set to ask, so the result is 0, unless the application
// has its own pages.
int32_t MixUnitPersonality::GetItemValue(int32_t strip, int32_t what, int32_t cell)
{
    CKyNodeQV2* node = GetNode();
    const CNodeBanking::StripPtr q = node != nullptr ? node->Banking().GetChanStrip(strip) : nullptr;
    CKyKnobSetManager* manager = StripKnobSets::Of(q != nullptr && q->section ? q->section->ChannelStrip() : nullptr);
    if (manager == nullptr || (!GetSelectedStripState() && context_->key == "/"))
        return 0;
    const int32_t mapped =
        MapCellIndex(manager, *context_, channelMode_ ? cell + channelOffset_ : PageOfCurrentMode(), false);
    return manager->GetItemValue(context_.get(), what, mapped, kKnobFlags);
}

tString MixUnitPersonality::GetItemText(int32_t strip, int32_t what, int32_t cell)
{
    tString text;
    CKyNodeQV2* node = GetNode();
    const CNodeBanking::StripPtr q = node != nullptr ? node->Banking().GetChanStrip(strip) : nullptr;
    CKyKnobSetManager* manager = StripKnobSets::Of(q != nullptr && q->section ? q->section->ChannelStrip() : nullptr);
    // The same conditions as in GetItemValue, with an empty text in place of 0.
    if (manager == nullptr || (!GetSelectedStripState() && context_->key == "/"))
        return text;
    const int32_t mapped =
        MapCellIndex(manager, *context_, channelMode_ ? cell + channelOffset_ : PageOfCurrentMode(), false);
    manager->GetItemText(text, context_.get(), what, mapped, kKnobFlags);
    return text;
}
