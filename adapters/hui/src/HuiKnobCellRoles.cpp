// The role setters of a bridge knob cell. Each compares first: a cell that
// already has the role with the same parameters sends nothing to the
// library.
#include "CalderHuiTop.h"
#include "HuiKnobAddresses.h"
#include "HuiKnobCell.h"
#include "HuiKnobSet.h"

namespace Addr = HuiKnobAddress;

void HuiKnobCell::SendKnobMode(bool noValue)
{
    // True goes out as 1 for a cell without a value, such as a strip v-pot without value texts;
    // false goes out as 0.
    if (m_link != nullptr)
        SendKnobCommand(0, 0, noValue);
}

void HuiKnobCell::Clear()
{
    if (m_role == kRoleEmpty)
        return;
    // Only the role is reset. The old v-pot, zone and port stay behind, but the handlers test the
    // role first, so an empty cell neither sends nor shows anything through them.
    m_role = kRoleEmpty;
    SetNames(u"", u"", u"");
    SendKnobMode(true);
    SetSwitchLed(false);
}

void HuiKnobCell::MakeStripVPot(uint8_t vpot, bool hasValueTexts)
{
    if (m_role == kRoleStripVpot && m_hasValueTexts == hasValueTexts)
        return;
    m_role = kRoleStripVpot;
    // Has to run before m_hasValueTexts is overwritten below, since it looks for the change from
    // value texts to none. On this surface the old texts are blanked, and pushed only if one of
    // them was not empty already.
    if (m_set != nullptr && m_set->GetTop().isZoziviSurface && !hasValueTexts && m_hasValueTexts) {
        const bool any = !m_valueTexts[0].empty() || !m_valueTexts[1].empty() || !m_valueTexts[2].empty();
        for (std::u16string& text : m_valueTexts)
            text.clear();
        if (any)
            PushValueTexts();
    }
    m_vpot = vpot;
    m_zone = vpot;
    m_port = Addr::kVpotSelect;
    m_secondLedPort = kNoPort;
    m_hasValueTexts = hasValueTexts;
    SendKnobMode(!hasValueTexts);
    RefreshRing();
}

// Ends in the same state as MakeStripVPot with hasValueTexts true, so a change to one belongs in
// the other as well.
void HuiKnobCell::MakeStripVPotWithValues(uint8_t vpot)
{
    if (m_role == kRoleStripVpot && m_hasValueTexts)
        return;
    m_role = kRoleStripVpot;
    m_vpot = vpot;
    m_zone = vpot;
    m_port = Addr::kVpotSelect;
    m_secondLedPort = kNoPort;
    m_hasValueTexts = true;
    SendKnobMode(false);
    RefreshRing();
}

void HuiKnobCell::MakeEditKnobSwitch(uint8_t vpot, uint8_t port)
{
    if (m_role == kRoleEditKnobSwitch && m_vpot == vpot && m_port == port)
        return;
    m_role = kRoleEditKnobSwitch;
    m_vpot = vpot;
    m_zone = Addr::kDspZone;
    m_port = port;
    m_secondLedPort = kNoPort;
    m_hasValueTexts = true;
    // Only v-pot 12 has a fixed name. Knobs 8 to 11 start blank, which also removes the name of
    // the previous role.
    if (vpot == Addr::kScrollVpot)
        SetNames(u"SCRL", u"Scroll", u"Scroll");
    else
        SetNames(u"", u"", u"");
    SendKnobMode(false);
    // Comes last because OnRing drops the report unless the new role and v-pot are already in
    // place.
    RefreshRing();
}

void HuiKnobCell::MakeChannelInsert(uint8_t zone)
{
    if (m_role == kRoleChannelInsert && m_zone == zone)
        return;
    m_role = kRoleChannelInsert;
    m_vpot = kNoVpot;
    m_zone = zone;
    m_port = Addr::kStripInsert;
    m_secondLedPort = kNoPort;
    // From here on SetValueTexts ignores this cell, so a late value cannot appear beside the fixed
    // label.
    m_hasValueTexts = false;
    SetNames(u"ISRT", u"CHANNEL\nINSERT", u"CHANNEL INSERT");
    SendKnobMode(true);
}

void HuiKnobCell::MakeEditSwitch(uint8_t port)
{
    if (m_role == kRoleEditSwitch && m_port == port)
        return;
    m_port = port;
    m_role = kRoleEditSwitch;
    m_zone = Addr::kDspZone;
    m_secondLedPort = kNoPort;
    SetNames(u"", u"", u"");
    SendKnobMode(true);
}

void HuiKnobCell::MakeEditKnob(uint8_t vpot)
{
    if (m_role == kRoleEditKnob && m_vpot == vpot)
        return;
    // Zone and port keep the values of the earlier role. That has no effect, because OnLed and
    // OnPrimitive8 do nothing for an edit knob.
    m_vpot = vpot;
    m_role = kRoleEditKnob;
    m_hasValueTexts = true;
    SetNames(u"", u"", u"");
    SendKnobMode(false);
    RefreshRing();
}

void HuiKnobCell::MakeViewSelector(int32_t view, const std::u16string& shortName, const std::u16string& longName)
{
    if (m_role == kRoleViewSelector)
        return;
    m_role = kRoleViewSelector;
    m_viewChoice = view;
    SetNames(shortName, longName, longName);
    SendKnobMode(true);
}

void HuiKnobCell::MakePlugInParameter(int32_t page, uint8_t vpot, uint8_t port, uint8_t secondLedPort,
                                      const std::u16string (&names)[3])
{
    if (m_role == kRolePluginParameter && m_huiPage == page && m_vpot == vpot && m_port == port)
        return;
    m_role = kRolePluginParameter;
    m_huiPage = page;
    m_hasValueTexts = true;
    m_vpot = vpot;
    m_zone = Addr::kDspZone;
    m_port = port;
    m_secondLedPort = secondLedPort;
    SetNames(names[0], names[1], names[2]);
    // A parameter may have a switch and no knob: v-pot 13, kNoVpot, sends 1 for no value, while
    // v-pot 9 sends 0.
    SendKnobMode(vpot == kNoVpot);
}

void HuiKnobCell::SetValueTexts(const std::u16string& shortText, const std::u16string& mediumText,
                                const std::u16string& longText)
{
    if (!m_hasValueTexts ||
        (m_valueTexts[0] == shortText && m_valueTexts[1] == mediumText && m_valueTexts[2] == longText))
        return;
    m_valueTexts[0] = shortText;
    m_valueTexts[1] = mediumText;
    m_valueTexts[2] = longText;
    PushValueTexts();
}

// Works whether or not the cell has value texts, unlike SetValueTexts, so it can also remove texts
// left over from an earlier role.
void HuiKnobCell::EmptyValueTexts()
{
    if (m_valueTexts[0].empty() && m_valueTexts[1].empty() && m_valueTexts[2].empty())
        return;
    for (std::u16string& text : m_valueTexts)
        text.clear();
    PushValueTexts();
}
