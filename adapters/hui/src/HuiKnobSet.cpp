/*
 * Publishes a strip's eight knob controls and their switches on the strip's processor, and
 * connects them to 24 bridge cells. Setup comes first, since it gives the cells their set and the
 * controls their links. StepProtocolPage then points the same eight controls at another group of
 * cells, while ring and LED reports pass through ForReportCells, which picks cells by the current
 * view. Presses go the other way, as clicks on the HUI ports of the top object. The send index,
 * assign view and DSP Insert timing are shared through that object, so one set's change reaches
 * the others.
 */
#include "HuiKnobSet.h"

#include "CalderHuiTop.h"
#include "HuiAttributeKeys.h"
#include "HuiKnobAddresses.h"
#include "HuiKyProcessor.h"
#include "HuiStopwatch.h"
#include "client/KyPrimitiveControl.h"

namespace Addr = HuiKnobAddress;

namespace {

constexpr int32_t kArrayLayoutName = 21;
constexpr int32_t kBackLayoutName = 30;
constexpr int32_t kPageLeftLayoutName = 76;
constexpr int32_t kPageRightLayoutName = 77;
// Indexed by view number. The names do not run in step with the views (view 1 takes 34, view 2
// takes 32), so they can't be computed from the index.
constexpr int32_t kViewLayoutNames[HuiKnobSet::kViews] = {31, 34, 32, 33, 35, 36, 37, 38};
constexpr uint32_t kLedDim = 24;
constexpr int32_t kBackView = 8;
constexpr int64_t kDspInsertGapMs = 2000;
constexpr int64_t kInsertPauseMs = 100;

}  // namespace

HuiKnobSet::HuiKnobSet(CalderHuiTop& top) : m_top(top) {}

void HuiKnobSet::SetLed(HuiKyControlRawSwitch& control, bool on)
{
    // A control whose LED primitive can't be fetched is passed over silently, so callers need no
    // check of their own.
    KyPrimitiveControl* led = nullptr;
    if (control.Control().GetPrimitive(1, led) == 0 && led != nullptr)
        led->SetCurrentIndex(on ? 1 : 0, 0);
}

HuiKnobSet::~HuiKnobSet()
{
    // Without an owner Setup registered nothing, so there is nothing to withdraw.
    if (m_owner == nullptr)
        return;
    m_owner->RemoveControl(&m_array);
    // The owner's table outlives the set: no callback may find its controls.
    for (const HuiKyControlKnobCell& control : m_protocolCells)
        m_owner->UnregisterControl(&control);
    m_owner->UnregisterControl(&m_back);
    for (const HuiKyControlPageSwitch& control : m_pages)
        m_owner->UnregisterControl(&control);
    for (const HuiKyControlFocusSwitch& control : m_views)
        m_owner->UnregisterControl(&control);
}

void HuiKnobSet::Setup(uint32_t arrayId, uint32_t backId, uint32_t pageLeftId, uint32_t pageRightId,
                       const std::array<uint32_t, kViews>& viewIds, HuiKyProcessor* owner, int32_t stripIndex)
{
    // AddProtocolCell registers each cell under m_arrayId and m_owner, so both have to be set
    // before the loop that calls it.
    m_arrayId = arrayId;
    m_array.SetId(arrayId);
    m_array.SetAttributeInt32Int32(kHuiLayoutName0, kArrayLayoutName, 0);
    m_owner = owner;
    m_stripIndex = stripIndex;
    if (owner != nullptr)
        owner->AddControl(&m_array);
    m_array.Freeze();
    for (HuiKnobCell& cell : m_cells)
        cell.SetSet(this);
    for (int32_t n = 0; n < kShownCells; ++n) {
        m_protocolCells[size_t(n)].Link(&m_cells[size_t(n)]);
        AddProtocolCell(m_protocolCells[size_t(n)]);
    }
    m_back.Setup(backId, kBackLayoutName, this, owner);
    m_pages[0].Setup(pageLeftId, kPageLeftLayoutName, this, owner);
    m_pages[1].Setup(pageRightId, kPageRightLayoutName, this, owner);
    for (int32_t position = 0; position < 2; ++position) {
        m_pages[size_t(position)].SetIndex(position);
        m_pages[size_t(position)].Control().SetAttributeInt32Int32(kLedDim, 1, 0);
    }
    for (int32_t view = 0; view < kViews; ++view) {
        m_views[size_t(view)].Setup(viewIds[size_t(view)], kViewLayoutNames[view], this, owner);
        m_views[size_t(view)].SetIndex(view);
    }
}

