// The port pairs as JACK MIDI ports, against a JACK server of the test's own
// (the dummy driver) and a JACK client that plays the application.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "JackMidiBackend.h"
#include "PingFilter.h"
#include "adapters/hui/midi/VirtualMidi.h"

// Passed to posix_spawn, so that jackd inherits the variables set just before.
extern char** environ;

namespace {

using Bytes = std::vector<uint8_t>;

// A JACK server with the dummy driver, stopped at the end.
class JackServer {
public:
    explicit JackServer(const std::string& name)
    {
        const char* jackd = "/usr/bin/jackd";
        // Without an executable jackd m_pid stays 0, Started is false and the test is skipped.
        if (access(jackd, X_OK) != 0)
            return;
        // Set in the test's own process, so that JACK clients opened here later go to this server;
        // jackd gets the same name through -n.
        setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
        setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        // 64 frames at 48000 a second make a cycle of about 1.3 ms.
        std::vector<std::string> args = {"jackd", "--no-realtime", "-n", name, "-d", "dummy",
                                         "-r",    "48000",         "-p", "64"};
        // These pointers lead into the strings of args, which must stay unchanged until the spawn.
        // The list has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // posix_spawn returns an error number, and the pid is not to be relied on after a failure,
        // so it is set back to 0.
        if (posix_spawn(&m_pid, jackd, &actions, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~JackServer()
    {
        // A pid of 0 must not reach kill, which would then signal the test's whole process group.
        // The wait reaps the child.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // Tells only that the process was spawned. The server may not accept clients yet, which is why
    // Application retries.
    bool Started() const { return m_pid > 0; }

private:
    pid_t m_pid = 0;
};

// The application's side: one MIDI output and one input port.
class Application {
public:
    Application()
    {
        // Up to 500 tries 10 ms apart give the server about 5 seconds to come up.
        // JackNoStartServer keeps the library from starting a server by itself.
        for (int i = 0; i < 500 && m_client == nullptr; ++i) {
            m_client = jack_client_open("daw", JackNoStartServer, nullptr);
            if (m_client == nullptr)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (m_client == nullptr)
            return;
        m_out = jack_port_register(m_client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        m_in = jack_port_register(m_client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        // Ports and callback are set before activation, because Process may run as soon as the
        // client is active and uses both ports.
        jack_set_process_callback(m_client, &Process, this);
        jack_activate(m_client);
    }
    ~Application()
    {
        if (m_client != nullptr) {
            // Ends the calls to Process before the client and the members it uses go away.
            jack_deactivate(m_client);
            jack_client_close(m_client);
        }
    }
    bool Up() const { return m_client != nullptr; }
    bool Connect(const std::string& from, const std::string& to)
    {
        // The source port comes first and the destination second; both are full names such as
        // daw:out.
        return jack_connect(m_client, from.c_str(), to.c_str()) == 0;
    }
    void Send(const Bytes& message)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        // Only queued here; Process writes it out in its next cycle.
        m_pending.push_back(message);
    }
    std::vector<Bytes> Received()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        return m_received;
    }

private:
    // Called by JACK on its own thread, once for each cycle. It shares the two lists with Send and
    // Received under the mutex.
    static int Process(jack_nframes_t frames, void* self)
    {
        auto* app = static_cast<Application*>(self);
        std::lock_guard<std::mutex> hold(app->m_mutex);
        void* out = jack_port_get_buffer(app->m_out, frames);
        // JACK wants a MIDI output buffer cleared in each cycle before events are written, even
        // when there is nothing to send.
        jack_midi_clear_buffer(out);
        for (const Bytes& m : app->m_pending)
            jack_midi_event_write(out, 0, m.data(), m.size());
        // Emptied whether or not the events get through, so a lost message has to be sent again by
        // the test.
        app->m_pending.clear();
        void* in = jack_port_get_buffer(app->m_in, frames);
        for (uint32_t i = 0; i < jack_midi_get_event_count(in); ++i) {
            jack_midi_event_t event;
            // The event's data belongs to the port buffer of this cycle, so it is copied.
            if (jack_midi_event_get(&event, in, i) == 0)
                app->m_received.emplace_back(event.buffer, event.buffer + event.size);
        }
        return 0;
    }

    jack_client_t* m_client = nullptr;
    jack_port_t* m_out = nullptr;
    jack_port_t* m_in = nullptr;
    std::mutex m_mutex;
    std::vector<Bytes> m_pending;
    std::vector<Bytes> m_received;
};

struct Input {
    std::mutex mutex;
    // Pairs of absolute port number and message bytes.
    std::vector<std::pair<int32_t, Bytes>> messages;
};

void Collect(int32_t port, const uint8_t* bytes, uint32_t length, void* user)
{
    auto* input = static_cast<Input*>(user);
    std::lock_guard<std::mutex> hold(input->mutex);
    input->messages.emplace_back(port, Bytes(bytes, bytes + length));
}

TEST(JackMidiBackend, NoServerNoDevice)
{
    // Points the library at a server name that this test never starts, so Open has nothing to
    // connect to.
    setenv("JACK_DEFAULT_SERVER", "razev-hui-none", 1);
    EXPECT_EQ(JackMidiBackend::Open(4), nullptr);
}

TEST(JackMidiBackend, PortsCarryMessagesBothWays)
{
    // The process id keeps test runs at the same time apart. Declared first, so the server is
    // destroyed last, after midi and app have closed their clients.
    JackServer server("razev-hui-" + std::to_string(getpid()));
    if (!server.Started())
        GTEST_SKIP() << "jackd is not installed";
    Application app;
    ASSERT_TRUE(app.Up());
    Input input;
    VirtualMidi midi;
    MidiFilterTable filters{};
    // The table is indexed by absolute port number, here the group's ports 4 to 7.
    for (size_t p = 4; p < 8; ++p)
        filters[p] = &PingFilter;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(midi.Init(&Collect, filters, &input, 4));
    // Comparing the whole output also shows that no port printed a failure line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "virtual MIDI on JACK client \"Dodoreze virtual MIDI 5-8\"\n");
    // JACK names count ports from one: the ports 4 to 7 appear as 5-8, and "in 6" is port 5.
    const std::string bridge = "Dodoreze virtual MIDI 5-8:";
    ASSERT_TRUE(app.Connect("daw:out", bridge + "in 6"));
    ASSERT_TRUE(app.Connect(bridge + "out 6", "daw:in"));

    // A cycle that JACK skips under load loses its events: each step is
    // repeated until what it sent arrived.
    const auto until = [](const std::function<void()>& send, const std::function<bool()>& arrived) {
        // Each try waits up to 250 times 4 ms, about a second, so a step fails after about 5
        // seconds.
        for (int tries = 0; tries < 5; ++tries) {
            send();
            for (int i = 0; i < 250; ++i) {
                if (arrived())
                    return true;
                std::this_thread::sleep_for(std::chrono::milliseconds(4));
            }
        }
        return false;
    };
    const Bytes ping = {0x90, 0x00, 0x00};
    const Bytes sysex = {0xF0, 0x00, 0x00, 0x66, 0x05, 0x00, 0x11, 0x01, 0xF7};
    // Returns a copy made under the lock, so the loops below run without holding up the callback.
    const auto inputs = [&] {
        std::lock_guard<std::mutex> hold(input.mutex);
        return input.messages;
    };
    const auto has = [&](const Bytes& m) {
        for (const auto& [port, bytes] : inputs())
            if (port == 5 && bytes == m)
                return true;
        return false;
    };
    ASSERT_TRUE(until([&] { app.Send(ping); }, [&] { return !app.Received().empty(); }));
    // A repeated ping brings more than one reply, so each reply is checked and their number is
    // not.
    for (const Bytes& reply : app.Received())
        EXPECT_EQ(reply, (Bytes{0x90, 0x00, 0x7F}));
    ASSERT_TRUE(until([&] { app.Send(sysex); }, [&] { return has(sysex); }));
    // Duplicates from repeated sends are allowed, but nothing other than the two messages may
    // arrive, and only on port 5.
    for (const auto& [port, bytes] : inputs()) {
        EXPECT_EQ(port, 5);
        EXPECT_TRUE(bytes == ping || bytes == sysex);
    }
    EXPECT_TRUE(has(ping));

    // Marks where the ping replies end, so that the writes below are looked up from this position
    // on.
    const size_t before = app.Received().size();
    const uint8_t fader[3] = {0xB0, 0x02, 0x7F};
    const uint8_t low[3] = {0xB0, 0x22, 0x60};
    ASSERT_TRUE(until(
        [&] {
            midi.Write(5, fader, 3);
            midi.Write(5, low, 3);
        },
        [&] { return app.Received().size() >= before + 2; }));
    const std::vector<Bytes> out = app.Received();
    // The two writes must come out separately and in the order they were made.
    EXPECT_EQ(out[before], (Bytes{0xB0, 0x02, 0x7F}));
    EXPECT_EQ(out[before + 1], (Bytes{0xB0, 0x22, 0x60}));
}

}  // namespace
