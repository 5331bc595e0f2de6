/*
 * Carries events both ways between a linked protocol cell and the HUI ports, with m_role deciding
 * which of them have an effect. Turns and presses come in through the handlers and leave as v-pot
 * codes or switch messages, or go to the knob set when a page or view is involved. Rings, LEDs and
 * names come from the HUI side and reach the library through Primitive, which yields null while no
 * cell is linked. Names and value texts are therefore also kept in members, so that they can be
 * pushed again after a link changes.
 */
#include "HuiKnobCell.h"

#include "CalderHuiTop.h"
#include "HuiKnobAddresses.h"
#include "HuiKnobSet.h"
#include "HuiKyControlKnobCell.h"
#include "HuiStopwatch.h"
#include "HuiValueTables.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyPrimitiveKinds.h"

namespace Addr = HuiKnobAddress;

namespace {

constexpr uint32_t kKnob = 0;
constexpr uint32_t kName = 3;
constexpr uint32_t kSecondLed = 7;
constexpr uint32_t kSwitchLed = 9;
constexpr uint32_t kKnobCommand = 4;
// Value texts live in the knob primitive from this text index on, while names go to the name
// primitive at index 0.
constexpr uint16_t kValueTextIndex = 32;
// V-pots 0 to 7 belong to the strip's own port; 8 to 12 are the DSP-edit knobs, reached on port 0.
constexpr uint8_t kStripVpots = 8;
constexpr int64_t kInsertAssignPauseMs = 250;

}  // namespace

HuiKnobCell::~HuiKnobCell()
{
    if (m_link != nullptr)
        m_link->Show(nullptr);
}

// Gives null both without a link and when the library returns a non-zero status, so callers have
// to test the result.
KyPrimitiveControl* HuiKnobCell::Primitive(uint32_t id) const
{
    KyPrimitiveControl* primitive = nullptr;
    if (m_link == nullptr || m_link->Control().GetPrimitive(id, primitive) != 0)
        return nullptr;
    return primitive;
}

int32_t HuiKnobCell::StripPortIndex() const
{
    // Strip 19 is on port 19 / 8 = 2, where its zone is 19 % 8 = 3. A cell without a set falls
    // back to port 0.
    return m_set != nullptr ? m_set->GetStripIndex() / 8 : 0;
}

void HuiKnobCell::OnTurn(uint32_t, KyPrimitiveControl* primitive, uint16_t index)
{
    // A parameter cell turns only while its own page is the current one, because the same v-pot
    // serves a different parameter on another page.
    const bool turns = m_role == kRoleStripVpot || m_role == kRoleEditKnobSwitch || m_role == kRoleEditKnob ||
                       (m_role == kRolePluginParameter && m_vpot != kNoVpot && m_set != nullptr &&
                        m_set->GetCurrentHuiPage() == m_huiPage);
    if (!turns || primitive == nullptr || m_set == nullptr)
        return;
    // A proposed index outside the 65 entries is no turn: the library
    // would answer with the last entry and a status, and send a code
    // nothing asked for.
    int32_t code = 0;
    if (index >= kHuiKnobCodes || primitive->GetValueAtInt32(index, code) != 0)
        return;
    // On strip 19, v-pot 3 goes out on port 2, but v-pot 9 goes out on port 0.
    HUIReruraz* port = m_set->GetTop().GetHuiPort(m_vpot < kStripVpots ? StripPortIndex() : 0);
    if (port != nullptr)
        port->SendVpot(m_vpot, uint8_t(code));
    if (m_role == kRoleStripVpot)
        m_set->GetTop().GetKnobShared().flip = true;
}

void HuiKnobCell::OnTouch(uint32_t, KyPrimitiveControl*, uint16_t value)
{
    if (m_role == kRolePluginParameter && m_set != nullptr)
        m_set->OnCellTouch(m_huiPage, value != 0 ? 1 : 0, *this);
}

void HuiKnobCell::OnPrimitive2(uint32_t memberIndex, KyPrimitiveControl* primitive, uint16_t value)
{
    if (m_role == kRoleViewSelector) {
        if (value == 1 && m_set != nullptr)
            m_set->SelectView(m_viewChoice, 1, value);
    } else if (m_role >= kRoleEditKnobSwitch && m_role <= kRoleEditSwitch) {
        // The range test covers roles 3, 4 and 5 by their numeric order, so renumbering the role
        // constants changes which cells react. Strip v-pots and plug-in parameters are left out
        // here and answer only to OnPrimitive8 itself.
        OnPrimitive8(memberIndex, primitive, value);
    }
}

