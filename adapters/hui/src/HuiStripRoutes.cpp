#include "HuiStripRoutes.h"

#include "CalderHuiStripProc.h"
#include "CalderHuiTop.h"

CalderHuiStripProc* HuiStripRoutes::Strip(int32_t strip) const
{
    return m_top.GetStrip(strip);
}

void HuiStripRoutes::StripMeter(int32_t strip, int32_t side, uint8_t bit5, uint8_t bit6, int32_t level)
{
    if (CalderHuiStripProc* s = Strip(strip))
        s->OnHuiMeter(side, bit5, bit6, level);
}

void HuiStripRoutes::StripAutoLed(int32_t strip, uint8_t bit5, int32_t on)
{
    if (CalderHuiStripProc* s = Strip(strip))
        s->OnHuiAutoLed(bit5, on);
}

void HuiStripRoutes::StripLed(int32_t strip, uint8_t zone, uint8_t zonePort, bool on)
{
    if (CalderHuiStripProc* s = Strip(strip))
        s->OnHuiLed(zone, zonePort, on);
}

void HuiStripRoutes::StripFader(int32_t strip, int32_t position)
{
    if (CalderHuiStripProc* s = Strip(strip))
        s->OnHuiFader(position);
}

void HuiStripRoutes::StripRing(int32_t strip, uint8_t ring, uint8_t centre, int32_t mode, int32_t position)
{
    if (CalderHuiStripProc* s = Strip(strip))
        s->OnHuiRing(ring, centre, mode, position);
}

void HuiStripRoutes::StripName(int32_t strip, uint8_t nameStrip, const std::u16string& name)
{
    if (CalderHuiStripProc* s = Strip(strip))
        s->OnHuiStripName(nameStrip, name);
}

void HuiStripRoutes::StripSelect(int32_t strip)
{
    if (CalderHuiStripProc* s = Strip(strip))
        s->Select();
}

void HuiStripRoutes::StripDeselect(int32_t strip)
{
    if (CalderHuiStripProc* s = Strip(strip))
        s->Deselect();
}

void HuiStripRoutes::StripClearSelection(int32_t strip)
{
    if (CalderHuiStripProc* s = Strip(strip))
        s->ClearSelection();
}

double HuiStripRoutes::StripNameMatchScore(int32_t strip, const std::u16string& abbreviation)
{
    const CalderHuiStripProc* s = Strip(strip);
    return s != nullptr ? double(s->NameMatchScore(abbreviation)) : 0.0;
}

void HuiStripRoutes::StripFocusFromDisplay(int32_t strip)
{
    if (CalderHuiStripProc* s = Strip(strip))
        s->FocusFromDisplay();
}

int32_t HuiStripRoutes::StripKnobView(int32_t strip)
{
    CalderHuiStripProc* s = Strip(strip);
    return s != nullptr ? s->GetKnobSet().GetView() : CalderHuiTop::kNoView;
}

void HuiStripRoutes::StripMainDisplay(int32_t strip, const std::u16string& text)
{
    if (CalderHuiStripProc* s = Strip(strip))
        s->GetKnobSet().OnMainDisplay(text);
}

void HuiStripRoutes::StripKnobSetPing(int32_t strip)
{
    if (CalderHuiStripProc* s = Strip(strip))
        s->GetKnobSet().OnPing();
}
