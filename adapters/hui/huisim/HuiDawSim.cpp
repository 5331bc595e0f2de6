// razev_hui_daw_sim: a HUI application on JACK for the bridge's tests: four
// MIDI port pairs connected to CalderHUI's, commands one a line, and one
// JSON line for each message the bridge sends, with its meaning.
//   razev_hui_daw_sim [BASE]   BASE: the bridge's first port, 1 to 29 (default 1)
// With `script FIXTURE` it plays a session of tracks and plug-ins
// (HuiDawScript.h) and answers the bridge's presses on its display.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HuiDawEncoders.h"
#include "HuiDawLater.h"
#include "HuiDawMeaning.h"
#include "HuiDawPinger.h"
#include "HuiDawScript.h"
#include "adapters/hui/midi/JackMidiPeer.h"
#include "platform/KyProgramHelp.h"
#include "platform/peerlines/PeerCommands.h"

namespace {

// Commands, JSON lines and the script number the ports 0 to 3, while JackMidiPeer numbers them 1
// to 4, so each crossing adds or takes away one.
constexpr int32_t kPorts = 4;
constexpr size_t kLongestLine = 4096;
// With a wait of 50 ms after each failed try, this gives each port pair about ten seconds to
// appear.
constexpr int kConnectTries = 200;
constexpr int64_t kLongestPingPeriodMs = 60000;
constexpr size_t kLongestPingList = 16;

// Bytes as two hex digits with blanks between: 0x90 0x00 0x7F becomes "90 00 7F". The four
// characters of the buffer hold a blank, two digits and the closing zero.
std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string text;
    for (uint8_t b : bytes) {
        char two[4];
        std::snprintf(two, sizeof two, "%s%02X", text.empty() ? "" : " ", b);
        text += two;
    }
    return text;
}

