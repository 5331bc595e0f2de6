/*
 * Decodes incoming HUI MIDI messages into receiver callbacks and keeps the latest LED states,
 * display text and time code. Parse dispatches on the status byte and hands control changes and
 * SysEx to their own parsers. Switch LEDs and fader positions arrive as two control changes, so
 * the first half is parked in m_pending and m_pendingIndex until the second completes it. With no
 * receiver attached the stored state is still updated and just the callbacks are skipped.
 */
#include "adapters/hui/HUI.h"

#include <cstring>

#include "HuiTimeCode.h"

namespace {

// F0 00 00 66 05 00, then the message kind.
constexpr uint32_t kKindOffset = 6;
constexpr uint32_t kBodyOffset = 7;
constexpr uint8_t kStripNames = 0x10;
constexpr uint8_t kTimeCode = 0x11;
constexpr uint8_t kMainDisplay = 0x12;
constexpr uint8_t kEnd = 0xF7;
constexpr int32_t kMaxNames = 9;
constexpr uint32_t kNameLength = 4;
constexpr uint32_t kZoneLength = 10;
// Eight zones, each an index byte plus ten characters, end here: 7 + 8 * 11 = 95.
constexpr uint32_t kDisplayStop = 95;
constexpr int32_t kDisplayZones = 8;

}  // namespace

HUI::HUI(int32_t portIndex) : m_portIndex(portIndex)
{
    // Both buffers have one byte beyond their length for the zero, so they read as C strings even
    // before the first message.
    std::memset(m_display, ' ', kDisplayLength);
    m_display[kDisplayLength] = 0;
    std::memset(m_timeCode, ' ', kTimeCodeLength);
    m_timeCode[kTimeCodeLength] = 0;
}

uint8_t HUI::GetLed(int32_t zone, int32_t zonePort) const
{
    if (zone < 0 || zone >= kZones || zonePort < 0 || zonePort >= kZonePorts)
        return 0;
    return m_leds[zone][zonePort];
}

void HUI::Parse(uint8_t status, uint32_t data1, uint8_t data2, const uint8_t* sysex)
{
    switch (status) {
        case 0x90:
            if (m_receiver != nullptr)
                m_receiver->OnPing(m_portIndex);
            return;
        case 0xA0:
            if (data1 > 7 || m_receiver == nullptr)
                return;
            // A data2 of 0x5C gives side 1, bit5 0, bit6 1 and level 12.
            m_receiver->OnMeter(m_portIndex, uint8_t(data1), (data2 >> 4) & 1, (data2 >> 5) & 1, (data2 >> 6) & 1,
                                data2 & 0x0F);
            return;
        case 0xB0:
            ParseControlChange(uint8_t(data1), data2);
            return;
        case 0xF0:
            // For SysEx, data1 carries the message length, not a data byte.
            if (sysex != nullptr)
                ParseSysEx(sysex, data1);
            return;
        default:
            return;
    }
}

void HUI::ParseControlChange(uint8_t controller, uint8_t value)
{
    if (controller == 0x0C) {
        m_pending = true;
        m_pendingIndex = value;
    } else if (controller == 0x2C) {
        // Without a parked first half, m_pendingIndex would be left over from an earlier pair, so
        // the message is dropped.
        if (!m_pending)
            return;
        m_pending = false;
        if (m_receiver != nullptr)
            m_receiver->OnSwitchLed(m_portIndex, uint8_t(m_pendingIndex), value & 0x0F, (value >> 5) & 1,
                                    (value >> 6) & 1);
        // The table changes after the callback, so GetLed called inside OnSwitchLed still returns
        // the previous state. Zones or ports outside the table are reported but not stored.
        if (m_pendingIndex < kZones && (value & 0x0F) < kZonePorts)
            m_leds[m_pendingIndex][value & 0x0F] = (value >> 6) & 1;
    } else if (controller <= 0x07) {
        m_pending = true;
        m_pendingIndex = controller;
        m_faderHigh = value;
    } else if (controller >= 0x20 && controller <= 0x27) {
        if (!m_pending)
            return;
        m_pending = false;
        // The strip comes from the first half. High 100 and low 0x60 give 100 * 4 + 3 = 403.
        if (m_receiver != nullptr)
            m_receiver->OnFader(m_portIndex, uint8_t(m_pendingIndex), m_faderHigh * 4 + ((value >> 5) & 3));
    } else if (controller >= 0x10 && controller <= 0x1C) {
        // Controller 0x12 with value 0x56 reports ring 2, centre 1, mode 1, position 6.
        if (m_receiver != nullptr)
            m_receiver->OnVpotRing(m_portIndex, controller & 0x0F, (value >> 6) & 1, (value >> 4) & 3, value & 0x0F);
    }
}

void HUI::ParseSysEx(const uint8_t* message, uint32_t length)
{
    // Besides guarding the kind byte, this keeps message[length - 1] valid in ParseMainDisplay.
    if (length <= kKindOffset)
        return;
    switch (message[kKindOffset]) {
        case kStripNames:
            ParseStripNames(message, length);
            return;
        case kTimeCode:
            if (DecodeHuiTimeCode(message, length, m_timeCode) && m_receiver != nullptr)
                m_receiver->OnTimeCode(m_portIndex, m_timeCode);
            return;
        case kMainDisplay:
            ParseMainDisplay(message, length);
            return;
        default:
            return;
    }
}

void HUI::ParseStripNames(const uint8_t* message, uint32_t length)
{
    // Entries are five bytes: strip number, then four characters. One name with its end byte makes
    // length 13: 7 + 4 < 13 passes, then 12 + 4 < 13 stops the loop.
    uint32_t at = kBodyOffset;
    // A name is reported only when its four characters lie inside the message.
    for (int32_t n = 0; n < kMaxNames && at + kNameLength < length && message[at] != kEnd; ++n) {
        char name[kNameLength + 1];
        std::memcpy(name, message + at + 1, kNameLength);
        name[kNameLength] = 0;
        if (m_receiver != nullptr)
            m_receiver->OnStripName(m_portIndex, message[at], name);
        at += kNameLength + 1;
    }
}

void HUI::ParseMainDisplay(const uint8_t* message, uint32_t length)
{
    // A zone cut short by the message's end keeps the characters it holds.
    const uint32_t end = message[length - 1] == kEnd ? length - 1 : length;
    uint32_t at = kBodyOffset;
    while (at < end && at < kDisplayStop && message[at] != kEnd) {
        const uint8_t zone = message[at];
        // Since at < end here, the subtraction cannot wrap. With end 25, a zone at 18 holds 6
        // characters and its last four places keep their earlier text.
        const uint32_t held = end - at - 1 < kZoneLength ? end - at - 1 : kZoneLength;
        if (zone < kDisplayZones)
            std::memcpy(m_display + zone * kZoneLength, message + at + 1, held);
        // A zone index of 8 or more is not stored, but its characters are still stepped over.
        at += kZoneLength + 1;
    }
    if (m_receiver != nullptr)
        m_receiver->OnMainDisplay(m_portIndex, m_display);
}