void HuiKnobCell::OnPrimitive13(uint32_t memberIndex, KyPrimitiveControl* primitive, uint16_t value)
{
    if (m_role == kRoleViewSelector) {
        // Unlike OnPrimitive2, this passes every value on to the set, 0 included.
        if (m_set != nullptr)
            m_set->SelectView(m_viewChoice, 1, value);
    } else if (m_role >= kRoleEditKnobSwitch && m_role <= kRoleEditSwitch) {
        OnPrimitive8(memberIndex, primitive, value);
    }
}

void HuiKnobCell::OnPrimitive8(uint32_t, KyPrimitiveControl*, uint16_t value)
{
    if (m_set == nullptr)
        return;
    CalderHuiTop& top = m_set->GetTop();
    HUIReruraz* strip = top.GetHuiPort(StripPortIndex());
    HUIReruraz* first = top.GetHuiPort(0);
    const bool pressed = value != 0;
    switch (m_role) {
        case kRoleStripVpot:
            if (strip != nullptr)
                strip->SendSwitch(m_zone, m_port, pressed);
            return;
        case kRoleEditKnobSwitch:
            PressEditKnobSwitch(value == 1);
            return;
        case kRoleChannelInsert:
            if (strip != nullptr)
                strip->SendSwitch(m_zone, m_port, pressed);
            // The strip is selected on the press and on the release, and also when its port is
            // null.
            top.SelectStrip(m_set->GetStripIndex());
            return;
        case kRoleEditSwitch:
            if (first != nullptr)
                first->SendSwitch(m_zone, m_port, pressed);
            return;
        case kRolePluginParameter:
            if (value == 1)
                m_set->PressParameterSwitch(m_huiPage, m_port);
            return;
        default:
            return;
    }
}

// Port 0 is passed straight through. Any other port may add an insert assignment after the
// release: on strip 19 that is a click of zone 3, port 6 on HUI port 2, a 250 ms pause, then a
// click of DSP assign on port 0.
void HuiKnobCell::PressEditKnobSwitch(bool pressed)
{
    CalderHuiTop& top = m_set->GetTop();
    HUIReruraz* first = top.GetHuiPort(0);
    if (first == nullptr)
        return;
    if (m_port == 0) {
        first->SendSwitch(Addr::kDspZone, 0, pressed);
        return;
    }
    if (pressed) {
        // Decided at the press and held until the release, so a page or name that changes in
        // between does not alter the outcome. A long name that starts with '>' rules the
        // assignment out.
        m_insertAssignPending =
            first->displayPage == HUIReruraz::kPageInsertMarked && (m_names[2].empty() || m_names[2][0] != u'>');
        first->SendSwitch(Addr::kDspZone, m_port, true);
        return;
    }
    first->SendSwitch(Addr::kDspZone, m_port, false);
    if (!m_insertAssignPending)
        return;
    // Cleared before the clicks go out, so one press leads to at most one assignment.
    m_insertAssignPending = false;
    if (HUIReruraz* strip = top.GetHuiPort(StripPortIndex()))
        strip->SendSwitchClick(uint8_t(m_set->GetStripIndex() % 8), Addr::kStripInsert);
    HuiPauseMs(top.GetClock(), kInsertAssignPauseMs);
    first->SendSwitchClick(Addr::kDspZone, Addr::kDspAssign);
}

void HuiKnobCell::OnPrimitive6(uint32_t, KyPrimitiveControl*, uint16_t value)
{
    if (value != 1 || m_set == nullptr)
        return;
    // A parameter with a partner leaves the press to the set; without one, the press goes to the
    // switch port of its second LED.
    if (m_role == kRoleStripVpot || (m_role == kRolePluginParameter && m_partner != nullptr))
        m_set->OnKnobSwitch(*this);
    else if (m_role == kRolePluginParameter)
        m_set->PressParameterSwitch(m_huiPage, m_secondLedPort);
}

void HuiKnobCell::OnStripName(int32_t position, const std::u16string& text)
{
    if (m_role != kRoleStripVpot || m_set == nullptr)
        return;
    HUIReruraz* first = m_set->GetTop().GetHuiPort(0);
    // Without a first port the mode is 15, which counts as neither input nor output. In modes 23
    // and 24 the strip's text becomes the value and the stored assign texts become the name; in
    // other modes the assign text is the name and strip texts are ignored.
    const int32_t mode = first != nullptr ? first->assignMode : 15;
    const bool inputOrOutput = mode == 23 || mode == 24;
    if (position == 8) {
        const HuiKnobShared& shared = m_set->GetTop().GetKnobShared();
        if (!inputOrOutput)
            SetNames(text, text, text);
        else if (shared.hasAssignTexts)
            SetNames(shared.assignTexts[0], shared.assignTexts[1], shared.assignTexts[2]);
    } else if (position >= 0 && position < 8 && inputOrOutput) {
        SetValueTexts(text, text, text);
    }
}

