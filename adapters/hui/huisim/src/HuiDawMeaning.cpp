/*
 * Decodes the bridge's three-byte messages into small JSON objects. Switches and faders take two
 * messages, so Of stores the first half and reports on the second; a second half without a first
 * gives "{}". A finished fader move is also kept for TakeFaderMove, which must be called before
 * the next Of.
 */
#include "HuiDawMeaning.h"

namespace {

std::string Object(const std::string& kind, const std::string& fields)
{
    return "{\"kind\":\"" + kind + "\"" + (fields.empty() ? "" : "," + fields) + "}";
}

std::string Field(const char* key, int64_t value)
{
    return std::string("\"") + key + "\":" + std::to_string(value);
}

// A v-pot code: steps in the low six bits, bit 6 the positive direction.
int32_t Steps(uint8_t code)
{
    // 0x43 is 3 steps, 0x03 is -3.
    return (code & 0x40) != 0 ? code & 0x3F : -(code & 0x3F);
}

}  // namespace

bool HuiDawMeaning::TakeFaderMove(int32_t& strip, int32_t& position)
{
    if (!m_faderMoved)
        return false;
    m_faderMoved = false;
    strip = m_strip;
    position = m_movedPosition;
    return true;
}

std::string HuiDawMeaning::Of(const std::vector<uint8_t>& m)
{
    // Whatever comes next, even a message of the wrong size, discards a move not yet taken.
    m_faderMoved = false;
    if (m.size() != 3)
        return "{}";
    if (m[0] == 0x90 && m[1] == 0x00 && m[2] == 0x7F)
        return Object("ping reply", "");
    if (m[0] == 0xBE)
        return Object("panner", Field("controller", m[1]) + "," + Field("value", m[2]));
    if (m[0] != 0xB0)
        return "{}";
    const uint8_t controller = m[1];
    const uint8_t value = m[2];
    if (controller == 0x0F) {
        m_zonePending = true;
        m_zone = value;
        return "{}";
    }
    if (controller == 0x2F) {
        if (!m_zonePending)
            return "{}";
        // The select is used up, so each switch message needs a new one.
        m_zonePending = false;
        return Object("switch", Field("zone", m_zone) + "," + Field("port", value & 0x0F) + "," +
                                    Field("pressed", (value & 0x40) != 0 ? 1 : 0));
    }
    if (controller <= 0x07) {
        m_faderPending = true;
        m_strip = controller;
        m_high = value;
        return "{}";
    }
    if (controller >= 0x20 && controller <= 0x27) {
        if (!m_faderPending)
            return "{}";
        m_faderPending = false;
        m_faderMoved = true;
        // High byte 0x4B and low byte 0x20 give 75 * 4 + 1 = 301, the reverse of HuiDawFader.
        m_movedPosition = m_high * 4 + ((value >> 5) & 3);
        return Object("fader", Field("strip", m_strip) + "," + Field("position", m_movedPosition));
    }
    if (controller == 0x0D)
        return Object("jog", Field("steps", Steps(value)));
    if (controller == 0x4C)
        return Object("page step", Field("direction", (value & 0x40) != 0 ? 1 : -1));
    if (controller >= 0x40 && controller <= 0x4B)
        return Object("v-pot", Field("vpot", controller - 0x40) + "," + Field("steps", Steps(value)));
    return "{}";
}
