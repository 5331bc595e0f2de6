// The plug-in follower of the dynamics and EQ views: finding a known
// plug-in in the strip's insert list, opening it, and paging the HUI
// through its parameters, to the page of a touched or pressed knob.
#include <algorithm>

#include "CalderHuiStripProc.h"
#include "CalderHuiTop.h"
#include "HuiDisplayText.h"
#include "HuiKnobAddresses.h"
#include "HuiKnobSet.h"

namespace Addr = HuiKnobAddress;

namespace {

constexpr size_t kTrackAt = 14;
constexpr size_t kTrackLength = 17;
constexpr size_t kInsertsAt = 40;
constexpr size_t kInsertWidth = 9;
constexpr int64_t kSearchGapMs = 300;
constexpr int32_t kFallBackPings = 8;

}  // namespace

// The insert page drives recognition and an open plug-in drives paging. Both can happen on one
// text, since RecognisePlugIn may reach kPlugInOpen just before the state is tested.
void HuiKnobSet::FollowPlugIn(const std::u16string& text)
{
    const int32_t page = FirstDisplayPage();
    if (page == HUIReruraz::kPageInsert)
        RecognisePlugIn(text);
    if (page != HUIReruraz::kPageInsert && page != HUIReruraz::kPageParameter)
        return;
    if (m_plugInState != kPlugInOpen)
        return;
    FollowPages(text);
}

// Moves from waiting for the strip, to waiting for its first inserts, to searching, to open. The
// strip match uses up its text, but the first-inserts step goes straight on to search the text it
// was given.
void HuiKnobSet::RecognisePlugIn(const std::u16string& text)
{
    HuiKnobShared& shared = m_top.GetKnobShared();
    const int64_t now = m_top.GetClock().NowMicroseconds();
    if (!shared.recogniserStarted) {
        shared.recogniserStarted = true;
        shared.recogniserStartUs = now;
    }
    if (m_plugInState == kPlugInWaitStrip) {
        const CalderHuiStripProc* strip = m_top.GetStrip(m_stripIndex);
        const std::u16string name = AbbreviateToFour(DisplayField(text, kTrackAt, kTrackLength));
        // Only a full score counts, so a partly matching track name keeps the set waiting for the
        // selected strip to appear.
        if (strip == nullptr || strip->NameMatchScore(name) != 1.0f)
            return;
        m_plugInState = kPlugInWaitFirstInserts;
        shared.recogniserStartUs = now;
        return;
    }
    if (m_plugInState == kPlugInWaitFirstInserts) {
        // The display shows the later inserts, so it is stepped back and the search waits for the
        // text that follows.
        if (DisplayBegins(text, u"Insert 5")) {
            if (HUIReruraz* first = m_top.GetHuiPort(0))
                first->SendPageStep(-1);
            return;
        }
        m_plugInState = kPlugInSearch;
    }
    if (m_plugInState != kPlugInSearch || m_plugInMap == nullptr)
        return;
    for (size_t k = 0; k < 4; ++k) {
        // The four fields start at 40, 50, 60 and 70. Their nine characters are the map key as
        // they stand, and the first hit wins.
        const auto hit = m_plugInMap->find(DisplayField(text, kInsertsAt + 10 * k, kInsertWidth));
        if (hit == m_plugInMap->end())
            continue;
        m_plugIn = hit->second;
        if (m_plugIn->layout != nullptr)
            RunLayout(*m_plugIn->layout);
        m_protocolPage = 0;
        m_protocolPageCount = m_plugIn->protocolPageCount;
        UpdatePageLeds();
        // Allows a scan two finished pages per item, so 6 items give 12, after which FollowPages
        // ends it even if the walk goes on.
        m_scanBudget = 2 * m_plugIn->itemCount;
        // The field number picks the select switch: a hit in the third field (k = 2) clicks
        // kDspSelectA + 2.
        ClickOnFirst(Addr::kDspZone, uint8_t(Addr::kDspSelectA + k));
        m_plugInState = kPlugInOpen;
        return;
    }
    // Each miss restarts the clock, so what counts is the gap since the previous miss, not the
    // whole search time. Misses at 0, 200 and 400 ms keep searching, while one at 750 ms comes 350
    // ms after the last and gives up.
    if ((now - shared.recogniserStartUs) / 1000 <= kSearchGapMs) {
        shared.recogniserStartUs = now;
        return;
    }
    // No known plug-in on this strip: back to its inserts.
    m_plugInState = kPlugInNone;
    MoveToView(0);
    ShowView(kPageInsertEdit);
}

