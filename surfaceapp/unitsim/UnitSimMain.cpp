// razevunitsim: a simulated hardware unit on a loopback address for the
// surface application's tests. Options: --type N (1 to 4, default 2),
// --port P (default 0: the system chooses), --address A (a 127.x.x.x address
// of its own, default 127.0.0.1: with another, the unit is announced on a
// host name of its own, published with that address), --host NAME (that
// host name, default "razevunitsim-PID.local"), --name NAME (the stored
// unit name), --mac HEX (twelve digits), --announce on|off (default on:
// registers the unit's DNS-SD service, "ZI Ziv Sim (NAME)" and so on, TXT
// "lmac", and names the computer that holds it in "hmac" and "host"), --deaf
// on|off (default off: on, the unit takes no link and a connect to it waits
// unanswered until its time-out), --claim on|off (default on: off, the
// announcement never names a computer that holds the unit). It prints {"kind":"listening","port":P}, then a
// JSON line per link event and per received message, and reads commands,
// one a line (each answers one "result" line):
//   send TYPE NUMBER...       a message of the table with its numeric fields
//                             (0 control or fader or key, 1 wheel, 2 trackball,
//                             15-17 touch, 18 status, 27 timed control)
//   raw PIECE HEX...          bytes, written in pieces of PIECE bytes
//   drop | reset              closes the link, or aborts it with a reset
//   heartbeat on|off          the heartbeat every second
//   refuse on|off             accept each new link and reset it at once
//   info FIELD VALUE          unitType, storeSize or firmware of the reply
//   info16 OFFSET VALUE       a 16-bit field of the reply at 60 to 78
//   mac HEX | name TEXT       the reply's address; the stored name
//   firmware ANSWER [STEP_MS] [PERCENT_STEP]
//                             what a whole, checked firmware image gets:
//                             write (STATUS 3 at a pace, then 0; the default),
//                             unverified (2), powercycle (4), silence (no
//                             status, no heartbeats) or nowrite (heartbeats
//                             only); after SHUTDOWN the unit reports the
//                             image's version
//   firmwaredrop BYTES        drop the link once BYTES of an image arrived
//                             (0: never)
//   hostile MODE [COUNT]      a faulty unit: stopread (stops reading its
//                             link, which stays open; "stopread afterstore":
//                             once it answered the next store request),
//                             read (reads again),
//                             stall (silent from its next INFO REPLY on: no
//                             heartbeat, no answer), badlength (a reply
//                             header whose length is past the largest),
//                             truncate (a CONTROL cut short, then silence),
//                             random COUNT (noise bytes), flood COUNT (that
//                             many CONTROL messages moving strip 7's fader),
//                             timedflood, wheelflood or trackballflood COUNT
//                             (that many TIMED CONTROL, WHEEL or TRACKBALL
//                             messages on section 7)
//   picture bitmap|screen|oled-S-C PATH
//                             writes the control unit's bitmap 0 or what its
//                             screen shows, or what the OLED display of
//                             section S, control C shows (128 x 64, decoded
//                             by the reply's display type), as a PNG file at
//                             PATH; answers its width, height and the digest
//                             of its RGB565 words
#include "platform/peerlines/PeerBlocks.h"
#include "platform/peerlines/PeerCommands.h"
#include "platform/peerlines/PeerOutput.h"
#include "surfaceapp/unitsim/SimAnnouncer.h"
#include "surfaceapp/unitsim/SimHostile.h"
#include "surfaceapp/unitsim/SimPictureImage.h"
#include "surfaceapp/unitsim/SimUnit.h"
#include "surfaceapp/unitwire/UnitMessages.h"

#include <QString>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace {

using RazevPeer::JsonLine;
using RazevPeer::PeerWords;

bool ParseHex(const std::string& text, std::vector<uint8_t>& bytes)
{
    if (text.size() % 2 != 0)
        return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        char* end = nullptr;
        const std::string pair = text.substr(i, 2);
        const unsigned long value = std::strtoul(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2)
            return false;
        bytes.push_back(uint8_t(value));
    }
    return true;
}

bool ParseMac(const std::string& text, std::array<uint8_t, 6>& mac)
{
    std::vector<uint8_t> bytes;
    if (!ParseHex(text, bytes) || bytes.size() != mac.size())
        return false;
    std::copy(bytes.begin(), bytes.end(), mac.begin());
    return true;
}

class Session {
public:
    explicit Session(UnitSim::SimUnit& unit) : unit_(unit) {}

