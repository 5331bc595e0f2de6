// The views of a knob set: how they are chosen, what each presses on the
// HUI, the channel layouts, and the hand-overs when the selection moves.
#include "CalderHuiTop.h"
#include "HuiKnobAddresses.h"
#include "HuiKnobSet.h"
#include "client/KyPrimitiveControl.h"
#include "platform/KyText.h"

namespace Addr = HuiKnobAddress;

namespace {

constexpr int32_t kViewInserts = 0;
constexpr int32_t kViewChannelEdit = 6;
constexpr int32_t kViewSelector = 8;
constexpr int32_t kAssignModePan = 5;
constexpr int32_t kAssignModeRightPan = 6;
constexpr int32_t kAssignModeNone = 15;
constexpr int32_t kAssignModeInput = 23;
constexpr int32_t kAssignModeOutput = 24;
constexpr const char16_t* kInputTexts[3] = {u"Inpt", u"Input", u"Input"};
constexpr const char16_t* kOutputTexts[3] = {u"Out", u"Output", u"Output"};

bool InputOrOutput(int32_t mode)
{
    return mode == kAssignModeInput || mode == kAssignModeOutput;
}

}  // namespace

// Without a first port the mode reads as kAssignModeNone, so callers need no null test; choosing
// view 5 then lays out pan without any press.
int32_t HuiKnobSet::AssignMode() const
{
    HUIReruraz* first = m_top.GetHuiPort(0);
    return first != nullptr ? first->assignMode : kAssignModeNone;
}

bool HuiKnobSet::IsSelectedStrip() const
{
    return m_stripIndex == g_selectedStrip;
}

int32_t HuiKnobSet::FirstDisplayPage() const
{
    HUIReruraz* first = m_top.GetHuiPort(0);
    return first != nullptr ? first->displayPage : HUIReruraz::kPageNone;
}

void HuiKnobSet::ClickOnFirst(uint8_t zone, uint8_t port)
{
    if (HUIReruraz* first = m_top.GetHuiPort(0))
        first->SendSwitchClick(zone, port);
}

// The touches are dropped only on leaving the plug-in views, not on going from one to the other.
// The test compares the old view with the new one, so m_view has to be assigned last.
void HuiKnobSet::MoveToView(int32_t view)
{
    MoveViewLed(view);
    if (IsPlugInView(m_view) && !IsPlugInView(view))
        ForgetTouches();
    m_view = view;
}

// Only a press value of 1 for a view other than the current one changes anything; the view is
// recorded first, then the HUI presses go out, then the layout is set.
void HuiKnobSet::SelectView(int32_t view, uint16_t press, uint32_t)
{
    if (view < 0 || view > kViewSelector)
        return;
    // Inserts, dynamics and EQ need the DSP-edit section, which only the
    // first HUI port serves.
    if (m_stripIndex > 7 && (view == 0 || view == 2 || view == 3)) {
        // A refused view gets its LED put out and the current view's lit again. This stands before
        // the press test, so it happens on release as well as on press.
        SetLed(m_views[size_t(view)], false);
        if (m_view >= 0 && m_view < kViews)
            SetLed(m_views[size_t(m_view)], true);
        return;
    }
    if (press != 1 || view == m_view)
        return;
    MoveToView(view);
    HuiKnobShared& shared = m_top.GetKnobShared();
    // Read before any press below goes out, so the branches judge the assignment the HUI had when
    // the view was chosen.
    const int32_t mode = AssignMode();
    switch (view) {
        case 0:
            OpenInsertOnHui();
            ShowView(kPageInsertEdit);
            return;
        case 1:
            InputOrOutputView(Addr::kInput, kInputTexts);
            return;
        case 2:
            StartPlugInView(kPageDynamicsPlugIn);
            return;
        case 3:
            StartPlugInView(kPageEqPlugIn);
            return;
        case 4:
            // The remainder keeps the index inside the five send ports: 3 stays 3, 7 would become
            // 2.
            m_top.SendSwitchClickToAllPorts(Addr::kAssignZone, Addr::kSendPorts[size_t(shared.sendIndex % 5)]);
            // Coming from input or output, that assignment has to be left too. The shared flip
            // flag decides whether the flip or the assign button is pressed, and is cleared once
            // that press has gone out.
            if (InputOrOutput(mode)) {
                if (shared.flip)
                    m_top.SendSwitchClickToAllPorts(Addr::kFlipZone, Addr::kFlip);
                else
                    m_top.SendSwitchClickToAllPorts(Addr::kAssignButtonZone, Addr::kAssignButton);
                shared.flip = false;
            }
            SendLayout();
            return;
        case 5:
            if (InputOrOutput(mode)) {
                m_top.SendSwitchClickToAllPorts(Addr::kAssignZone, Addr::kPan);
                if (shared.flip)
                    m_top.SendSwitchClickToAllPorts(Addr::kFlipZone, Addr::kFlip);
                else
                    m_top.SendSwitchClickToAllPorts(Addr::kAssignButtonZone, Addr::kAssignButton);
                shared.flip = false;
            } else if (mode != kAssignModePan && mode != kAssignModeRightPan && mode != kAssignModeNone) {
                // Reached from a send, for example mode 2. Modes 5 and 6 are pan already, so no
                // press is sent and a right pan stays selected.
                m_top.SendSwitchClickToAllPorts(Addr::kAssignZone, Addr::kPan);
            }
            PanLayout();
            return;
        case 6:
            OpenInsertOnHui();
            ShowView(kPageChannelEdit);
            return;
        case 7:
            InputOrOutputView(Addr::kOutput, kOutputTexts);
            return;
        default:
            // Only view 8 arrives here, since the range test above has turned away everything
            // outside 0 to 8.
            SetPageMode(kPageViewSelector);
            return;
    }
}

