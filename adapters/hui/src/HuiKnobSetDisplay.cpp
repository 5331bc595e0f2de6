// Reading HUI port 0's main display in the inserts and channel-edit views:
// insert names, parameter pages, the page LEDs, and the plug-in window step.
#include "CalderHuiSystemProc.h"
#include "CalderHuiTop.h"
#include "HuiDisplayText.h"
#include "HuiKnobAddresses.h"
#include "HuiKnobSet.h"
#include "HuiStopwatch.h"

namespace Addr = HuiKnobAddress;

namespace {

// The 80 characters are read as two lines of 40, each with four fields of ten, so field 2 of the
// lower line starts at 40 + 20 = 60.
constexpr size_t kLine2 = 40;
constexpr size_t kField = 10;
constexpr int64_t kAlternateCloseMs = 60;
constexpr int32_t kChannelEditView = 6;

// The decimal number at the start of text, after blanks; 0 without digits.
int32_t LeadingNumber(const std::u16string& text)
{
    // Blank or empty text gives npos here, which fails the loop's bound and leaves the value at 0.
    size_t at = text.find_first_not_of(u' ');
    int64_t value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        value = value * 10 + (text[at] - u'0');
        // Stopping just past a million keeps the value at 10000009 or less, so a long run of
        // digits can't overflow the cast to int32_t.
        if (value > 1000000)
            break;
    }
    return int32_t(value);
}

}  // namespace

// For "Page 2/5" the slash is at 6, so " 2" gives page 2 and the characters from 7 on give 5
// pages. On false, page and pages keep the values the caller put in.
bool ParsePageCounter(const std::u16string& text, int32_t& page, int32_t& pages)
{
    if (!DisplayBegins(text, u"Page"))
        return false;
    const size_t slash = text.find(u'/');
    if (slash == std::u16string::npos)
        return false;
    // The text begins with "Page", so the slash is at 4 or later and the length can't wrap below
    // zero.
    page = LeadingNumber(text.substr(4, slash - 4));
    pages = LeadingNumber(DisplayField(text, slash + 1, 3));
    return true;
}

void HuiKnobSet::OnMainDisplay(const std::u16string& text)
{
    // The text is read before previousDisplayType is updated below, because InterpretDisplay
    // compares against the old value to notice a change of page.
    if (m_view == 0 || m_view == kChannelEditView)
        InterpretDisplay(text);
    else if (IsPlugInView(m_view))
        FollowPlugIn(text);
    HuiKnobShared& shared = m_top.GetKnobShared();
    const int32_t before = shared.previousDisplayType;
    const int32_t now = FirstDisplayPage();
    HUIReruraz* first = m_top.GetHuiPort(0);
    CalderHuiSystemProc* system = m_top.GetSystemControls();
    if (before != HUIReruraz::kPageNone && first != nullptr && system != nullptr) {
        // The same switch is clicked to open and to close the window, so its LED decides whether a
        // click is needed. Without that test an open window would be closed on the way in, or a
        // closed one opened on the way out.
        const bool lit = first->GetLed(Addr::kWindowZone, Addr::kWindowAlternate) != 0;
        if (before == HUIReruraz::kPageInsert && now == HUIReruraz::kPageParameter && system->IsAutoAlternateOpenOn() &&
            !lit) {
            first->SendSwitchClick(Addr::kWindowZone, Addr::kWindowAlternate);
        } else if (before == HUIReruraz::kPageParameter && now != HUIReruraz::kPageParameter &&
                   system->IsAutoAlternateCloseOn() && lit) {
            first->SendSwitchClick(Addr::kWindowZone, Addr::kWindowAlternate);
            HuiPauseMs(m_top.GetClock(), kAlternateCloseMs);
        }
    }
    shared.previousDisplayType = now;
    // Seeing the insert page lifts the 2 s limit in ClickDspInsert for the next click.
    if (now == HUIReruraz::kPageInsert)
        shared.dspInsertFirst = true;
}

