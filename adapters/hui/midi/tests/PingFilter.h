// PingFilter: an input filter that answers 90 00 00 with 90 00 7F, as the
// bridge's does.
#pragma once

#include <cstdint>

inline bool PingFilter(int32_t, const uint8_t* bytes, uint32_t length, uint8_t* reply, uint32_t& replyLength)
{
    if (length != 3 || bytes[0] != 0x90 || bytes[1] != 0 || bytes[2] != 0 || replyLength < 3)
        return false;
    reply[0] = 0x90;
    reply[1] = 0x00;
    reply[2] = 0x7F;
    replyLength = 3;
    return true;
}
