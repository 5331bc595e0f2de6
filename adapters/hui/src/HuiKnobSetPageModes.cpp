// The page modes of a knob set: which roles its 24 cells take.
#include "CalderHuiTop.h"
#include "HuiKnobAddresses.h"
#include "HuiKnobSet.h"
#include "client/KyPrimitiveControl.h"

namespace {

constexpr uint32_t kProtocolSecondLed = 7;

struct EditKnob {
    uint8_t vpot;
    uint8_t port;
};
// The DSP-edit knobs with their switches, then the scroll knob with Insert.
constexpr EditKnob kEditKnobs[5] = {{8, 2}, {9, 3}, {10, 4}, {11, 5}, {12, 0}};

struct Selector {
    const char16_t* shortName;
    const char16_t* longName;
};
// Cell n selects view n.
constexpr Selector kSelectors[8] = {{u"ISRT", u"INSERTS"}, {u"INPT", u"INPUT"}, {u"DYN", u"DYN"},   {u"EQ", u"EQ"},
                                    {u"AUX", u"AUX"},      {u"PAN", u"PAN"},    {u"GRP", u"GROUP"}, {u"MIX", u"MIX"}};

}  // namespace

// Resets what the modes have in common, then gives the cells their new roles. Asking for the
// current mode does nothing, so it can't be used to refresh the cells.
void HuiKnobSet::SetPageMode(int32_t mode)
{
    if (mode == m_pageMode)
        return;
    m_pageMode = mode;
    for (int32_t n = 0; n < kShownCells; ++n) {
        HuiKyControlKnobCell& shown = m_protocolCells[size_t(n)];
        // The previous mode may have left the controls on a later group of cells, so they return
        // to cells 0 to 7 before roles are handed out.
        shown.Show(&m_cells[size_t(n)]);
        KyPrimitiveControl* led = nullptr;
        if (shown.Control().GetPrimitive(kProtocolSecondLed, led) == 0 && led != nullptr)
            led->SetCurrentIndex(0, 0);
    }
    // Partners and values are dropped on all 24 cells, since a plug-in layout can have used the
    // hidden ones too.
    for (HuiKnobCell& cell : m_cells) {
        cell.SetPartner(nullptr);
        cell.SetPartnerActive(false);
        if (cell.GetLink() != nullptr)
            cell.SetSwitchLed(false);
        if (cell.HasValueTexts())
            cell.EmptyValueTexts();
    }
    switch (mode) {
        case kPageStripKnob:
            // Cell 7 is left out and keeps its role.
            for (int32_t n = 0; n < 7; ++n)
                m_cells[size_t(n)].Clear();
            SetLed(m_pages[0], false);
            SetLed(m_pages[1], false);
            break;
        case kPageInsertEdit:
        case kPageInsertAssign:
            for (int32_t n = 0; n < 3; ++n)
                m_cells[size_t(n)].Clear();
            // Cells 3 to 6 take the edit knobs and cell 7 the scroll knob, the places where
            // InterpretDisplay and UpdateInsertPageLeds write their texts.
            for (int32_t n = 0; n < 5; ++n)
                m_cells[size_t(3 + n)].MakeEditKnobSwitch(kEditKnobs[n].vpot, kEditKnobs[n].port);
            SetLed(m_pages[0], mode == kPageInsertAssign);
            SetLed(m_pages[1], mode == kPageInsertAssign);
            break;
        case kPageParameters:
            // Switch and knob of one parameter are split over two cells, one above the other: for
            // n = 1, cell 1 gets port 3 and cell 5 gets V-pot 9.
            for (int32_t n = 0; n < 4; ++n) {
                m_cells[size_t(n)].MakeEditSwitch(kEditKnobs[n].port);
                m_cells[size_t(4 + n)].MakeEditKnob(kEditKnobs[n].vpot);
            }
            break;
        case kPageChannelEdit:
            for (int32_t n = 0; n < 5; ++n)
                m_cells[size_t(n)].MakeEditKnobSwitch(kEditKnobs[n].vpot, kEditKnobs[n].port);
            m_cells[5].Clear();
            SetLed(m_pages[0], false);
            SetLed(m_pages[1], false);
            break;
        case kPageEqPlugIn:
        case kPageDynamicsPlugIn:
            // The cells keep their roles for now. RecognisePlugIn fills in the page count and
            // RunLayout the roles once a plug-in is found in the map chosen here.
            m_protocolPage = 0;
            m_protocolPageCount = 0;
            m_plugInMap = &m_top.GetKnobShared().catalogue.Map(mode == kPageEqPlugIn ? HuiPlugInCatalogue::kEq
                                                                                     : HuiPlugInCatalogue::kDynamics);
            break;
        case kPageViewSelector:
            ShowViewSelector();
            break;
        default:
            break;
    }
    SetLed(m_back, mode != kPageViewSelector);
}

void HuiKnobSet::ShowViewSelector()
{
    for (int32_t n = 0; n < kShownCells; ++n) {
        // Cells that already are selectors are not built again.
        if (m_cells[size_t(n)].GetRole() != HuiKnobCell::kRoleViewSelector)
            m_cells[size_t(n)].MakeViewSelector(n, kSelectors[n].shortName, kSelectors[n].longName);
    }
    SetLed(m_pages[0], false);
    SetLed(m_pages[1], false);
}
