// Panner: the surround panner's control-change dialect on the fourth HUI
// port: positions, keys and steps out, key values in.
#pragma once

#include <cstdint>

class HuiTop;

// Where the panner reports what it receives.
class PannerReceiver {
public:
    virtual void OnPannerControl(int32_t value, int32_t state) = 0;
    virtual ~PannerReceiver() = default;
};

class Panner {
public:
    explicit Panner(int32_t portIndex);
    virtual ~Panner() = default;
    Panner(const Panner&) = delete;
    Panner& operator=(const Panner&) = delete;

    void SetReceiver(PannerReceiver* receiver) { m_receiver = receiver; }
    // Where the messages go out (the bridge); nothing is sent before.
    void SetSender(HuiTop* sender) { m_sender = sender; }

    // One received message; port index and channel are not examined.
    void Input(int32_t portIndex, uint8_t channel, uint8_t status, uint8_t data1, uint8_t data2);
    // Sends each axis only when it differs from the last sent.
    void SetPosition(uint8_t x, uint8_t y);
    void SendSwitch(uint8_t key, bool pressed);
    void SendSwitch9(bool pressed);
    // A signed number of single steps of one controller.
    void SendSteps(uint8_t controller, int32_t steps);

private:
    void Send(uint8_t data1, uint8_t data2);

    int32_t m_portIndex;
    PannerReceiver* m_receiver = nullptr;
    HuiTop* m_sender = nullptr;
    uint8_t m_lastX = 0xFF;
    uint8_t m_lastY = 0xFF;
};