// Takes up to two presses: the assign button when the HUI is not yet on input or output, then the
// port that picks one of them. Going from input to output therefore needs only the second.
void HuiKnobSet::InputOrOutputView(uint8_t assignPort, const char16_t* const (&texts)[3])
{
    if (!InputOrOutput(AssignMode())) {
        m_top.SendSwitchClickToAllPorts(Addr::kAssignButtonZone, Addr::kAssignButton);
        m_top.GetKnobShared().flip = false;
    }
    m_top.SendSwitchClickToAllPorts(Addr::kAssignZone, assignPort);
    InputOutputLayout(texts);
}

// Acts as a press of the view's switch, except that choosing channel edit again reopens the insert
// and redraws the page, where SelectView would ignore the repeat.
void HuiKnobSet::SelectViewByNumber(int32_t view)
{
    if (view < 0 || view > kViewSelector)
        return;
    if (view == kViewChannelEdit && m_view == kViewChannelEdit) {
        OpenInsertOnHui();
        ShowView(kPageChannelEdit);
        return;
    }
    SelectView(view, 1, 0);
}

// The three texts go to the state shared by all strips' knob sets, not to this one alone. The
// strip index is reduced to its place among eight, so strip 10 uses zone 2.
void HuiKnobSet::InputOutputLayout(const char16_t* const (&texts)[3])
{
    HuiKnobShared& shared = m_top.GetKnobShared();
    for (size_t n = 0; n < 3; ++n)
        shared.assignTexts[n] = texts[n];
    shared.hasAssignTexts = true;
    m_cells[7].MakeStripVPotWithValues(uint8_t(m_stripIndex % 8));
    SetPageMode(kPageStripKnob);
}

// Reads the assign mode afresh at each call to choose between right pan and pan, so the name
// follows what the first port holds at that moment rather than what the caller saw earlier.
void HuiKnobSet::PanLayout()
{
    HuiKnobCell& cell = m_cells[7];
    cell.MakeStripVPot(uint8_t(m_stripIndex % 8), false);
    const char16_t* name = AssignMode() == kAssignModeRightPan ? u"PanR" : u"Pan ";
    cell.SetNames(name, name, name);
    SetPageMode(kPageStripKnob);
}

void HuiKnobSet::SendLayout()
{
    m_cells[7].MakeStripVPot(uint8_t(m_stripIndex % 8), false);
    SetPageMode(kPageStripKnob);
}

// Brings the layout in line with a mode the HUI already has, without pressing anything on it. Mode
// 2 also stores send index 2, which view 4 later uses to choose its port. Modes outside the ones
// tested, such as 15, change nothing.
void HuiKnobSet::ApplyAssignMode(int32_t mode)
{
    if (mode >= 0 && mode <= 4) {
        m_top.GetKnobShared().sendIndex = mode;
        SendLayout();
    } else if (mode == kAssignModePan || mode == kAssignModeRightPan) {
        PanLayout();
    } else if (mode == kAssignModeInput) {
        InputOutputLayout(kInputTexts);
    } else if (mode == kAssignModeOutput) {
        InputOutputLayout(kOutputTexts);
    }
}