    static const std::vector<RazevPeer::PeerCommand<Session>>& Commands()
    {
        static const std::vector<RazevPeer::PeerCommand<Session>> commands = {
            {"send", "TYPE NUMBER...", 1, &Session::Send},
            {"raw", "PIECE HEX...", 2, &Session::Raw},
            {"drop", "", 0, &Session::Drop},
            {"reset", "", 0, &Session::Reset},
            {"heartbeat", "on|off", 1, &Session::Heartbeat},
            {"info", "FIELD VALUE", 2, &Session::Info},
            {"info16", "OFFSET VALUE", 2, &Session::Info16},
            {"mac", "HEX", 1, &Session::Mac},
            {"name", "TEXT", 1, &Session::Name},
            {"refuse", "on|off", 1, &Session::Refuse},
            {"firmware", "ANSWER [STEP_MS] [PERCENT_STEP]", 1, &Session::Firmware},
            {"firmwaredrop", "BYTES", 1, &Session::FirmwareDrop},
            {"hostile", "MODE [COUNT]", 1, &Session::Hostile},
            {"picture", "bitmap|screen|oled-S-C PATH", 2, &Session::Picture},
        };
        return commands;
    }

private:
    void Send(const PeerWords& words, JsonLine& result)
    {
        int64_t type = 0;
        std::vector<int64_t> numbers;
        if (!RazevPeer::ParseNumberIn(words[1], 0, UnitWire::kTypeCount - 1, "type", type, result))
            return;
        for (size_t i = 2; i < words.size(); ++i) {
            int64_t value = 0;
            if (!RazevPeer::ParseNumberIn(words[i], INT32_MIN, UINT32_MAX, "number", value, result))
                return;
            numbers.push_back(value);
        }
        result.Add("status", unit_.SendMessage(uint8_t(type), numbers) ? 0 : 1);
    }
    void Raw(const PeerWords& words, JsonLine& result)
    {
        int64_t piece = 0;
        std::vector<uint8_t> bytes;
        if (!RazevPeer::ParseNumberIn(words[1], 1, 65536, "piece", piece, result))
            return;
        if (!ParseHexWords(words, bytes)) {
            result.Add("error", "bad hex");
            return;
        }
        result.Add("status", unit_.SendRaw(bytes, size_t(piece)) ? 0 : 1);
    }
    static bool ParseHexWords(const PeerWords& words, std::vector<uint8_t>& bytes)
    {
        for (size_t i = 2; i < words.size(); ++i)
            if (!ParseHex(words[i], bytes))
                return false;
        return true;
    }
    void Drop(const PeerWords&, JsonLine& result)
    {
        unit_.Drop(false);
        result.Add("status", 0);
    }
    void Reset(const PeerWords&, JsonLine& result)
    {
        unit_.Drop(true);
        result.Add("status", 0);
    }
    void Heartbeat(const PeerWords& words, JsonLine& result) { Switch(words, result, &UnitSim::SimUnit::SetHeartbeat); }
    void Refuse(const PeerWords& words, JsonLine& result) { Switch(words, result, &UnitSim::SimUnit::SetRefuse); }
    void Switch(const PeerWords& words, JsonLine& result, void (UnitSim::SimUnit::*set)(bool))
    {
        if (words[1] != "on" && words[1] != "off") {
            result.Add("error", "on or off");
            return;
        }
        (unit_.*set)(words[1] == "on");
        result.Add("status", 0);
    }
    void Info(const PeerWords& words, JsonLine& result)
    {
        int64_t value = 0;
        if (!RazevPeer::ParseNumberIn(words[2], 0, UINT32_MAX, "value", value, result))
            return;
        if (!unit_.SetInfoField(words[1], uint32_t(value)))
            result.Add("error", "unknown field");
        else
            result.Add("status", 0);
    }
    void Info16(const PeerWords& words, JsonLine& result)
    {
        int64_t offset = 0;
        int64_t value = 0;
        if (!RazevPeer::ParseNumberIn(words[1], 60, 78, "offset", offset, result) ||
            !RazevPeer::ParseNumberIn(words[2], 0, 65535, "value", value, result))
            return;
        unit_.SetInfo16(uint32_t(offset), uint16_t(value));
        result.Add("status", 0);
    }
    void Mac(const PeerWords& words, JsonLine& result)
    {
        std::array<uint8_t, 6> mac{};
        if (!ParseMac(words[1], mac)) {
            result.Add("error", "bad mac");
            return;
        }
        unit_.SetMac(mac);
        result.Add("status", 0);
    }
    void Name(const PeerWords& words, JsonLine& result)
    {
        unit_.SetName(RazevPeer::JoinWords(words, 1));
        result.Add("status", 0);
    }