void HuiKnobSet::AddProtocolCell(HuiKyControlKnobCell& control)
{
    uint32_t member = 0;
    // PushBack hands out the member index, which together with the array id is the key the owner
    // files this control under. That is why registration follows the push.
    m_array.PushBack(control.Control(), &member);
    control.SetMemberIndex(member);
    if (m_owner != nullptr)
        m_owner->RegisterControl(m_arrayId, member, &control);
}

void HuiKnobSet::Back()
{
    HUIReruraz* first = m_top.GetHuiPort(0);
    // Page 0 stands in for a missing port 0, so the tests for page 2 below also prove that first
    // is not null.
    const int32_t page = first != nullptr ? first->displayPage : 0;
    switch (m_view) {
        case 0:
        case 6:
            if (m_owner == nullptr || m_stripIndex != g_selectedStrip)
                SelectView(kBackView, 1, 0);
            if (page == 2) {
                first->SendSwitchClick(Addr::kDspZone, Addr::kDspInsert);
                return;
            }
            SelectView(kBackView, 1, 0);
            return;
        // Unlike views 0 and 6, these views leave for the back view even after the Insert click.
        case 2:
        case 3:
            if (page == 2)
                first->SendSwitchClick(Addr::kDspZone, Addr::kDspInsert);
            SelectView(kBackView, 1, 0);
            return;
        case 1:
        case 4:
        case 5:
        case 7:
            SelectView(kBackView, 1, 0);
            return;
        // Views outside 0 to 7, such as the back view itself, have nothing to go back from.
        default:
            return;
    }
}

void HuiKnobSet::OnKnobSwitch(HuiKnobCell& cell)
{
    if (IsPlugInView(m_view)) {
        cell.TogglePartner();
    } else if (m_view == 4) {
        HuiKnobShared& shared = m_top.GetKnobShared();
        // The index is shared, so a press on one strip moves the send for all of them. It wraps
        // after the fifth: 3 becomes 4, then 4 becomes 0.
        shared.sendIndex = (shared.sendIndex + 1) % 5;
        m_top.SendSwitchClickToAllPorts(Addr::kAssignZone, Addr::kSendPorts[shared.sendIndex]);
    } else if (m_view == 5) {
        m_top.SendSwitchClickToAllPorts(Addr::kAssignZone, Addr::kPan);
    }
}

// Call this while m_view still holds the old view, because that is the LED it switches off. The
// back view (8) and kNoView fall outside the range and have no LED here.
void HuiKnobSet::MoveViewLed(int32_t view)
{
    if (m_view >= 0 && m_view < kViews)
        SetLed(m_views[size_t(m_view)], false);
    if (view >= 0 && view < kViews)
        SetLed(m_views[size_t(view)], true);
}

template <typename Each>
void HuiKnobSet::ForReportCells(Each each)
{
    if (m_view > 7)
        return;
    if (IsPlugInView(m_view)) {
        // All 24 cells are searched, not just the eight shown, so cells on another protocol page
        // also keep up with the HUI. While a page step is under way m_currentHuiPage is -1, and
        // cells of a numbered page get no report.
        for (HuiKnobCell& cell : m_cells) {
            if (cell.GetHuiPage() == m_currentHuiPage)
                each(cell);
        }
        return;
    }
    for (int32_t n = 0; n < kShownCells; ++n)
        each(m_cells[size_t(n)]);
}

void HuiKnobSet::OnHuiRing(uint8_t vpot, uint8_t centre, int32_t mode, int32_t position)
{
    ForReportCells([&](HuiKnobCell& cell) { cell.OnRing(vpot, centre, mode, position); });
}

void HuiKnobSet::OnHuiLed(uint8_t zone, uint8_t port, bool on)
{
    ForReportCells([&](HuiKnobCell& cell) { cell.OnLed(zone, port, on); });
}

