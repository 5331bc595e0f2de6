#include "Panner.h"

#include "adapters/hui/HUIReceiver.h"

namespace {

constexpr uint8_t kStatus = 0xBE;  // control change, channel 15
constexpr uint8_t kPress = 0x00;
constexpr uint8_t kRelease = 0x01;
constexpr uint8_t kX = 0x02;
constexpr uint8_t kY = 0x03;
constexpr uint8_t kStepUp = 0x01;
constexpr uint8_t kStepDown = 0x7F;

}  // namespace

Panner::Panner(int32_t portIndex) : m_portIndex(portIndex) {}

void Panner::Send(uint8_t data1, uint8_t data2)
{
    if (m_sender == nullptr)
        return;
    const uint8_t bytes[3] = {kStatus, data1, data2};
    m_sender->SendMidi(int16_t(m_portIndex), bytes, 3);
}

void Panner::Input(int32_t, uint8_t, uint8_t status, uint8_t data1, uint8_t data2)
{
    if (status == 0xB0 && data1 == 0 && m_receiver != nullptr)
        m_receiver->OnPannerControl(data2, 1);
}

void Panner::SetPosition(uint8_t x, uint8_t y)
{
    if (x != m_lastX) {
        m_lastX = x;
        Send(kX, x);
    }
    if (y != m_lastY) {
        m_lastY = y;
        Send(kY, y);
    }
}

void Panner::SendSwitch(uint8_t key, bool pressed)
{
    Send(pressed ? kPress : kRelease, key);
}

void Panner::SendSwitch9(bool pressed)
{
    SendSwitch(9, pressed);
}

void Panner::SendSteps(uint8_t controller, int32_t steps)
{
    for (int32_t i = 0; i < steps; ++i)
        Send(controller, kStepUp);
    for (int32_t i = 0; i > steps; --i)
        Send(controller, kStepDown);
}