    void Firmware(const PeerWords& words, JsonLine& result)
    {
        static const std::pair<const char*, UnitSim::FirmwareScript::Answer> answers[] = {
            {"write", UnitSim::FirmwareScript::Answer::Write},
            {"unverified", UnitSim::FirmwareScript::Answer::Unverified},
            {"powercycle", UnitSim::FirmwareScript::Answer::PowerCycle},
            {"silence", UnitSim::FirmwareScript::Answer::Silence},
            {"nowrite", UnitSim::FirmwareScript::Answer::NoWrite},
        };
        const auto* found = std::find_if(std::begin(answers), std::end(answers),
                                         [&](const auto& answer) { return words[1] == answer.first; });
        if (found == std::end(answers)) {
            result.Add("error", "write, unverified, powercycle, silence or nowrite");
            return;
        }
        int64_t step = script_.stepMilliseconds;
        int64_t percent = script_.percentStep;
        if ((words.size() > 2 && !RazevPeer::ParseNumberIn(words[2], 0, 60000, "step", step, result)) ||
            (words.size() > 3 && !RazevPeer::ParseNumberIn(words[3], 1, 100, "percent", percent, result)))
            return;
        script_.answer = found->second;
        script_.stepMilliseconds = uint32_t(step);
        script_.percentStep = uint32_t(percent);
        unit_.SetFirmwareScript(script_);
        result.Add("status", 0);
    }
    void FirmwareDrop(const PeerWords& words, JsonLine& result)
    {
        int64_t bytes = 0;
        if (!RazevPeer::ParseNumberIn(words[1], 0, UINT32_MAX, "bytes", bytes, result))
            return;
        script_.dropAfterBytes = uint32_t(bytes);
        unit_.SetFirmwareScript(script_);
        result.Add("status", 0);
    }

    void Hostile(const PeerWords& words, JsonLine& result)
    {
        constexpr uint8_t kFloodSection = 7;
        static const std::map<std::string, UnitSim::FloodKind> kFloods{
            {"timedflood", UnitSim::FloodKind::TimedControl},
            {"wheelflood", UnitSim::FloodKind::Wheel},
            {"trackballflood", UnitSim::FloodKind::Trackball},
        };
        const std::string& mode = words[1];
        int64_t count = 1000;
        const bool afterStore = mode == "stopread" && words.size() > 2 && words[2] == "afterstore";
        if (words.size() > 2 && !afterStore && !RazevPeer::ParseNumberIn(words[2], 1, 1000000, "count", count, result))
            return;
        bool sent = true;
        if (afterStore) {
            unit_.SetStopReadingAfterStore(true);
        } else if (mode == "stopread" || mode == "read") {
            unit_.SetReading(mode == "read");
        } else if (mode == "stall") {
            unit_.SetStallAfterInfo(true);
        } else if (mode == "badlength") {
            sent = unit_.SendRaw(UnitSim::OverlongReplyHeader(), 64);
        } else if (mode == "truncate") {
            sent = unit_.SendRaw(UnitSim::TruncatedControl(), 64);
            unit_.SetHeartbeat(false);
        } else if (mode == "random") {
            sent = unit_.SendRaw(UnitSim::NoiseBytes(uint32_t(count), uint32_t(count)), 1024);
        } else if (mode == "flood") {
            sent = unit_.SendRaw(UnitSim::ControlFlood(uint32_t(count), kFloodSection), 4096);
        } else if (const auto kind = kFloods.find(mode); kind != kFloods.end()) {
            sent = unit_.SendRaw(UnitSim::InputFlood(kind->second, uint32_t(count), kFloodSection), 4096);
        } else {
            result.Add("error",
                       "stopread, read, stall, badlength, truncate, random, flood, timedflood, wheelflood or "
                       "trackballflood");
            return;
        }
        result.Add("status", sent ? 0 : 1);
    }

    void Picture(const PeerWords& words, JsonLine& result)
    {
        UnitSim::SimPicture picture;
        if (!unit_.GetPicture(words[1], picture)) {
            result.Add("error", "bitmap, screen or a display written");
            return;
        }
        const QImage image = UnitSim::ToImage(picture);
        if (image.isNull()) {
            result.Add("error", "empty");
            return;
        }
        if (!image.save(QString::fromStdString(RazevPeer::JoinWords(words, 2)), "PNG")) {
            result.Add("error", "cannot write");
            return;
        }
        result.Add("status", 0)
            .Add("width", picture.width)
            .Add("height", picture.height)
            .Add("digest", RazevPeer::Digest(picture.pixels.data(), picture.pixels.size() * sizeof(uint16_t)));
    }