// Channel edit needs cells 6 and 7 rebuilt before its page is shown; other pages skip that. The
// current display is then read at once where it applies, and the strip is selected last.
void HuiKnobSet::ShowView(int32_t pageMode)
{
    if (pageMode == kPageChannelEdit) {
        const uint8_t zone = uint8_t(m_stripIndex % 8);
        m_cells[6].MakeChannelInsert(zone);
        HuiKnobCell& cell = m_cells[7];
        cell.MakeStripVPot(zone, false);
        // Modes 0 to 4 index this table directly, so mode 1 shows SndB; the range test below
        // guards the access.
        static constexpr const char16_t* kSends[5] = {u"SndA", u"SndB", u"SndC", u"SndD", u"SndE"};
        const int32_t mode = AssignMode();
        if (mode >= 0 && mode <= 4)
            cell.SetNames(kSends[mode], kSends[mode], kSends[mode]);
        else if (mode == kAssignModeRightPan)
            cell.SetNames(u"PanR", u"PanR", u"PanR");
        else if (mode == kAssignModeInput)
            cell.SetNames(u"Inpt", u"Input", u"Input");
        else if (mode == kAssignModeOutput)
            cell.SetNames(u"Out", u"OutPut", u"OutPut");
        else
            cell.SetNames(u"Pan", u"Pan", u"Pan");
    }
    // Cleared before the display is interpreted further down, so that reading starts without what
    // an earlier page left here.
    m_top.GetKnobShared().rememberedText.clear();
    SetPageMode(pageMode);
    HUIReruraz* first = m_top.GetHuiPort(0);
    // When the insert page is already up for this strip, its text is taken from the port now
    // instead of waiting for the next display change. The test sees the selection as it was before
    // SelectStrip below.
    if (first != nullptr && first->displayPage == HUIReruraz::kPageInsert && IsSelectedStrip()) {
        std::u16string text;
        KyNarrowToWide(first->GetMainDisplay(), text);
        InterpretDisplay(text);
    }
    m_top.SelectStrip(m_stripIndex);
}

// Position 8 can change the view and rebuild cell 7, so that is done before the text is handed
// out; the cells then receive it in their new roles.
void HuiKnobSet::OnStripName(int32_t position, const std::u16string& text)
{
    if (position == 8)
        FollowAssignMode();
    for (int32_t n = 0; n < kShownCells; ++n)
        m_cells[size_t(n)].OnStripName(position, text);
}

// Only views 1, 4, 5 and 7, or no view, follow the shared assign view. Inserts, the plug-in views,
// channel edit and the selector stay until something else moves them.
void HuiKnobSet::FollowAssignMode()
{
    if (m_view != 1 && m_view != 4 && m_view != 5 && m_view != 7 && m_view != kNoView)
        return;
    const int32_t view = m_top.GetKnobShared().assignView;
    if (view == m_view)
        return;
    MoveToView(view);
    ApplyAssignMode(AssignMode());
}

// Inserts and plug-in views hand over to the view of the current assign mode. Channel edit stays,
// but its edit cells are emptied and their roles kept for OnStripSelected.
void HuiKnobSet::OnStripDeselected()
{
    if (m_view == kViewInserts || IsPlugInView(m_view)) {
        int32_t mode = AssignMode();
        // With no assignment known, mode 15 is replaced by 5, so the set falls back to pan rather
        // than getting no layout.
        if (mode == kAssignModeNone)
            mode = kAssignModePan;
        MoveToView(AssignModeToView(mode));
        ApplyAssignMode(mode);
        HUIReruraz* first = m_top.GetHuiPort(0);
        if (first == nullptr)
            return;
        // The new layout may have rebuilt cell 7, so it is given the name from position 8 again,
        // cut to four characters; a shorter or empty name passes unchanged.
        std::u16string name;
        KyNarrowToWide(first->GetStripName(8), name);
        m_cells[7].OnStripName(8, name.substr(0, 4));
    } else if (m_view == kViewChannelEdit) {
        for (int32_t n = 0; n < kShownCells; ++n) {
            HuiKnobCell& cell = m_cells[size_t(n)];
            const int32_t role = cell.GetRole();
            if (role == HuiKnobCell::kRoleEditKnobSwitch || role == HuiKnobCell::kRoleEditSwitch ||
                role == HuiKnobCell::kRoleEditKnob) {
                // The role is noted before Clear, since OnStripSelected restores only cells that
                // have a saved role and are empty by then.
                cell.SetSavedRole(role);
                cell.Clear();
            }
        }
    }
}

