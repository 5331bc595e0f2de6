/*
 * Encodes fader, vpot, switch and page actions as three-byte control changes, all passed through
 * Send3, which drops them while no top is attached.
 */
#include "adapters/hui/HUI.h"

void HUI::Send3(uint8_t status, uint8_t data1, uint8_t data2)
{
    if (m_top == nullptr)
        return;
    const uint8_t bytes[3] = {status, data1, data2};
    m_top->SendMidi(m_portIndex, bytes, 3);
}

void HUI::SendFader(uint8_t strip, int32_t position)
{
    // Position 403 goes out as 100, then 0x60, the same split that ParseControlChange joins.
    Send3(0xB0, strip, uint8_t((position >> 2) & 0x7F));
    Send3(0xB0, uint8_t(0x20 + strip), uint8_t((position & 3) << 5));
}

void HUI::SendVpot(uint8_t vpot, uint8_t code)
{
    Send3(0xB0, uint8_t(0x40 | (vpot & 0x3F)), code & 0x7F);
}

void HUI::SendControlChange(uint8_t controller, uint8_t value)
{
    Send3(0xB0, controller & 0x7F, value & 0x7F);
}

void HUI::SendSwitch(uint8_t zone, uint8_t port, bool pressed)
{
    Send3(0xB0, 0x0F, zone & 0x7F);
    Send3(0xB0, 0x2F, uint8_t((pressed ? port + 0x40 : port) & 0x7F));
}

void HUI::SendSwitchClick(uint8_t zone, uint8_t portByte)
{
    // With a plain port of 2, 2 - 0x40 masked to seven bits is 0x42, the pressed form used by
    // SendSwitch; the second pair then sends 0x02, the release.
    Send3(0xB0, 0x0F, zone & 0x7F);
    Send3(0xB0, 0x2F, uint8_t((portByte - 0x40) & 0x7F));
    Send3(0xB0, 0x0F, zone & 0x7F);
    Send3(0xB0, 0x2F, portByte & 0x7F);
}

void HUI::SendPageStep(int32_t direction)
{
    Send3(0xB0, 0x4C, direction > 0 ? 0x52 : 0x12);
}