    UnitSim::SimUnit& unit_;
    UnitSim::FirmwareScript script_;
};

}  // namespace

int main(int argc, char** argv)
{
    int type = 2;
    long port = 0;
    std::string name;
    std::array<uint8_t, 6> mac{};
    bool haveMac = false;
    bool announce = true;
    bool deaf = false;
    bool claim = true;
    KySocketAddress address(UnitSim::SimUnit::kLoopback, 0);
    std::string host;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (option == "--help") {
            std::printf(
                "razevunitsim [--type N] [--port P] [--address 127.X.X.X] [--host NAME.local] [--name NAME] "
                "[--mac HEX] [--announce on|off] [--deaf on|off] [--claim on|off]\n%s",
                RazevPeer::PeerCommandsUsage(Session::Commands()).c_str());
            return 0;
        }
        if (value == nullptr) {
            std::fprintf(stderr, "razevunitsim: %s wants a value\n", option.c_str());
            return 2;
        }
        ++i;
        if (option == "--type")
            type = std::atoi(value);
        else if (option == "--port")
            port = std::atol(value);
        else if (option == "--name")
            name = value;
        else if (option == "--mac")
            haveMac = ParseMac(value, mac);
        else if (option == "--address") {
            if (!address.Parse(std::string_view(value), false) || !UnitSim::SimUnit::IsLoopback(address.GetAddress())) {
                std::fprintf(stderr, "razevunitsim: --address wants a 127.x.x.x address\n");
                return 2;
            }
        } else if (option == "--host")
            host = value;
        else if (option == "--announce")
            announce = std::string(value) != "off";
        else if (option == "--deaf")
            deaf = std::string(value) == "on";
        else if (option == "--claim")
            claim = std::string(value) != "off";
        else {
            std::fprintf(stderr, "razevunitsim: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (type < 1 || type > 4 || port < 0 || port > 65535) {
        std::fprintf(stderr, "razevunitsim: type 1 to 4, port 0 to 65535\n");
        return 2;
    }
    // The unit's thread reports every message it reads: it would stop
    // reading its link, and Deravu take the unit for hung, while the
    // reader of these lines reads nothing.
    RazevPeer::QueuedOutput output;
    std::unique_ptr<UnitSim::SimAnnouncer> announcer;
    if (announce)
        announcer = std::make_unique<UnitSim::SimAnnouncer>();
    UnitSim::SimUnit unit(type, [](const std::string& line) { RazevPeer::PrintLine(line); });
    unit.SetName(name);
    if (haveMac)
        unit.SetMac(mac);
    if (announcer && claim)
        unit.SetClaimHandlers([&announcer](const std::string& host,
                                           const std::array<uint8_t, 6>& hostMac) { announcer->Claim(host, hostMac); },
                              [&announcer] { announcer->Free(); });
    if (!unit.Start(uint16_t(port), address.GetAddress())) {
        std::fprintf(stderr, "razevunitsim: cannot listen on %s:%ld\n", address.ToString(false).c_str(), port);
        return 1;
    }
    if (deaf && !unit.SetDeaf()) {
        std::fprintf(stderr, "razevunitsim: cannot fill the queue of links\n");
        return 1;
    }
    // A unit of its own address is found on a host name of its own.
    if (host.empty() && address.GetAddress() != UnitSim::SimUnit::kLoopback)
        host = "razevunitsim-" + std::to_string(getpid()) + ".local";
    JsonLine("listening")
        .Add("port", uint32_t(unit.Port()))
        .Add("address", address.ToString(false))
        .Add("model", UnitSim::ModelName(type))
        .Print();
    if (announcer) {
        const std::string instance = UnitSim::SimAnnouncer::InstanceName(type, name);
        const bool registered = announcer->Announce(instance, unit.Port(), unit.GetMac(), host, address);
        JsonLine("announce").Add("name", instance).Add("status", registered ? 0 : 1).Print();
    }
    Session session(unit);
    uint64_t sequence = 0;
    std::string line;
    while (std::getline(std::cin, line))
        if (!RazevPeer::RunPeerCommand(session, Session::Commands(), line, sequence))
            break;
    unit.Stop();
    announcer.reset();
    return 0;
}
