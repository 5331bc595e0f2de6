// Runs arbitrary input deliveries (length-prefixed packets) through the
// splitter and the HUI decoder as the bridge does: the parts of a message
// are joined until it is complete, a three-byte channel-1 message is parsed
// as such and a SysEx message whole. Every message the splitter hands on
// lies inside the delivery (or is the one F7 that closes an open SysEx), the
// parts of all messages add up to no more than the delivery, and the
// decoder's texts stay inside their lengths.
#include <cstdint>
#include <cstring>
#include <vector>

#include "adapters/hui/HUIReruraz.h"
#include "adapters/hui/midi/MidiPacketSplitter.h"
#include "fuzz/FuzzCheck.h"

namespace {

class CheckingTop : public HuiTop {
public:
    void OnMeter(int32_t, uint8_t strip, int32_t side, uint8_t bit5, uint8_t bit6, int32_t level) override
    {
        Check(strip <= 7 && side <= 1 && bit5 <= 1 && bit6 <= 1 && level <= 15);
    }
    void OnSwitchLed(int32_t, uint8_t, uint8_t zonePort, uint8_t bit5, int32_t on) override
    {
        Check(zonePort <= 15 && bit5 <= 1 && on <= 1);
    }
    void OnFader(int32_t, uint8_t, int32_t position) override { Check(position >= 0 && position <= 511); }
    void OnVpotRing(int32_t, uint8_t ring, uint8_t centre, int32_t mode, int32_t position) override
    {
        Check(ring <= 12 && centre <= 1 && mode <= 3 && position <= 15);
    }
    void OnStripName(int32_t, uint8_t, const char* name) override { Check(std::strlen(name) <= 4); }
    void OnTimeCode(int32_t, const char* text) override { Check(std::strlen(text) == 16); }
    void OnMainDisplay(int32_t port, const char* text) override { Check(port == 0 && std::strlen(text) <= 80); }
    void OnPing(int32_t) override {}
    void SendMidi(int32_t, const uint8_t*, uint32_t) override {}
};

class Assembler : public MidiMessageSink {
public:
    Assembler(const uint8_t* data, size_t size, HUIReruraz& hui) : m_data(data), m_size(size), m_hui(hui) {}

    void Enqueue(int32_t port, const uint8_t* bytes, uint32_t length, bool complete) override
    {
        Check(port == 0 && length > 0);
        const bool inside = bytes >= m_data && bytes + length <= m_data + m_size;
        Check(inside || (length == 1 && bytes[0] == 0xF7));
        m_total += length;
        Check(m_total <= m_size);
        m_message.insert(m_message.end(), bytes, bytes + length);
        if (!complete)
            return;
        const std::vector<uint8_t> message(std::move(m_message));
        m_message.clear();
        if ((message[0] & 0x0F) == 0 && message.size() == 3)
            m_hui.Parse(message[0] & 0xF0, message[1], message[2], nullptr);
        else if (message[0] == 0xF0)
            m_hui.Parse(0xF0, uint32_t(message.size()), 0, message.data());
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    HUIReruraz& m_hui;
    std::vector<uint8_t> m_message;
    size_t m_total = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CheckingTop top;
    HUIReruraz hui(0);
    hui.AttachTop(&top);
    Assembler assembler(data, size, hui);
    SplitMidiPackets(data, uint32_t(size), 0, assembler);
    Check(std::strlen(hui.GetMainDisplay()) <= 80 && std::strlen(hui.GetTimeCode()) == 16);
    Check(hui.displayPage >= 0 && hui.displayPage <= 4);
    return 0;
}