// Holds the simulated application's state. Commands from standard input send through m_peer, and
// the peer's callback decodes what comes back, prints it and lets the echo and the script answer.
// What the callback shares with the commands and the delayed page steps is guarded by
// m_meaningMutex.
class Session {
public:
    bool Start(int32_t basePort)
    {
        // The callback gets ports from 1. It holds the mutex from decoding to the last answer, so
        // a script loaded meanwhile takes effect only between two messages.
        m_peer = JackMidiPeer::Open("razev_hui_daw_sim", kPorts, [this](int32_t port, const std::vector<uint8_t>& m) {
            std::lock_guard<std::mutex> hold(m_meaningMutex);
            // Zone selects and fader high bytes prepare the next message of their own port, so
            // each port needs its own decoder.
            HuiDawMeaning& meaning = m_meanings[port - 1];
            RazevPeer::JsonLine("midi")
                .Add("port", port - 1)
                .Add("bytes", Hex(m))
                .AddJson("meaning", meaning.Of(m))
                .Print();
            // A DAW that follows its surface moves its fader where the surface put it.
            int32_t strip = 0, position = 0;
            // The move is taken even with the echo off; m_echo only decides whether it is sent
            // back.
            if (meaning.TakeFaderMove(strip, position) && m_echo) {
                for (const auto& back : HuiDawFader(uint8_t(strip), position))
                    m_peer->Send(port, back);
            }
            // The answer follows the printed line of the press that caused it, so a reader sees
            // the "midi" line before the "shown" line.
            if (m_scripted)
                React(m_script.OnMessage(port - 1, m));
        });
        if (m_peer == nullptr)
            return false;
        // The bridge's client name is made from the base counted from 0, but its port names count
        // from 1: base 5 gives "in 5" to "in 8".
        const std::string bridge = JackBridgeClientName(basePort - 1) + ":";
        for (int32_t p = 1; p <= kPorts; ++p) {
            const std::string number = std::to_string(basePort - 1 + p);
            bool connected = false;
            for (int i = 0; i < kConnectTries && !connected; ++i) {
                // A try succeeds only when both directions are connected. If the second call
                // fails, the next try repeats the first one too.
                connected = m_peer->Connect(m_peer->PortName("out", p), bridge + "in " + number) &&
                            m_peer->Connect(bridge + "out " + number, m_peer->PortName("in", p));
                if (!connected)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (!connected)
                return false;
        }
        return true;
    }

    static const std::vector<RazevPeer::PeerCommand<Session>>& Commands()
    {
        // Each row has the command word, its usage, the number of its arguments and its handler.
        // Handlers index w[1] and up without a size check, so the number must cover every word
        // they read; a text at the end may run over more words.
        static const std::vector<RazevPeer::PeerCommand<Session>> commands = {
            {"ping", "P", 1, &Session::Ping},
            {"pinging", "PORTS MS", 2, &Session::Pinging},
            {"send", "P HEX...", 2, &Session::Send},
            {"led", "P ZONE PORT ON", 4, &Session::Led},
            {"fader", "P STRIP POSITION", 3, &Session::Fader},
            {"echo", "on|off", 1, &Session::Echo},
            {"ring", "P RING VALUE", 3, &Session::Ring},
            {"meter", "P STRIP VALUE", 3, &Session::Meter},
            {"name", "P STRIP TEXT", 3, &Session::Name},
            {"display", "P ZONE TEXT", 3, &Session::Display},
            {"timecode", "P TEXT", 2, &Session::TimeCode},
            {"script", "FIXTURE", 1, &Session::Script},
            {"draw", "", 0, &Session::Draw},
        };
        return commands;
    }

private:
    // Reads a port 0 to 3. It passes result to the parser, so the handlers just return on false
    // and add no error themselves.
    bool Port(const std::string& word, int64_t& port, RazevPeer::JsonLine& result)
    {
        return RazevPeer::ParseNumberIn(word, 0, kPorts - 1, "port", port, result);
    }
    // Sends messages in order, which matters for pairs such as a zone select and its switch. Takes
    // the port from 0 and adds the one that the peer expects.
    void Out(int64_t port, const std::vector<std::vector<uint8_t>>& messages, RazevPeer::JsonLine& result)
    {
        for (const auto& m : messages)
            m_peer->Send(int32_t(port) + 1, m);
        result.Add("status", 0);
    }
    // The bridge's answer to 90 00 00 is 90 00 7F, which HuiDawMeaning reports as "ping reply".
    void Ping(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t port = 0;
        if (Port(w[1], port, result))
            Out(port, {{0x90, 0x00, 0x00}}, result);
    }
    void Send(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t port = 0;
        if (!Port(w[1], port, result))
            return;
        // All bytes are read before any is sent, so one bad word means that nothing goes out.
        std::vector<uint8_t> bytes;
        for (size_t i = 2; i < w.size(); ++i) {
            char* end = nullptr;
            const unsigned long b = std::strtoul(w[i].c_str(), &end, 16);
            // The end test refuses trailing characters, as in "1G", and the range test refuses
            // "100", which is 256. An empty word needs its own test because strtoul would leave
            // end at its closing zero.
            if (w[i].empty() || *end != 0 || b > 0xFF) {
                result.Add("error", "bad byte " + w[i]);
                return;
            }
            bytes.push_back(uint8_t(b));
        }
        Out(port, {bytes}, result);
    }
    // A zone select followed by the zone's port with the state in bit 6: port 3 switched on is
    // 0x03 | 0x40 = 0x43, switched off 0x03.
    void Led(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t port = 0, zone = 0, zonePort = 0, on = 0;
        if (Port(w[1], port, result) && RazevPeer::ParseNumberIn(w[2], 0, 0x7F, "zone", zone, result) &&
            RazevPeer::ParseNumberIn(w[3], 0, 15, "zone port", zonePort, result) &&
            RazevPeer::ParseNumberIn(w[4], 0, 1, "state", on, result))
            Out(port, {{0xB0, 0x0C, uint8_t(zone)}, {0xB0, 0x2C, uint8_t(zonePort | on << 6)}}, result);
    }
    // Positions have nine bits, 0 to 511, which HuiDawFader splits over two messages.
    void Fader(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t port = 0, strip = 0, position = 0;
        if (Port(w[1], port, result) && RazevPeer::ParseNumberIn(w[2], 0, 7, "strip", strip, result) &&
            RazevPeer::ParseNumberIn(w[3], 0, 511, "position", position, result))
            Out(port, HuiDawFader(uint8_t(strip), int32_t(position)), result);
    }
    // on: every fader move of the bridge is answered with the same position.
    void Echo(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        if (w[1] != "on" && w[1] != "off") {
            result.Add("error", "echo on or off");
            return;
        }
        // The callback reads m_echo under this mutex, so a change never falls in the middle of a
        // message.
        std::lock_guard<std::mutex> hold(m_meaningMutex);
        m_echo = w[1] == "on";
        result.Add("status", 0);
    }
    // The ring's number is added to controller 0x10, so rings 0 to 12 use controllers 0x10 to
    // 0x1C. The value is sent as typed.
    void Ring(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t port = 0, ring = 0, value = 0;
        if (Port(w[1], port, result) && RazevPeer::ParseNumberIn(w[2], 0, 12, "ring", ring, result) &&
            RazevPeer::ParseNumberIn(w[3], 0, 0x7F, "value", value, result))
            Out(port, {{0xB0, uint8_t(0x10 + ring), uint8_t(value)}}, result);
    }
    // The strip travels in the second byte and the level, unchanged, in the third: strip 2 at 5 is
    // A0 02 05.
    void Meter(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t port = 0, strip = 0, value = 0;
        if (Port(w[1], port, result) && RazevPeer::ParseNumberIn(w[2], 0, 7, "strip", strip, result) &&
            RazevPeer::ParseNumberIn(w[3], 0, 0x7F, "value", value, result))
            Out(port, {{0xA0, uint8_t(strip), uint8_t(value)}}, result);
    }

    // Accepts strip 8 as well, one more than the fader and meter commands do. The text is
    // everything from the fourth word on, so it may contain blanks.
    void Name(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t port = 0, strip = 0;
        if (Port(w[1], port, result) && RazevPeer::ParseNumberIn(w[2], 0, 8, "strip", strip, result))
            Out(port, {HuiDawStripName(uint8_t(strip), RazevPeer::JoinWords(w, 3))}, result);
    }
    // Writes one zone of ten characters; a longer text is cut and does not run on into the next
    // zone.
    void Display(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t port = 0, zone = 0;
        if (Port(w[1], port, result) && RazevPeer::ParseNumberIn(w[2], 0, 7, "zone", zone, result))
            Out(port, {HuiDawDisplayZone(uint8_t(zone), RazevPeer::JoinWords(w, 3))}, result);
    }
    void TimeCode(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t port = 0;
        if (!Port(w[1], port, result))
            return;
        // The words are joined again because a blank is a valid place in a time code.
        const std::string text = RazevPeer::JoinWords(w, 2);
        std::vector<uint8_t> message;
        if (HuiDawTimeCode(text, message))
            Out(port, {message}, result);
        else
            result.Add("error", "bad time code " + text);
    }
    // The session of a fixture file played from now on: the tracks' strip
    // names and the first track's insert list are sent at once.
    void Script(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        // The path is all the words after the command, so it may contain blanks.
        std::ifstream file(RazevPeer::JoinWords(w, 1));
        std::ostringstream text;
        text << file.rdbuf();
        // Catches a file that could not be opened. An empty file passes here, as the failed copy
        // is noted only in text, and is then refused by Load as no JSON object.
        if (!file) {
            result.Add("error", "cannot read " + RazevPeer::JoinWords(w, 1));
            return;
        }
        std::lock_guard<std::mutex> hold(m_meaningMutex);
        std::string error;
        // A failed Load changes nothing in m_script, so a session loaded before goes on playing.
        if (!m_script.Load(text.str(), error)) {
            result.Add("error", error);
            return;
        }
        m_scripted = true;
        Sent(m_script.Start());
        result.Add("status", 0);
    }
    // The script's display sent again, as an application refreshes it.
    void Draw(const RazevPeer::PeerWords&, RazevPeer::JsonLine& result)
    {
        std::lock_guard<std::mutex> hold(m_meaningMutex);
        if (!m_scripted) {
            result.Add("error", "no script");
            return;
        }
        // Builds the display from the script's present state and sends all 80 characters to port
        // 0.
        Sent({{0, HuiDawMainDisplay(m_script.Text())}});
        result.Add("status", 0);
    }
    // Called with m_meaningMutex held.
    void React(const HuiDawScript::Reaction& reaction)
    {
        Sent(reaction.now);
        // The step runs on m_later's thread and takes the mutex itself, which works because the
        // caller here has released it by then; calling it directly would lock the same mutex
        // twice. The step is copied, since the reaction is gone when the action runs. If the
        // plug-in was closed in the meantime, StepPage returns no messages.
        if (reaction.pageStep != 0)
            m_later.Post(m_script.PageDelayMs(), [this, step = reaction.pageStep] {
                std::lock_guard<std::mutex> hold(m_meaningMutex);
                Sent(m_script.StepPage(step));
            });
    }
    // Sends the script's messages and prints the display they leave.
    void Sent(const std::vector<HuiDawScript::Message>& messages)
    {
        // Needs m_meaningMutex held, as the text printed below is read from m_script. Script ports
        // count from 0.
        for (const HuiDawScript::Message& m : messages)
            m_peer->Send(m.port + 1, m.bytes);
        // An empty list prints nothing. A list that only switches a light still prints the text,
        // which is then the same as before.
        if (!messages.empty())
            RazevPeer::JsonLine("shown").Add("text", m_script.Text()).Print();
    }
    // PORTS: ports separated by commas, pinged in that order every MS
    // milliseconds; MS 0 stops the pings.
    void Pinging(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t period = 0;
        if (!RazevPeer::ParseNumberIn(w[2], 0, kLongestPingPeriodMs, "period", period, result))
            return;
        std::vector<int32_t> ports;
        // With period 0 the PORTS word is not looked at, but it must still be there to make up the
        // two arguments.
        if (period > 0) {
            std::string list = w[1];
            // Commas become blanks so that the list can be split like a command line: "0,2,0"
            // pings port 0, then 2, then 0 again in each round.
            std::replace(list.begin(), list.end(), ',', ' ');
            const RazevPeer::PeerWords words = RazevPeer::SplitWords(list);
            if (words.empty() || words.size() > kLongestPingList) {
                result.Add("error", "bad ports " + w[1]);
                return;
            }
            if (!RazevPeer::ParseNumbersIn(words, 0, 0, kPorts - 1, "port", ports, result))
                return;
        }
        // Reached only when the whole list is valid, so a bad command leaves the running pings as
        // they were.
        m_pinger.Set(ports, period);
        result.Add("status", 0);
    }

    std::unique_ptr<JackMidiPeer> m_peer;
    // Guards m_meanings, m_echo, m_script and m_scripted. A thread that holds it must not call
    // anything that locks it again.
    std::mutex m_meaningMutex;
    // Indexed by the port counted from 0.
    HuiDawMeaning m_meanings[kPorts];
    bool m_echo = false;
    HuiDawScript m_script;
    // Set by the first successful load and never cleared; until then, presses get no answer and
    // draw reports an error.
    bool m_scripted = false;
    // Before the pinger and after the peer: it stops before the peer goes.
    HuiDawLater m_later;
    // Last, so that it stops before the peer it sends through goes.
    HuiDawPinger m_pinger{[this](int32_t port) { m_peer->Send(port + 1, {0x90, 0x00, 0x00}); }};
};

}  // namespace

