/*
 * Receives the events that HUI parses, keeps what later queries need, and forwards them to the
 * attached top. AttachTop makes the object its own receiver, which closes the path from HUI::Parse
 * to the On... methods here. Along the way it remembers vpot rings and strip names, derives
 * assignMode from the ninth strip name and derives displayPage from the main display. State is
 * updated before forwarding, so the top sees the new values when it is called.
 */
#include "adapters/hui/HUIReruraz.h"

#include <cstring>
#include <initializer_list>

namespace {

struct AssignName {
    const char* name;  // compared with its terminating zero
    int32_t mode;
};

constexpr AssignName kAssignNames[] = {
    {"SndA", 0}, {"SndB", 1}, {"SndC", 2}, {"SndD", 3}, {"SndE", 4}, {"Pan ", 5}, {"PanR", 6},
};
constexpr int32_t kModeNone = 15;
constexpr int32_t kModeInputAssign = 23;
constexpr int32_t kModeOutputAssign = 24;
constexpr int32_t kAssignZone = 11;
constexpr uint8_t kNameStrip = 8;

bool Begins(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

HUIReruraz::HUIReruraz(int32_t portIndex) : HUI(portIndex) {}

void HUIReruraz::AttachTop(HuiTop* top)
{
    m_top = top;
    SetTop(top);
    SetReceiver(this);
}

void HUIReruraz::GetVpotRing(int32_t ring, uint8_t& centre, int32_t& mode, int32_t& position) const
{
    // An invalid ring leaves the three outputs untouched, so the caller must initialise them.
    if (ring < 0 || ring >= kRings)
        return;
    centre = m_rings[ring].centre;
    mode = m_rings[ring].mode;
    position = m_rings[ring].position;
}

const char* HUIReruraz::GetStripName(int32_t strip) const
{
    // An index out of range falls back to the name of strip 0, so the result is never null.
    return m_names[strip >= 0 && strip < kNames ? strip : 0];
}

void HUIReruraz::SetAssignMode(const char* name)
{
    // "ASGN" does not say which assignment is shown, so the LEDs of zone 11 decide, with port 0
    // winning over port 1. If neither is lit, assignMode keeps its value.
    if (std::strcmp(name, "ASGN") == 0) {
        if (GetLed(kAssignZone, 0) != 0)
            assignMode = kModeOutputAssign;
        else if (GetLed(kAssignZone, 1) != 0)
            assignMode = kModeInputAssign;
        return;
    }
    for (const AssignName& entry : kAssignNames) {
        // The match is exact, so "Pan " needs its trailing blank; any other name ends in
        // kModeNone.
        if (std::strcmp(name, entry.name) == 0) {
            assignMode = entry.mode;
            return;
        }
    }
    assignMode = kModeNone;
}

// The tests run from specific to general and the first match wins. Columns up to 70 are read by
// index, so text must be at least 71 characters long.
void HUIReruraz::RecognisePage(const char* text)
{
    if (Begins(text, "Reruraz") || Begins(text, "Transport")) {
        displayPage = kPageOther;
    } else if (Begins(text, "Insert") && text[10] == ' ') {
        int32_t marks = 0;
        // Three of the four columns showing '>' are enough for the marked page.
        for (int32_t at : {40, 50, 60, 70})
            marks += text[at] == '>' ? 1 : 0;
        displayPage = marks >= 3 ? kPageInsertMarked : kPageInsert;
    } else if (Begins(text, "Page") && text[7] == '/') {
        // A parameter page is first known by its "Page" heading with a slash in column 7.
        displayPage = kPageParameter;
    } else if (displayPage == kPageParameter && text[39] == ')') {
        // The assignment changes nothing, but this branch keeps a parameter page from falling
        // through to kPageOther when column 39 holds a closing bracket instead of a blank.
        displayPage = kPageParameter;
    } else if (text[9] == ' ' && text[19] == ' ' && text[29] == ' ' && text[39] == ' ') {
        displayPage = kPageParameter;
    } else {
        displayPage = kPageOther;
    }
}

void HUIReruraz::OnMeter(int32_t port, uint8_t strip, int32_t side, uint8_t bit5, uint8_t bit6, int32_t level)
{
    if (m_top != nullptr)
        m_top->OnMeter(port, strip, side, bit5, bit6, level);
}

void HUIReruraz::OnSwitchLed(int32_t port, uint8_t zone, uint8_t zonePort, uint8_t bit5, int32_t on)
{
    if (m_top != nullptr)
        m_top->OnSwitchLed(port, zone, zonePort, bit5, on);
}

void HUIReruraz::OnFader(int32_t port, uint8_t strip, int32_t position)
{
    if (m_top != nullptr)
        m_top->OnFader(port, strip, position);
}

void HUIReruraz::OnVpotRing(int32_t port, uint8_t ring, uint8_t centre, int32_t mode, int32_t position)
{
    if (ring < kRings)
        m_rings[ring] = {centre, mode, position};
    if (m_top != nullptr)
        m_top->OnVpotRing(port, ring, centre, mode, position);
}

void HUIReruraz::OnStripName(int32_t port, uint8_t strip, const char* name)
{
    if (strip == kNameStrip)
        SetAssignMode(name);
    // The copy takes a whole table row, so name must have at least that many readable bytes,
    // terminator included.
    if (strip < kNames)
        std::memcpy(m_names[strip], name, sizeof m_names[strip]);
    if (m_top != nullptr)
        m_top->OnStripName(port, strip, name);
}

void HUIReruraz::OnTimeCode(int32_t port, const char* text)
{
    if (m_top != nullptr)
        m_top->OnTimeCode(port, text);
}

void HUIReruraz::OnMainDisplay(int32_t port, const char* text)
{
    // Only the unit with port index 0 handles the main display; the text is passed on as port 0.
    if (GetPortIndex() != 0)
        return;
    RecognisePage(text);
    if (m_top != nullptr)
        m_top->OnMainDisplay(0, text);
    (void)port;
}

void HUIReruraz::OnPing(int32_t port)
{
    if (m_top != nullptr)
        m_top->OnPing(port);
}