void HuiKnobCell::OnRing(uint8_t vpot, uint8_t, int32_t mode, int32_t position)
{
    const bool rings = m_role == kRoleStripVpot || m_role == kRoleEditKnobSwitch || m_role == kRoleEditKnob ||
                       m_role == kRolePluginParameter;
    if (!rings || vpot != m_vpot)
        return;
    static constexpr int32_t kModeCodes[4] = {1, 5, 2, 4};
    int32_t code = 0;
    int32_t index = 0;
    if (position != 0 && mode >= 0 && mode <= 3) {
        code = kModeCodes[mode];
        // Multiplying before dividing keeps the fraction: mode 0 at position 6 gives 390 / 12 =
        // 32, and mode 3 at position 4 gives 260 / 8 = 32. Position 0 or an unknown mode leaves
        // code and index at 0.
        index = position * 65 / (mode == 3 ? 8 : 12);
    }
    if (auto* knob = dynamic_cast<KyPrimitiveKnob*>(Primitive(kKnob))) {
        knob->SetPositionRingMode(code);
        knob->SetPositionRingIndex(index);
    }
}

void HuiKnobCell::OnLed(uint8_t zone, uint8_t port, bool on)
{
    const bool lights = m_role == kRoleStripVpot || m_role == kRoleEditKnobSwitch || m_role == kRoleChannelInsert ||
                        m_role == kRoleEditSwitch || m_role == kRolePluginParameter;
    if (!lights || zone != m_zone)
        return;
    // An unused second port is kNoPort, 8, which lies outside the switch ports 0 to 7.
    if (port == m_port)
        SetSwitchLed(on);
    else if (port == m_secondLedPort)
        SetSecondLed(on);
}

void HuiKnobCell::RefreshRing()
{
    if (m_set == nullptr || m_vpot == kNoVpot)
        return;
    HUIReruraz* port = m_set->GetTop().GetHuiPort(m_vpot < kStripVpots ? StripPortIndex() : 0);
    if (port == nullptr)
        return;
    uint8_t centre = 0;
    int32_t mode = 0;
    int32_t position = 0;
    // Reads the ring the port holds and feeds it through OnRing, so m_role and m_vpot must be set
    // before this call.
    port->GetVpotRing(m_vpot, centre, mode, position);
    OnRing(m_vpot, centre, mode, position);
}

void HuiKnobCell::SetNames(const std::u16string& shortName, const std::u16string& mediumName,
                           const std::u16string& longName)
{
    if (m_names[0] == shortName && m_names[1] == mediumName && m_names[2] == longName)
        return;
    m_names[0] = shortName;
    m_names[1] = mediumName;
    m_names[2] = longName;
    PushNames();
    if (m_set != nullptr && (m_set->GetTop().isR7QVSurface || m_set->GetTop().isMosaicSurface)) {
        // These surfaces also get the name in the knob's value text slot, the one PushValueTexts
        // writes, so the later of the two writes is what stays.
        if (KyPrimitiveControl* knob = Primitive(kKnob))
            knob->ChangeTextStrings48Long(shortName, mediumName, longName, kValueTextIndex);
    }
}

void HuiKnobCell::PushNames()
{
    if (KyPrimitiveControl* name = Primitive(kName))
        name->ChangeTextStrings48Long(m_names[0], m_names[1], m_names[2], 0);
}

void HuiKnobCell::PushValueTexts()
{
    if (KyPrimitiveControl* knob = Primitive(kKnob))
        knob->ChangeTextStrings48Long(m_valueTexts[0], m_valueTexts[1], m_valueTexts[2], kValueTextIndex);
}

void HuiKnobCell::SetSwitchLed(bool on)
{
    if (KyPrimitiveControl* led = Primitive(kSwitchLed))
        led->SetCurrentIndex(on ? 1 : 0, 0);
}

void HuiKnobCell::SetSecondLed(bool on)
{
    if (KyPrimitiveControl* led = Primitive(kSecondLed))
        led->SetCurrentIndex(on ? 1 : 0, 0);
}

void HuiKnobCell::SendKnobCommand(uint32_t a, uint32_t b, bool flag)
{
    const uint32_t value = flag ? 1 : 0;
    // The value is passed as the address of a local, valid only during the call.
    if (KyPrimitiveControl* knob = Primitive(kKnob))
        knob->KyPrimitiveControlCommand(kKnobCommand, a, b, &value, nullptr, nullptr);
}

void HuiKnobCell::TogglePartner()
{
    if (m_partner == nullptr || m_link == nullptr)
        return;
    m_partnerActive = !m_partnerActive;
    m_partner->m_partnerActive = m_partnerActive;
    // Sent before Show, while this cell still has its link. The partner's names follow after it,
    // because they go out through the partner's own link.
    SetSecondLed(m_partnerActive);
    HuiKyControlKnobCell* link = m_link;
    link->Show(m_partner);
    m_partner->PushNames();
}