void HuiKnobSet::RunLayout(const PlugInLayout& layout)
{
    // Touches recorded so far belong to the old roles and their pages, so they are dropped before
    // the cells change.
    ForgetTouches();
    for (int32_t cell : layout.cleared) {
        if (cell >= 0 && cell < kCells)
            m_cells[size_t(cell)].Clear();
    }
    for (const PlugInCellRow& row : layout.cells) {
        if (row.cell >= 0 && row.cell < kCells)
            m_cells[size_t(row.cell)].MakePlugInParameter(row.page, row.vpot, row.port, row.secondLedPort, row.names);
    }
    // Partners are joined in a second pass, when every row has its role, because a row may name a
    // partner that comes later in the table. The range test also skips rows without a partner.
    for (const PlugInCellRow& row : layout.cells) {
        if (row.cell >= 0 && row.cell < kCells && row.partner >= 0 && row.partner < kCells)
            m_cells[size_t(row.cell)].SetPartner(&m_cells[size_t(row.partner)]);
    }
}

// Each new page counter marks an arrival, and arrivals drive the paging: a seek goes on towards
// its target, otherwise the walk reads the page's values and moves on.
void HuiKnobSet::FollowPages(const std::u16string& text)
{
    bool changed = false;
    int32_t shown = 0;
    int32_t pages = 0;
    if (ParsePageCounter(text, shown, pages)) {
        // The step sent has not shown yet.
        if (m_pageLeftMarker != -1 && shown == m_pageLeftMarker)
            return;
        m_pageLeftMarker = -1;
        m_currentHuiPage = shown;
        changed = true;
    }
    if (m_plugIn == nullptr)
        return;
    const auto begin = m_plugIn->items.begin();
    // The count is clamped to the array's size, so a wrong count in a descriptor can't run past
    // the items.
    const auto end = begin + std::clamp(m_plugIn->itemCount, 0, PlugInPageDescriptor::kMaxItems);
    if (m_seekMode == 1) {
        if (m_currentHuiPage == m_targetPage) {
            for (auto item = begin; item != end; ++item) {
                if (item->page == m_targetPage)
                    ReadItemValues(text, *item);
            }
            // A press made for another page waits until that page shows, because the same port
            // would act on a different parameter before then. It is cleared after one click.
            if (m_pendingPress != 0) {
                ClickOnFirst(Addr::kDspZone, m_pendingPort);
                m_countdown = kFallBackPings;
                m_pendingPress = 0;
            }
            return;
        }
        // One step per arrival. Without this test every refresh of the same page would send
        // another step and overshoot the target.
        if (changed)
            StepHuiPage();
        return;
    }
    // The descriptor is shared by every set showing the plug-in; its seen
    // flags are this walk's.
    auto item = std::find_if(begin, end, [this](const PlugInPageItem& i) { return i.page == m_currentHuiPage; });
    if (item == end) {
        if (changed)
            StepHuiPage();
        return;
    }
    PlugInPageItem& current = *item;
    // Flags left from an earlier visit would make the page look read already, so an arrival clears
    // them.
    if (changed) {
        for (PlugInParameterEntry& entry : current.entries)
            entry.seen = false;
    }
    // Entries without a cell are left out of both counts, as ReadItemValues never marks them and
    // the page would otherwise never be complete.
    const auto withCell = std::count_if(current.entries.begin(), current.entries.end(),
                                        [](const PlugInParameterEntry& e) { return e.cell != -1; });
    auto seen = std::count_if(current.entries.begin(), current.entries.end(),
                              [](const PlugInParameterEntry& e) { return e.cell != -1 && e.seen; });
    if (seen < withCell) {
        ReadItemValues(text, current);
        seen = std::count_if(current.entries.begin(), current.entries.end(),
                             [](const PlugInParameterEntry& e) { return e.cell != -1 && e.seen; });
    }
    if (m_scanning == 1) {
        // A scan leaves the page only when each entry with a cell has been read. If a name has not
        // shown yet, the scan waits for the next text.
        if (seen == withCell) {
            StepHuiPage();
            if (--m_scanBudget <= 0)
                m_scanning = 0;
        }
        return;
    }
    if (DisplayBegins(text, u"P") || DisplayField(text, 33, 1) == u"(" || DisplayField(text, 39, 1) == u")")
        return;
    StepHuiPage();
}

