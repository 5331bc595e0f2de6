// HuiKnobCell: one of a knob set's 24 bridge cells: what a protocol knob
// cell shows while linked to it, turning its turns into v-pot movements and
// its presses into HUI switches, and the HUI's rings and LEDs into its own.
#pragma once

#include <cstdint>
#include <string>

#include "HuiKyControl.h"

class HuiKnobSet;
class HuiKyControlKnobCell;
class KyPrimitiveControl;

class HuiKnobCell : public HuiKyControl {
public:
    static constexpr int32_t kRoleEmpty = 0;
    static constexpr int32_t kRoleStripVpot = 1;
    static constexpr int32_t kRoleViewSelector = 2;
    static constexpr int32_t kRoleEditKnobSwitch = 3;
    static constexpr int32_t kRoleChannelInsert = 4;
    static constexpr int32_t kRoleEditSwitch = 5;
    static constexpr int32_t kRoleEditKnob = 6;
    static constexpr int32_t kRolePluginParameter = 7;
    static constexpr uint8_t kNoVpot = 13;
    static constexpr uint8_t kNoZone = 29;
    static constexpr uint8_t kNoPort = 8;
    static constexpr int32_t kNoSavedRole = 8;

    HuiKnobCell() = default;
    // The protocol cell that shows it shows none after.
    ~HuiKnobCell() override;
    HuiKnobCell(const HuiKnobCell&) = delete;
    HuiKnobCell& operator=(const HuiKnobCell&) = delete;

    // The turn of the linked protocol cell, at the proposed index.
    virtual void OnTurn(uint32_t memberIndex, KyPrimitiveControl* primitive, uint16_t index);
    // The touch switch: a plug-in parameter cell seeks its page.
    virtual void OnTouch(uint32_t memberIndex, KyPrimitiveControl* primitive, uint16_t value);
    virtual void OnPrimitive2(uint32_t memberIndex, KyPrimitiveControl* primitive, uint16_t value);
    virtual void OnPrimitive8(uint32_t memberIndex, KyPrimitiveControl* primitive, uint16_t value);
    virtual void OnPrimitive6(uint32_t memberIndex, KyPrimitiveControl* primitive, uint16_t value);
    virtual void OnPrimitive13(uint32_t memberIndex, KyPrimitiveControl* primitive, uint16_t value);
    // A HUI ring and LED report.
    virtual void OnRing(uint8_t vpot, uint8_t centre, int32_t mode, int32_t position);
    virtual void OnLed(uint8_t zone, uint8_t port, bool on);
    // A strip-name update of the set's strip (0 to 7) or of the assign name (8).
    virtual void OnStripName(int32_t position, const std::u16string& text);

    // Role 1: the strip's v-pot v, its select zone v and v-pot select
    // switch; with value texts or without.
    void MakeStripVPot(uint8_t vpot, bool hasValueTexts);
    // Role 0: no knob, no switch, no names.
    void Clear();
    // Role 3: DSP-edit knob v (8 to 12) with the DSP-edit switch p.
    void MakeEditKnobSwitch(uint8_t vpot, uint8_t port);
    // Role 4: the strip's INSERT switch in zone z.
    void MakeChannelInsert(uint8_t zone);
    // Role 5: the DSP-edit switch p alone.
    void MakeEditSwitch(uint8_t port);
    // Role 6: DSP-edit knob v alone.
    void MakeEditKnob(uint8_t vpot);
    // Role 2: a press selects view.
    void MakeViewSelector(int32_t view, const std::u16string& shortName, const std::u16string& longName);
    // Role 7: a plug-in parameter on HUI page `page`; unchanged when the
    // cell already has that page, v-pot and switch port.
    void MakePlugInParameter(int32_t page, uint8_t vpot, uint8_t port, uint8_t secondLedPort,
                             const std::u16string (&names)[3]);
    // Role 1 with value texts, as the input and output layouts want it.
    void MakeStripVPotWithValues(uint8_t vpot);
    void SetNames(const std::u16string& shortName, const std::u16string& mediumName, const std::u16string& longName);
    // Only for a cell with value texts, and only when one differs.
    void SetValueTexts(const std::u16string& shortText, const std::u16string& mediumText,
                       const std::u16string& longText);
    // All three value texts empty, pushed when one was not.
    void EmptyValueTexts();

    void PushNames();
    void PushValueTexts();
    void SetSwitchLed(bool on);
    void SetSecondLed(bool on);
    void SendKnobCommand(uint32_t a, uint32_t b, bool flag);
    // Swaps the link to the partner and back.
    void TogglePartner();

    int32_t GetRole() const { return m_role; }
    uint8_t GetVpot() const { return m_vpot; }
    uint8_t GetZone() const { return m_zone; }
    uint8_t GetPort() const { return m_port; }
    uint8_t GetSecondLedPort() const { return m_secondLedPort; }
    bool HasValueTexts() const { return m_hasValueTexts; }
    const std::u16string& GetName(int32_t which) const { return m_names[which]; }
    const std::u16string& GetValueText(int32_t which) const { return m_valueTexts[which]; }
    int32_t GetViewChoice() const { return m_viewChoice; }
    int32_t GetSavedRole() const { return m_savedRole; }
    void SetSavedRole(int32_t role) { m_savedRole = role; }
    HuiKnobCell* GetPartner() const { return m_partner; }
    HuiKyControlKnobCell* GetLink() const { return m_link; }
    void SetLink(HuiKyControlKnobCell* link) { m_link = link; }
    void SetSet(HuiKnobSet* set) { m_set = set; }
    void SetPartner(HuiKnobCell* partner) { m_partner = partner; }
    bool IsPartnerActive() const { return m_partnerActive; }
    int32_t GetHuiPage() const { return m_huiPage; }
    void SetHuiPage(int32_t page) { m_huiPage = page; }
    void SetPartnerActive(bool active) { m_partnerActive = active; }

private:
    // A primitive of the linked protocol cell; null when unlinked.
    KyPrimitiveControl* Primitive(uint32_t id) const;
    void RefreshRing();
    // Knob command 4 when linked.
    void SendKnobMode(bool noValue);
    // The DSP-edit knob-with-switch press of switch port p.
    void PressEditKnobSwitch(bool pressed);
    // The HUI port object of the set's strip, of port index 0.
    int32_t StripPortIndex() const;

    int32_t m_role = kRoleEmpty;
    uint8_t m_vpot = kNoVpot;
    uint8_t m_zone = kNoZone;
    uint8_t m_port = kNoPort;
    HuiKyControlKnobCell* m_link = nullptr;
    HuiKnobSet* m_set = nullptr;
    bool m_hasValueTexts = false;
    std::u16string m_valueTexts[3];
    std::u16string m_names[3];
    int32_t m_huiPage = 0;
    HuiKnobCell* m_partner = nullptr;
    bool m_partnerActive = false;
    uint8_t m_secondLedPort = kNoPort;
    int32_t m_viewChoice = 0;
    int32_t m_savedRole = kNoSavedRole;
    bool m_insertAssignPending = false;
};