void HuiKnobSet::OnStripSelected()
{
    if (m_view != kViewChannelEdit)
        return;
    HUIReruraz* first = m_top.GetHuiPort(0);
    for (int32_t n = 0; n < kShownCells; ++n) {
        HuiKnobCell& cell = m_cells[size_t(n)];
        const int32_t saved = cell.GetSavedRole();
        // A cell given another role in the meantime keeps it, and its saved role stays in place as
        // well.
        if (saved == HuiKnobCell::kNoSavedRole || cell.GetRole() != HuiKnobCell::kRoleEmpty)
            continue;
        // The rebuild takes the v-pot and port from the cell itself, so it relies on Clear having
        // left them there.
        if (saved == HuiKnobCell::kRoleEditKnobSwitch)
            cell.MakeEditKnobSwitch(cell.GetVpot(), cell.GetPort());
        else if (saved == HuiKnobCell::kRoleEditSwitch)
            cell.MakeEditSwitch(cell.GetPort());
        else if (saved == HuiKnobCell::kRoleEditKnob)
            cell.MakeEditKnob(cell.GetVpot());
        // The switch LED may have changed while the cell was empty, so it is read from the port
        // again; a plain edit knob is left out.
        if (saved != HuiKnobCell::kRoleEditKnob && first != nullptr)
            cell.SetSwitchLed(first->GetLed(Addr::kDspZone, cell.GetPort()) != 0);
        cell.SetSavedRole(HuiKnobCell::kNoSavedRole);
    }
}

// Redraws inserts or channel edit in place and sends any other view back to inserts; a set without
// a view stays without one. Unlike SelectView, it does not call OpenInsertOnHui.
void HuiKnobSet::Reset()
{
    switch (m_view) {
        case kViewInserts:
            ShowView(kPageInsertEdit);
            return;
        case kViewChannelEdit:
            ShowView(kPageChannelEdit);
            return;
        case kNoView:
            return;
        default:
            MoveToView(kViewInserts);
            ShowView(kPageInsertEdit);
            return;
    }
}

void HuiKnobSet::StartPlugInView(int32_t pageMode)
{
    OpenInsertOnHui();
    m_top.SelectStrip(m_stripIndex);
    SetPageMode(pageMode);
    // The whole plug-in state is reset before FollowPlugIn can run below, so the text is followed
    // from the waiting state and not from where an earlier plug-in stopped.
    m_plugInState = kPlugInWaitStrip;
    m_currentHuiPage = -1;
    m_pageLeftMarker = -1;
    m_seekMode = 0;
    m_scanning = 1;
    m_direction = 1;
    m_countdown = 0;
    m_pendingPress = 0;
    HUIReruraz* first = m_top.GetHuiPort(0);
    if (first != nullptr && first->displayPage == HUIReruraz::kPageInsert && IsSelectedStrip()) {
        std::u16string text;
        KyNarrowToWide(first->GetMainDisplay(), text);
        FollowPlugIn(text);
    }
}

// A single switch steps the page on release, not on press, because a press may still become the
// first half of a two-switch action.
void HuiKnobSet::OnPageSwitch(int32_t position, uint16_t press)
{
    if (position != 0 && position != 1)
        return;
    auto down = [this](int32_t p) {
        KyPrimitiveControl* primitive = nullptr;
        uint16_t index = 0;
        return m_pages[size_t(p)].Control().GetPrimitive(0, primitive) == 0 && primitive != nullptr &&
               primitive->GetCurrentIndex(index) == 0 && index != 0;
    };
    if (down(position) && down(1 - position)) {
        TwoSwitchAction();
        // Both releases still to come are marked to be ignored. Left down, right down runs the
        // action; each release then clears its own mark and returns, and the next lone press and
        // release steps again.
        m_swallow = {1, 1};
        return;
    }
    if (press != 0)
        return;
    if (m_swallow[size_t(position)] != 0) {
        m_swallow[size_t(position)] = 0;
        return;
    }
    if (m_view == kViewInserts || m_view == kViewChannelEdit) {
        if (HUIReruraz* first = m_top.GetHuiPort(0))
            first->SendPageStep(position == 1 ? 1 : -1);
    } else if (IsPlugInView(m_view)) {
        StepProtocolPage(position);
    }
}

// Toggles between insert edit and insert assign by clicking the same HUI switch in both
// directions. In other views or page modes it does nothing, though the caller still swallows the
// two releases.
void HuiKnobSet::TwoSwitchAction()
{
    if (m_view != kViewInserts)
        return;
    if (m_pageMode == kPageInsertEdit) {
        ClickOnFirst(Addr::kDspZone, Addr::kDspAssign);
        SetPageMode(kPageInsertAssign);
    } else if (m_pageMode == kPageInsertAssign) {
        ClickOnFirst(Addr::kDspZone, Addr::kDspAssign);
        SetPageMode(kPageInsertEdit);
    }
}
