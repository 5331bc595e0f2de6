// The port pairs as ALSA sequencer ports, against a second sequencer client
// that plays the application. Runs only where /dev/snd/seq opens.
#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "AlsaMidiBackend.h"
#include "PingFilter.h"
#include "adapters/hui/midi/VirtualMidi.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Opens the device and closes it at once. The two tests below ask for opposite answers, so a
// machine normally runs one and skips the other.
bool SequencerOpens()
{
    const int fd = open("/dev/snd/seq", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

struct Input {
    // Guards messages, which the callback fills while the test body polls it.
    std::mutex mutex;
    std::vector<Bytes> messages;
};

void Collect(int32_t, const uint8_t* bytes, uint32_t length, void* user)
{
    auto* input = static_cast<Input*>(user);
    std::lock_guard<std::mutex> hold(input->mutex);
    // Copies the bytes, so the record does not depend on the caller's buffer.
    input->messages.emplace_back(bytes, bytes + length);
}

TEST(AlsaMidiBackend, PortsCarryMessagesBothWays)
{
    if (!SequencerOpens())
        GTEST_SKIP() << "/dev/snd/seq does not open on this machine: no ALSA sequencer to test against";
    Input input;
    // Borrowed: VirtualMidi owns the backend, so this pointer is good only while midi lives. It
    // stays null when Open finds no sequencer.
    AlsaMidiBackend* backend = nullptr;
    VirtualMidi midi([&backend](int32_t) {
        auto made = AlsaMidiBackend::Open();
        backend = made.get();
        return std::unique_ptr<MidiPortBackend>(std::move(made));
    });
    MidiFilterTable filters{};
    // The table is indexed by absolute port number. With base 4, port 5 is the second of the
    // group, the one called port 6 when counted from one.
    filters[5] = &PingFilter;
    ASSERT_TRUE(midi.Init(&Collect, filters, &input, 4));
    ASSERT_NE(backend, nullptr);
    const int bridgePort = backend->SequencerPort(5);
    ASSERT_GE(bridgePort, 0);

    // The application: one port connected both ways to the bridge's port 6.
    snd_seq_t* app = nullptr;
    ASSERT_GE(snd_seq_open(&app, "default", SND_SEQ_OPEN_DUPLEX, 0), 0);
    const int appPort = snd_seq_create_simple_port(
        app, "daw",
        SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_READ | SND_SEQ_PORT_CAP_SUBS_WRITE,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    ASSERT_GE(appPort, 0);
    // Two subscriptions are needed: this one carries the ping to the bridge, the next one brings
    // the reply back.
    ASSERT_GE(snd_seq_connect_to(app, appPort, backend->ClientId(), bridgePort), 0);
    ASSERT_GE(snd_seq_connect_from(app, appPort, backend->ClientId(), bridgePort), 0);
    snd_seq_event_t ping;
    snd_seq_ev_clear(&ping);
    // Channel 0, note 0, velocity 0 is the message 90 00 00 that PingFilter answers.
    snd_seq_ev_set_noteon(&ping, 0, 0, 0);
    snd_seq_ev_set_source(&ping, appPort);
    // Addressed to the port's subscribers, and sent directly instead of through a queue.
    snd_seq_ev_set_subs(&ping);
    snd_seq_ev_set_direct(&ping);
    ASSERT_GE(snd_seq_event_output_direct(app, &ping), 0);

    // The reply comes back as a note on with velocity 127.
    snd_seq_event_t* reply = nullptr;
    // The client was opened in blocking mode, so this waits until the reply is there.
    ASSERT_GE(snd_seq_event_input(app, &reply), 0);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->type, SND_SEQ_EVENT_NOTEON);
    EXPECT_EQ(reply->data.note.velocity, 127);
    // The reply may come back before the callback has run, so the message is polled for, up to 500
    // times 4 ms, or about 2 seconds.
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard<std::mutex> hold(input.mutex);
            if (!input.messages.empty())
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    {
        std::lock_guard<std::mutex> hold(input.mutex);
        // The filter's answer does not swallow the ping: it still reaches the callback, once and
        // unchanged.
        EXPECT_EQ(input.messages, (std::vector<Bytes>{{0x90, 0x00, 0x00}}));
    }
    snd_seq_close(app);
}

TEST(AlsaMidiBackend, NoSequencerNoDevice)
{
    if (SequencerOpens())
        GTEST_SKIP() << "/dev/snd/seq opens on this machine";
    EXPECT_EQ(AlsaMidiBackend::Open(), nullptr);
}

}  // namespace