void HuiKnobSet::InterpretDisplay(const std::u16string& text)
{
    const int32_t now = FirstDisplayPage();
    const int32_t before = m_top.GetKnobShared().previousDisplayType;
    // The mode follows a change of page, not each text, so further texts of the same page leave a
    // mode chosen in the meantime alone.
    if (m_view == 0 && now == HUIReruraz::kPageParameter && before != HUIReruraz::kPageParameter)
        SetPageMode(kPageParameters);
    else if (m_view == 0 && now == HUIReruraz::kPageInsert && before != HUIReruraz::kPageInsert)
        SetPageMode(kPageInsertEdit);
    else if (m_view == 0 && now == HUIReruraz::kPageInsertMarked && before != HUIReruraz::kPageInsertMarked)
        SetPageMode(kPageInsertAssign);

    if (now == HUIReruraz::kPageInsert || now == HUIReruraz::kPageInsertMarked) {
        // These offsets match SetPageMode, which puts the four insert knobs on cells 0 to 3 in
        // channel edit and on 3 to 6 in the insert modes.
        const int32_t base = m_view == kChannelEditView ? 0 : 3;
        for (size_t k = 0; k < 4; ++k) {
            const std::u16string raw = DisplayField(text, kLine2 + kField * k, 9);
            const std::u16string bare = StripSpaces(raw);
            HuiKnobCell& cell = m_cells[size_t(base) + k];
            cell.SetValueTexts(bare, bare, u"");
            cell.SetNames(bare, bare, raw);
        }
        UpdateInsertPageLeds(text);
        return;
    }
    if (now != HUIReruraz::kPageParameter) {
        // Forgetting the text makes the next insert or parameter page set its LEDs again, even if
        // it is the one seen last.
        m_top.GetKnobShared().rememberedText.clear();
        return;
    }
    if (m_view == 0 && m_pageMode == kPageParameters) {
        // A page counter takes the place of the upper names, so the upper cells are blanked rather
        // than labelled with pieces of it.
        const bool counter = DisplayBegins(text, u"Page");
        for (size_t k = 0; k < 4; ++k) {
            HuiKnobCell& upper = m_cells[k];
            if (counter) {
                upper.SetNames(u"", u"", u"");
            } else {
                const std::u16string name = DisplayField(text, kField * k, 4);
                upper.SetNames(name, name, DisplayField(text, kField * k, 9));
            }
            // Each lower field holds a four-character name and then a five-character value: for k
            // = 2 the name is at 60 to 63 and the value at 64 to 68.
            const std::u16string value = DisplayField(text, kLine2 + 4 + kField * k, 5);
            HuiKnobCell& bottom = m_cells[4 + k];
            bottom.SetValueTexts(StripSpaces(value), value, value);
            const std::u16string name = DisplayField(text, kLine2 + kField * k, 4);
            bottom.SetNames(name, name, name);
        }
    } else if (m_view == kChannelEditView) {
        // Channel edit has one cell per parameter, so the long name joins the upper and lower
        // fields that the parameter view spreads over two cells.
        for (size_t k = 0; k < 4; ++k) {
            HuiKnobCell& cell = m_cells[k];
            const std::u16string value = DisplayField(text, kLine2 + 4 + kField * k, 5);
            cell.SetValueTexts(StripSpaces(value), value, value);
            const std::u16string name = DisplayField(text, kLine2 + kField * k, 4);
            cell.SetNames(name, name,
                          LeftJustify(DisplayField(text, kField * k, 9)) + u" " +
                              RightJustify(DisplayField(text, kLine2 + kField * k, 9)));
        }
    }
    UpdateParameterPageLeds(text);
}

void HuiKnobSet::UpdateInsertPageLeds(const std::u16string& text)
{
    // The scroll knob sits right after the four insert knobs, on cell 4 in channel edit and on
    // cell 7 otherwise.
    HuiKnobCell& scroll = m_cells[m_view == kChannelEditView ? 4 : 7];
    const std::u16string bank = DisplayField(text, 0, 10);
    // In "Insert 1-4" the three characters from 7 on are "1-4", the short form for the cell.
    scroll.SetValueTexts(DisplayField(text, 7, 3), bank, bank);
    // The LEDs are written only when the bank differs from the remembered one.
    // UpdateParameterPageLeds uses the same string, so moving between the two kinds of page also
    // counts as a change.
    std::u16string& remembered = m_top.GetKnobShared().rememberedText;
    if (DisplayBegins(text, u"Insert 1-4") && remembered != u"Insert 1-4") {
        remembered = u"Insert 1-4";
        SetLed(m_pages[0], false);
        SetLed(m_pages[1], true);
    } else if (DisplayBegins(text, u"Insert 5") && remembered != u"Insert 5") {
        remembered = u"Insert 5";
        SetLed(m_pages[0], true);
        SetLed(m_pages[1], false);
    }
}

void HuiKnobSet::UpdateParameterPageLeds(const std::u16string& text)
{
    const std::u16string head = DisplayField(text, 0, 7);
    std::u16string& remembered = m_top.GetKnobShared().rememberedText;
    if (head == remembered)
        return;
    // The head is stored even when it is no page counter, so coming back to the same counter later
    // sets the LEDs again.
    remembered = head;
    int32_t page = 0;
    int32_t pages = 0;
    if (!ParsePageCounter(text, page, pages))
        return;
    if (m_view == kChannelEditView)
        m_cells[4].SetValueTexts(head.substr(4, 3), head, head);
    // Page 1 of 5 lights only the right LED, page 5 of 5 only the left, and a single page neither.
    SetLed(m_pages[0], page != 1);
    SetLed(m_pages[1], page != pages);
}
