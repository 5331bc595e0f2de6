#include <string>

#include "CalderHuiProc.h"
#include "CalderHuiSystemProc.h"
#include "CalderHuiTop.h"
#include "HuiEditController.h"
#include "HuiKnobSet.h"
#include "HuiRoutes.h"
#include "HuiTransport.h"
#include "platform/KyText.h"

int32_t g_sessionState = 0;

namespace {

std::u16string g_followedText;
int32_t g_followState = 0;

constexpr uint8_t kStripZones = 8;
constexpr uint8_t kAutoPort = 4;
constexpr uint8_t kEditZone = 13;
constexpr uint8_t kSelectZone = 28;
constexpr uint8_t kNameStrip = 8;
constexpr size_t kTrackNameAt = 14;
constexpr size_t kTrackNameLength = 17;

std::u16string Wide(const char* text)
{
    std::u16string wide;
    KyNarrowToWide(text, wide);
    return wide;
}

bool Begins(const char* text, const char* prefix)
{
    return std::string(text).rfind(prefix, 0) == 0;
}

}  // namespace

void CalderHuiTop::DispatchMidi(int32_t driverPort, const uint8_t* bytes, uint32_t length)
{
    const int32_t p = driverPort - m_basePort;
    if (p < 0 || p >= kPorts || length == 0 || m_huiPorts[p] == nullptr)
        return;
    if (length >= 3 && bytes[0] == 0x90 && bytes[1] == 0x00 && bytes[2] == 0x00) {
        if (p == 3) {
            m_portRole = kPortRoleHui;
            m_firstPortPingCount = 0;
        } else if (p == 0 && ++m_firstPortPingCount >= 2) {
            m_portRole = kPortRolePanner;
        }
    }
    if (m_portRole == kPortRolePanner && p == 3) {
        m_panner.Input(3, bytes[0] & 0x0F, bytes[0], length > 1 ? bytes[1] : 0, length > 2 ? bytes[2] : 0);
        return;
    }
    if ((bytes[0] & 0x0F) == 0 && length == 3)
        m_huiPorts[p]->Parse(bytes[0] & 0xF0, bytes[1], bytes[2], nullptr);
    else if (bytes[0] == 0xF0)
        m_huiPorts[p]->Parse(0xF0, length, 0, bytes);
}

void CalderHuiTop::OnMeter(int32_t port, uint8_t strip, int32_t side, uint8_t bit5, uint8_t bit6, int32_t level)
{
    if (m_routes != nullptr && strip < kStripZones)
        m_routes->StripMeter(port * 8 + strip, side, bit5, bit6, level);
}

void CalderHuiTop::GlobalLed(uint8_t zone, uint8_t zonePort, bool on)
{
    if (CalderHuiProc* globals = GetGlobalControls())
        globals->OnHuiLed(zone, zonePort, on);
    else if (m_routes != nullptr)
        m_routes->GlobalLed(zone, zonePort, on);
}

void CalderHuiTop::TransportLed(uint8_t zone, uint8_t zonePort, bool on)
{
    if (HuiTransport* transport = GetTransport())
        transport->OnHuiLed(zone, zonePort, on);
    else if (m_routes != nullptr)
        m_routes->TransportLed(zone, zonePort, on);
}

void CalderHuiTop::OnSwitchLed(int32_t port, uint8_t zone, uint8_t zonePort, uint8_t bit5, int32_t on)
{
    if (zone < kStripZones) {
        if (m_routes == nullptr)
            return;
        if (zonePort == kAutoPort)
            m_routes->StripAutoLed(port * 8 + zone, bit5, on);
        else
            m_routes->StripLed(port * 8 + zone, zone, zonePort, on != 0);
        return;
    }
    if (port != 0)
        return;
    if (zone == kEditZone) {
        if (HuiEditController* edit = GetEditController())
            edit->OnHuiLed(zone, zonePort, on != 0);
        else if (m_routes != nullptr)
            m_routes->EditLed(zone, zonePort, on != 0);
        GlobalLed(zone, zonePort, on != 0);
        return;
    }
    GlobalLed(zone, zonePort, on != 0);
    TransportLed(zone, zonePort, on != 0);
    if (zone == kSelectZone && (zonePort == 0 || (zonePort >= 2 && zonePort <= 5)) && g_selectedStrip >= 0 &&
        m_routes != nullptr)
        m_routes->StripLed(g_selectedStrip, zone, zonePort, on != 0);
}

void CalderHuiTop::OnFader(int32_t port, uint8_t strip, int32_t position)
{
    if (m_routes != nullptr && strip < kStripZones)
        m_routes->StripFader(port * 8 + strip, position);
}

void CalderHuiTop::OnVpotRing(int32_t port, uint8_t ring, uint8_t centre, int32_t mode, int32_t position)
{
    if (m_routes == nullptr)
        return;
    if (ring < kStripZones)
        m_routes->StripRing(port * 8 + ring, ring, centre, mode, position);
    else if (ring <= 12 && g_selectedStrip >= 0)
        m_routes->StripRing(g_selectedStrip, ring, centre, mode, position);
}