// A page LED is lit when there is a page on that side. With three pages, page 0 lights the right
// one, page 1 both and page 2 the left one. A count of 0 or 1 on page 0 leaves both dark.
void HuiKnobSet::UpdatePageLeds()
{
    SetLed(m_pages[0], m_protocolPage != 0);
    SetLed(m_pages[1], m_protocolPage < m_protocolPageCount - 1);
}

void HuiKnobSet::StepProtocolPage(int32_t direction)
{
    if ((direction == 0 && m_protocolPage == 0) || (direction == 1 && m_protocolPage >= m_protocolPageCount - 1) ||
        (direction != 0 && direction != 1))
        return;
    const int32_t page = m_protocolPage + (direction == 0 ? -1 : 1);
    // Three groups of eight cells at most.
    if (page < 0 || page * kShownCells >= kCells)
        return;
    m_protocolPage = page;
    for (int32_t n = 0; n < kShownCells; ++n) {
        // The controls stay the same and only their cells change: on page 1, control 3 shows cell
        // 11. Names are pushed again because the control still carries those of the previous cell.
        HuiKnobCell& cell = m_cells[size_t(page * kShownCells + n)];
        m_protocolCells[size_t(n)].Show(&cell);
        cell.PushNames();
        cell.SetSwitchLed(false);
    }
    UpdatePageLeds();
}

void HuiKnobSet::OpenInsertOnHui()
{
    // A set without an owner acts as strip 0.
    const int32_t strip = m_owner != nullptr ? m_stripIndex : 0;
    HUIReruraz* first = m_top.GetHuiPort(0);
    const int32_t page = first != nullptr ? first->displayPage : 0;
    if (strip == g_selectedStrip && page == 1) {
        if (first != nullptr)
            first->SendSwitchClick(Addr::kDspZone, Addr::kDspAssign);
    } else if (strip == g_selectedStrip && page == 2) {
        ClickDspInsert(m_top);
    } else if (strip != g_selectedStrip) {
        // Each port serves eight strips, and the zone is the strip's place within its port: strip
        // 13 is port 1, zone 5.
        if (HUIReruraz* port = m_top.GetHuiPort(strip / 8))
            port->SendSwitchClick(uint8_t(strip % 8), Addr::kStripInsert);
    }
    // The page step is held back 100 ms so that it does not follow directly on the click. The
    // pause and the step happen even when no branch above sent a click.
    HuiPauseMs(m_top.GetClock(), kInsertPauseMs);
    if (first != nullptr)
        first->SendPageStep(-1);
}

void ClickDspInsert(CalderHuiTop& top)
{
    HuiKnobShared& shared = top.GetKnobShared();
    const int64_t now = top.GetClock().NowMicroseconds();
    // The gap is cut to whole milliseconds and 2000 still counts as too soon, so the next click
    // passes from 2001 ms on. OnMainDisplay sets dspInsertFirst again when the insert page shows,
    // which lets the next click through at once.
    if (!shared.dspInsertFirst && (now - shared.dspInsertClickedUs) / 1000 <= kDspInsertGapMs)
        return;
    if (HUIReruraz* first = top.GetHuiPort(0))
        first->SendSwitchClick(Addr::kDspZone, Addr::kDspInsert);
    shared.dspInsertClickedUs = now;
    shared.dspInsertFirst = false;
}

// Modes 0 to 4 share view 4, matching the five sends that OnKnobSwitch cycles through there.
int32_t AssignModeToView(int32_t mode)
{
    if (mode >= 0 && mode <= 4)
        return 4;
    if (mode == 5 || mode == 6)
        return 5;
    if (mode == 23)
        return 1;
    if (mode == 24)
        return 7;
    return HuiKnobShared::kNoView;
}

void UpdateAssignView(CalderHuiTop& top)
{
    HUIReruraz* first = top.GetHuiPort(0);
    if (first == nullptr)
        return;
    // A mode without a view leaves the last assign view in place instead of clearing it.
    const int32_t view = AssignModeToView(first->assignMode);
    if (view != HuiKnobShared::kNoView)
        top.GetKnobShared().assignView = view;
}