void HuiKnobSet::ReadItemValues(const std::u16string& text, PlugInPageItem& item)
{
    for (size_t k = 0; k < item.entries.size(); ++k) {
        PlugInParameterEntry& entry = item.entries[k];
        // Entry k belongs to field k, and its name must match the four characters shown there. A
        // text that does not fit the entry leaves the cell's value alone and the entry unseen.
        if (entry.cell < 0 || entry.cell >= kCells || entry.name != DisplayField(text, kInsertsAt + 10 * k, 4))
            continue;
        const std::u16string value = DisplayField(text, kInsertsAt + 4 + 10 * k, 5);
        m_cells[size_t(entry.cell)].SetValueTexts(value, value, value);
        entry.seen = true;
    }
}

// Outside a seek the walk turns round at both ends: with a last page of 4 it goes 1, 2, 3, 4, 3,
// 2, 1. In a seek the direction comes from the target, and 0 means no step is sent.
void HuiKnobSet::StepHuiPage()
{
    if (m_seekMode == 0) {
        const int32_t last = m_plugIn != nullptr ? m_plugIn->lastPage : -1;
        if (m_currentHuiPage >= last)
            m_direction = -1;
        else if (m_currentHuiPage <= 1)
            m_direction = 1;
        // With a single item there is no other page to walk to.
        if (m_plugIn != nullptr && m_plugIn->itemCount == 1)
            m_direction = 0;
    } else if (m_currentHuiPage == -1) {
        // A step is under way: its page counter, not yet read, drives the
        // seek; a step now would go by a page that is not shown.
        m_direction = 0;
    } else {
        m_direction = m_currentHuiPage < m_targetPage ? 1 : m_currentHuiPage > m_targetPage ? -1 : 0;
    }
    if (m_direction == 0)
        return;
    if (HUIReruraz* first = m_top.GetHuiPort(0))
        first->SendPageStep(m_direction);
    // Save the page before clearing it: FollowPages ignores counters that still show the marker's
    // page, and takes the first different one as the arrival.
    m_pageLeftMarker = m_currentHuiPage;
    m_currentHuiPage = -1;
}

// Counts down after a release or press, and after eight pings ends the seek and resumes the walk.
// A countdown of 0 means idle.
void HuiKnobSet::OnPing()
{
    if (!IsPlugInView(m_view) || m_countdown <= 0)
        return;
    if (--m_countdown > 0)
        return;
    m_seekMode = 0;
    m_direction = 1;
    StepHuiPage();
    m_countdown = 0;
}

// Sends the first step only; FollowPages sends the rest, one per arrival. From page 2 to 5 that
// makes three steps. Clearing the countdown keeps an earlier release from ending this seek.
void HuiKnobSet::SeekPage(int32_t page)
{
    m_seekMode = 1;
    m_targetPage = page;
    m_countdown = 0;
    StepHuiPage();
}

void HuiKnobSet::PressParameterSwitch(int32_t page, uint8_t port)
{
    // A switch-less parameter has nothing to press.
    if (port == HuiKnobCell::kNoPort)
        return;
    if (page != m_currentHuiPage) {
        // The press is noted before the seek starts, so it is in place when FollowPages sees the
        // page arrive.
        m_pendingPress = 1;
        m_pendingPort = port;
        SeekPage(page);
        return;
    }
    ClickOnFirst(Addr::kDspZone, port);
    SeekPage(page);
    // This has to follow SeekPage, which sets the countdown to 0.
    m_countdown = kFallBackPings;
}

void HuiKnobSet::OnCellTouch(int32_t page, int32_t touch, HuiKnobCell& cell)
{
    if (touch != 0) {
        if (std::find(m_touched.begin(), m_touched.end(), &cell) == m_touched.end())
            m_touched.push_back(&cell);
        // The cell touched first decides the page. A second one held at the same time is only
        // queued, so it can't pull the page away from the knob in use.
        if (m_touched.front() == &cell)
            SeekPage(page);
        return;
    }
    if (m_touched.empty())
        return;
    // Kept from before the removal, to tell whether the front of the queue has changed.
    HuiKnobCell* first = m_touched.front();
    if (first == &cell)
        m_countdown = kFallBackPings;
    m_touched.erase(std::remove(m_touched.begin(), m_touched.end(), &cell), m_touched.end());
    // If another cell is still held, its page is sought next, and SeekPage cancels the countdown
    // started above.
    if (!m_touched.empty() && m_touched.front() != first)
        SeekPage(m_touched.front()->GetHuiPage());
}

void HuiKnobSet::ForgetTouches()
{
    m_touched.clear();
}
