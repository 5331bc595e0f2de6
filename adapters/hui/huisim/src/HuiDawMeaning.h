// HuiDawMeaning: what a message from the bridge means to the application:
// a switch, a fader, a v-pot, the jog wheel, a page step or the panner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class HuiDawMeaning {
public:
    // The meaning of one message of this port as a JSON object, "{}" for a
    // message that only prepares the next (a zone select, a fader's high
    // byte) or that means nothing.
    std::string Of(const std::vector<uint8_t>& message);
    // The fader move that the last message completed, once: false when it
    // completed none or the move was taken already.
    bool TakeFaderMove(int32_t& strip, int32_t& position);

private:
    bool m_zonePending = false;
    int32_t m_zone = 0;
    bool m_faderPending = false;
    int32_t m_strip = 0;
    int32_t m_high = 0;
    bool m_faderMoved = false;
    int32_t m_movedPosition = 0;
};