int main(int argc, char** argv)
{
    // The command table is static, so the help needs neither a session nor a JACK server.
    if (KyHelpAsked(argc, argv,
                    "usage: razev_hui_daw_sim [BASE]\ncommands, one a line:\n" +
                        RazevPeer::PeerCommandsUsage(Session::Commands())))
        return 0;
    // A word that is no number becomes 0, which the range test refuses. The limit is 29 because
    // the four ports then end at 32.
    const int32_t base = argc > 1 ? std::atoi(argv[1]) : 1;
    if (base < 1 || base > 29) {
        std::fprintf(stderr, "base port must be 1 to 29\n");
        return 1;
    }
    Session session;
    // The ready line comes only after all ports are connected, so a test can wait for it before
    // its first command. On failure the same line carries an error.
    if (!session.Start(base)) {
        RazevPeer::JsonLine("ready").Add("error", "no JACK server or no bridge ports").Print();
        return 1;
    }
    RazevPeer::JsonLine("ready").Print();
    uint64_t sequence = 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        // The rest of an overlong line is dropped, not run as another command.
        if (line.size() > kLongestLine)
            line.resize(kLongestLine);
        if (!RazevPeer::RunPeerCommand(session, Session::Commands(), line, sequence))
            break;
    }
    return 0;
}
