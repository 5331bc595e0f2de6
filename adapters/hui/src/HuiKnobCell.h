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

    HuiKnobCell() = default;
    // The protocol cell that shows it shows none after.
    ~HuiKnobCell() override;
    HuiKnobCell(const HuiKnobCell&) = delete;
    HuiKnobCell& operator=(const HuiKnobCell&) = delete;

    // The turn of the linked protocol cell, at the proposed index.
    virtual void OnTurn(uint32_t memberIndex, KyPrimitiveControl* primitive, uint16_t index);
    // The touch switch: the page following of plug-in pages, not built yet.
    virtual void OnTouch(uint32_t memberIndex, KyPrimitiveControl* primitive, uint16_t value);
    virtual void OnPrimitive2(uint32_t memberIndex, KyPrimitiveControl* primitive, uint16_t value);
    virtual void OnPrimitive8(uint32_t memberIndex, KyPrimitiveControl* primitive, uint16_t value);
    virtual void OnPrimitive6(uint32_t memberIndex, KyPrimitiveControl* primitive, uint16_t value);
    virtual void OnPrimitive13(uint32_t memberIndex, KyPrimitiveControl* primitive, uint16_t value);
    // A HUI ring and LED report.
    virtual void OnRing(uint8_t vpot, uint8_t centre, int32_t mode, int32_t position);
    virtual void OnLed(uint8_t zone, uint8_t port, bool on);

    // Role 1: the strip's v-pot v, its select zone v and v-pot select
    // switch; with value texts or without.
    void MakeStripVPot(uint8_t vpot, bool hasValueTexts);
    void SetNames(const std::u16string& shortName, const std::u16string& mediumName, const std::u16string& longName);

    void PushNames();
    void PushValueTexts();
    void SetSwitchLed(bool on);
    void SetSecondLed(bool on);
    void SendKnobCommand(uint32_t a, uint32_t b, bool flag);
    // Swaps the link to the partner and back.
    void TogglePartner();

    int32_t GetRole() const { return m_role; }
    uint8_t GetVpot() const { return m_vpot; }
    HuiKyControlKnobCell* GetLink() const { return m_link; }
    void SetLink(HuiKyControlKnobCell* link) { m_link = link; }
    void SetSet(HuiKnobSet* set) { m_set = set; }
    void SetPartner(HuiKnobCell* partner) { m_partner = partner; }
    bool IsPartnerActive() const { return m_partnerActive; }
    int32_t GetHuiPage() const { return m_huiPage; }
    void SetHuiPage(int32_t page) { m_huiPage = page; }

private:
    // A primitive of the linked protocol cell; null when unlinked.
    KyPrimitiveControl* Primitive(uint32_t id) const;
    void RefreshRing();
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
};