void CalderHuiTop::OnStripName(int32_t port, uint8_t strip, const char* name)
{
    if (m_routes == nullptr)
        return;
    if (strip < kStripZones) {
        m_routes->StripName(port * 8 + strip, strip, Wide(name));
    } else if (strip == kNameStrip) {
        ::UpdateAssignView(*this);
        for (int32_t s = 0; s < kStrips; ++s)
            m_routes->StripName(s, kNameStrip, Wide(name));
    }
}

void CalderHuiTop::OnTimeCode(int32_t, const char* text)
{
    if (HuiTransport* transport = GetTransport())
        transport->SetTimeCode(Wide(text));
    else if (m_routes != nullptr)
        m_routes->TransportTimeCode(Wide(text));
}

void CalderHuiTop::OnMainDisplay(int32_t port, const char* text)
{
    if (port != 0)
        return;
    if (CalderHuiSystemProc* system = GetSystemControls())
        system->SetDisplayText(Wide(text));
    else if (m_routes != nullptr)
        m_routes->SystemDisplayText(Wide(text));
    DetectSessionState(text);
    FollowSelectedTrack(text);
    if (g_selectedStrip >= 0 && m_routes != nullptr)
        m_routes->StripMainDisplay(g_selectedStrip, Wide(text));
}

void CalderHuiTop::OnPing(int32_t port)
{
    if (port != 0)
        return;
    if (g_selectedStrip >= 0 && m_routes != nullptr)
        m_routes->StripKnobSetPing(g_selectedStrip);
    if (HuiEditController* edit = GetEditController())
        edit->OnPing();
    else if (m_routes != nullptr)
        m_routes->EditPing();
}

void CalderHuiTop::OnPannerControl(int32_t value, int32_t state)
{
    if (CalderHuiProc* globals = GetGlobalControls())
        globals->OnPannerLed(value, state == 1);
    else if (m_routes != nullptr)
        m_routes->GlobalPannerLed(value, state == 1);
}

void CalderHuiTop::SelectStrip(int32_t index)
{
    if (index == g_selectedStrip || m_routes == nullptr || index < 0 || index >= kStrips)
        return;
    if (g_selectedStrip >= 0)
        m_routes->StripDeselect(g_selectedStrip);
    m_routes->StripSelect(index);
}

int32_t CalderHuiTop::GetSelectedStripView()
{
    if (g_selectedStrip < 0 || m_routes == nullptr)
        return kNoView;
    return m_routes->StripKnobView(g_selectedStrip);
}

void CalderHuiTop::SendSwitchClickToAllPorts(uint8_t zone, uint8_t port)
{
    for (int32_t p = 0; p < kPorts; ++p) {
        if (m_huiPorts[p] != nullptr && (p < 3 || m_portRole != kPortRolePanner))
            m_huiPorts[p]->SendSwitchClick(zone, port);
    }
}

void CalderHuiTop::ResetFollowedText()
{
    g_followedText.clear();
    g_followState = 0;
}

void CalderHuiTop::DetectSessionState(const char* text)
{
    if (m_huiPorts[0] == nullptr || m_huiPorts[0]->displayPage != HUIReruraz::kPageOther)
        return;
    if (Begins(text, "No Reruraz session is currently open.")) {
        g_sessionState = 1;
    } else if (Begins(text, "Session loading, please wait...")) {
        g_sessionState = 2;
    } else if ((g_sessionState == 1 || g_sessionState == 2) &&
               Begins(text, "Press a channel strip's INSERT switch   to assign an insert.")) {
        if (m_routes != nullptr) {
            for (int32_t s = 0; s < kStrips; ++s)
                m_routes->StripClearSelection(s);
        }
        g_sessionState = 3;
    }
}

void CalderHuiTop::FollowSelectedTrack(const char* text)
{
    if (m_huiPorts[0] == nullptr || m_huiPorts[0]->displayPage > HUIReruraz::kPageInsertMarked)
        return;
    const std::u16string wide = Wide(text);
    const std::u16string name = wide.size() > kTrackNameAt ? wide.substr(kTrackNameAt, kTrackNameLength) : u"";
    if (name != g_followedText)
        g_followState = 1;
    else if (g_followState == 1)
        g_followState = 2;
    g_followedText = name;
    if (g_followState != 2 || m_routes == nullptr)
        return;
    g_followState = 3;
    const std::u16string abbreviation = AbbreviateToFour(name);
    if (g_selectedStrip >= 0 && m_routes->StripNameMatchScore(g_selectedStrip, abbreviation) == 1.0)
        return;
    int32_t best = 0;
    double bestScore = m_routes->StripNameMatchScore(0, abbreviation);
    for (int32_t s = 1; s < kStrips; ++s) {
        const double score = m_routes->StripNameMatchScore(s, abbreviation);
        if (score > bestScore) {
            best = s;
            bestScore = score;
        }
    }
    if (bestScore > 0)
        m_routes->StripFocusFromDisplay(best);
}
