// razev_mixer_app (P) publishing each fixture, and razev_wrapper_surface (S)
// beside it: S lists everything the file describes exactly as it says; an
// array frozen, a member removed and the array thawed reach S's assigned
// array as their events; a block S sends is kept and comes back byte for
// byte after P restarts; a meter S shows gets a slot in P, and a level set
// on it reaches a reader of the batched meter datagrams in that slot. Runs
// inside the test namespace.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/KyMeterDatagram.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/peer/tests/NodePeers.h"
#include "protocol/peer/tests/PeerProcess.h"

namespace {

using Json = nlohmann::json;

constexpr int kNetworkMilliseconds = 60000;
constexpr int kFrozen = 4;
constexpr int kThawed = 6;
constexpr int kMemberRemoved = 32;
constexpr int kVisibilityChanged = 65;

Json ReadFixture(const std::string& name)
{
    std::ifstream in(std::string(MIXER_FIXTURES) + "/" + name);
    return Json::parse(in);
}

// The control type (tCTL) of a kind's name in a description.
int TypeOf(const std::string& kind)
{
    static const std::map<std::string, int> types = {
        {"automationStatus", 0}, {"fader", 2},         {"graph", 3},      {"dualJoystick", 5}, {"knob", 6},
        {"knobCell", 7},         {"knobCellArray", 8}, {"led", 9},        {"meter", 11},       {"switch", 13},
        {"switchArray", 14},     {"textDisplay", 15},  {"trackball", 16}, {"wheel", 17},
    };
    return types.at(kind);
}

// A reader of the batched meter datagrams as a surface application is one:
// UDP port 10001 of every address, which other readers of the namespace
// may share (each datagram is a broadcast and reaches them all).
class MeterDatagramReader {
public:
    MeterDatagramReader() : socket_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        const int on = 1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(KyMeterDatagram::kPort);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        bound_ = socket_ >= 0 && ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
                 ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    }
    ~MeterDatagramReader()
    {
        if (socket_ >= 0)
            ::close(socket_);
    }
    MeterDatagramReader(const MeterDatagramReader&) = delete;
    MeterDatagramReader& operator=(const MeterDatagramReader&) = delete;

    bool Bound() const { return bound_; }

    // Reads datagrams as they arrive until one that decodes passes match;
    // false when none does within milliseconds.
    bool WaitFor(const std::function<bool(const KyMeterDatagram::Decoded&)>& match, int milliseconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        uint8_t datagram[2048];
        for (;;) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            pollfd ready{socket_, POLLIN, 0};
            if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0)
                return false;
            const ssize_t size = ::recv(socket_, datagram, sizeof datagram, 0);
            KyMeterDatagram::Decoded decoded;
            if (size > 0 && KyMeterDatagram::Decode(datagram, static_cast<size_t>(size), decoded) ==
                                KyMeterDatagram::DecodeFault::kNone) {
                ++decoded_;
                if (match(decoded))
                    return true;
            }
        }
    }
    int Decoded() const { return decoded_; }

private:
    int socket_;
    bool bound_ = false;
    int decoded_ = 0;
};

// A program that speaks the peer lines, ended by "quit".
class Peer : public PeerProcess {
public:
    Peer(const char* program, const std::vector<std::string>& args, const std::string& home)
        : PeerProcess(program, args, home)
    {}
    std::string Command(const std::string& command) { return PeerProcess::Command(command, kNetworkMilliseconds); }
    long long Status(const std::string& command) { return PeerProcess::Status(command, kNetworkMilliseconds); }
    int Quit()
    {
        const std::string sequence = Send("quit");
        CloseInput();
        if (!sequence.empty() && !Result(sequence, kNetworkMilliseconds).empty())
            RemainingLines(kNetworkMilliseconds);
        Kill(SIGKILL);
        return Wait();
    }
};

class MixerPeers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::signal(SIGPIPE, SIG_IGN); }

    // The fixture under a persistence ID of this test alone, written into
    // P's home.
    std::string Prepare(const std::string& name)
    {
        Json mixer = ReadFixture(name);
        persistence_ = UniqueName("Mixer");
        mixer["node"]["persistenceId"] = persistence_;
        file_ = pHome_.Folder() + "/" + name;
        std::ofstream(file_) << mixer.dump(2);
        return file_;
    }

    std::unique_ptr<Peer> StartApplication()
    {
        auto p = std::make_unique<Peer>(RAZEV_MIXER_APP_PATH,
                                        std::vector<std::string>{"--mixer", file_, "--name", UniqueName("MixerApp")},
                                        pHome_.Folder());
        // P builds the whole mixer before it is ready: on a busy machine
        // that takes longer than the wait of a plain peer.
        const bool ready =
            p->Ready() ||
            !p->WaitLine([](const std::string& line) { return Field(line, "kind") == "ready"; }, kNetworkMilliseconds)
                 .empty();
        EXPECT_TRUE(ready) << "P never became ready";
        return p;
    }

    // S with its node and surface registered (surface: the command that
    // makes it), P's node found and attached.
    std::unique_ptr<Peer> StartSurface(const std::string& surface = "surface")
    {
        auto s = std::make_unique<Peer>(RAZEV_WRAPPER_SURFACE_PATH, std::vector<std::string>{}, sHome_.Folder());
        EXPECT_TRUE(s->Ready());
        std::vector<std::string> commands = {"init", "node", "persist " + UniqueName("MixerSurf"),
                                             "register " + UniqueName("MixerSurf")};
        commands.push_back(surface);
        for (const std::string& command : commands) {
            const std::string line = s->Command(command);
            EXPECT_EQ(IntField(line, "status"), 0) << command << ": " << line;
        }
        const std::string found = s->Command("find " + persistence_ + " " + std::to_string(kNetworkMilliseconds));
        EXPECT_EQ(IntField(found, "status"), 0) << found;
        EXPECT_EQ(s->Status("attach SClass SType"), 0);
        return s;
    }

    static std::vector<Json> Members(const Json& listed, bool peers)
    {
        std::vector<Json> members;
        for (const Json& member : listed.at("members")) {
            if ((member.at("member").get<long long>() >= 10000) == peers)
                members.push_back(member);
        }
        return members;
    }

    // The controls a processor publishes: each described control, then the
    // child arrays it holds (theirs too), which join the processor with it.
    static void Published(const Json& control, std::vector<Json>& published)
    {
        published.push_back(control);
        for (const Json& child : control.value("children", Json::array()))
            Published(child.at("control"), published);
    }

    // One control as S lists it against the control the file describes.
    static void ExpectControl(const Json& listed, const Json& described, const std::string& where)
    {
        SCOPED_TRACE(where);
        EXPECT_EQ(listed.at("type").get<int>(), TypeOf(described.at("kind"))) << listed;
        // S lists the visible name, which the file may give apart.
        EXPECT_EQ(listed.value("name", ""), described.value("visibleName", described.at("name").get<std::string>()))
            << listed;
        if (described.contains("id")) {
            EXPECT_EQ(listed.at("id").get<long long>(), described.at("id").get<long long>()) << listed;
        }
        const Json& layout = listed.at("layout");
        if (described.contains("layout")) {
            for (size_t i = 0; i < described["layout"].size(); ++i) {
                EXPECT_EQ(layout.value(std::to_string(27 + i), -1), described["layout"][i][0].get<int>()) << listed;
                EXPECT_EQ(layout.value(std::to_string(35 + i), -1), described["layout"][i][1].get<int>()) << listed;
            }
        }
        if (described.contains("function")) {
            EXPECT_EQ(layout.value("35", -1), described["function"].get<int>()) << listed;
        }
        if (!described.contains("members"))
            return;
        const std::vector<Json> members = Members(listed, false);
        ASSERT_EQ(members.size(), described["members"].size()) << listed;
        for (size_t i = 0; i < members.size(); ++i)
            ExpectControl(members[i], described["members"][i], where + ".members[" + std::to_string(i) + "]");
        if (described.at("kind") != "knobCellArray")
            return;
        EXPECT_EQ(listed.at("pages"), described.value("pages", Json::array())) << listed;
        EXPECT_EQ(listed.at("configPages"), described.value("configPages", Json::array())) << listed;
        const Json peers = described.value("peers", Json::array());
        ASSERT_EQ(listed.at("peers").size(), peers.size()) << listed;
        ASSERT_EQ(Members(listed, true).size(), peers.size()) << listed;
        for (size_t i = 0; i < peers.size(); ++i) {
            EXPECT_EQ(listed["peers"][i].at("position"), peers[i].at("position")) << listed;
            EXPECT_EQ(listed["peers"][i].at("name"), peers[i]["control"].at("name")) << listed;
        }
        const Json children = described.value("children", Json::array());
        ASSERT_EQ(listed.at("children").size(), children.size()) << listed;
        for (size_t i = 0; i < children.size(); ++i) {
            EXPECT_EQ(listed["children"][i].at("position"), children[i].at("position")) << listed;
            ExpectControl(listed["children"][i].at("control"), children[i].at("control"),
                          where + ".children[" + std::to_string(i) + "]");
        }
    }

    KyTestSettingsHome pHome_;
    KyTestSettingsHome sHome_;
    std::string persistence_;
    std::string file_;
};

// Each fixture as S lists it: every processor in the file's order with its
// name, id, kind and attributes, every control with its type, id, name and
// layout pairs, and of every array its members, pages, peers and children.
class MixerFixtures : public MixerPeers, public ::testing::WithParamInterface<const char*> {};

TEST_P(MixerFixtures, TheSurfaceListsTheFixtureExactlyAsTheFileSays)
{
    const char* name = GetParam();
    Prepare(name);
    const Json mixer = ReadFixture(name);
    std::set<std::string> keys = {"17"};
    for (const Json& processor : mixer["processors"]) {
        const Json attributes = processor.value("attributes", Json::object());
        for (const auto& attribute : attributes.items())
            keys.insert(attribute.key());
    }
    std::unique_ptr<Peer> p = StartApplication();
    std::unique_ptr<Peer> s = StartSurface();
    std::string command = "list";
    for (const std::string& key : keys)
        command += " " + key;
    const std::string line = s->Command(command);
    ASSERT_EQ(IntField(line, "status"), 0) << line;
    const Json listed = Json::parse(line).at("processors");
    ASSERT_EQ(listed.size(), mixer["processors"].size()) << line;
    for (size_t i = 0; i < listed.size(); ++i) {
        const Json& described = mixer["processors"][i];
        SCOPED_TRACE(described["id"].get<std::string>());
        EXPECT_EQ(listed[i].at("name"), described.at("name"));
        EXPECT_EQ(listed[i].at("persistenceId"), described.at("id"));
        const Json& attributes = listed[i].at("attributes");
        if (described.contains("kind")) {
            EXPECT_EQ(attributes.value("17", -1), described["kind"].get<int>()) << listed[i];
        }
        const Json describedAttributes = described.value("attributes", Json::object());
        for (const auto& attribute : describedAttributes.items())
            EXPECT_EQ(attributes.value(attribute.key(), Json()), attribute.value()) << attribute.key();
        std::vector<Json> published;
        for (const Json& control : described["controls"])
            Published(control, published);
        const Json& controls = listed[i].at("controls");
        ASSERT_EQ(controls.size(), published.size()) << listed[i];
        for (size_t c = 0; c < controls.size(); ++c)
            ExpectControl(controls[c], published[c], "controls[" + std::to_string(c) + "]");
    }
    EXPECT_EQ(s->Quit(), 0);
    EXPECT_EQ(p->Quit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Each, MixerFixtures,
                         ::testing::Values("mixer12.json", "system.json", "transport.json", "marker.json", "edit.json",
                                           "monitor.json", "colour.json", "knob.json", "softkeys.json"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             const std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

// The transport's Locate array (function 7) assigned to S's switch array
// of the same layout code: P freezes it, removes its fourth member and
// thaws it; S's array hears the three in that order.
TEST_F(MixerPeers, FreezingAnArrayRemovingAMemberAndThawingReachTheSurface)
{
    Prepare("transport.json");
    std::unique_ptr<Peer> p = StartApplication();
    std::unique_ptr<Peer> s = StartSurface();
    const std::string array = s->Command("surfarray switch 4 7");
    ASSERT_EQ(IntField(array, "status"), 0) << array;
    ASSERT_EQ(s->Status("assignproc 0 0"), 0);
    ASSERT_EQ(p->Status("freeze ctl transport 7"), 0);
    const std::string removed = p->Command("removemember transport 7 3");
    ASSERT_EQ(IntField(removed, "status"), 0) << removed;
    EXPECT_EQ(IntField(removed, "members"), 3) << removed;
    ASSERT_EQ(p->Status("thaw ctl transport 7"), 0);
    std::vector<std::string> seen;
    for (const int event : {kFrozen, kMemberRemoved, kThawed}) {
        const std::string line = s->WaitLine(
            [&](const std::string& l) {
                return Field(l, "kind") == "surface" && Field(l, "callback") == "control" &&
                       IntField(l, "event") == event;
            },
            kNetworkMilliseconds);
        ASSERT_FALSE(line.empty()) << "S never heard event " << event;
        seen.push_back(line);
    }
    for (const std::string& line : seen)
        EXPECT_EQ(Field(line, "wrapper"), Field(array, "wrapper")) << "not S's array: " << line;
    const auto at = [&](const std::string& line) {
        const auto& lines = s->Lines();
        return std::find(lines.begin(), lines.end(), line) - lines.begin();
    };
    EXPECT_LT(at(seen[0]), at(seen[1]));
    EXPECT_LT(at(seen[1]), at(seen[2]));
    // Malformed commands change nothing.
    for (const char* command :
         {"removemember transport 7 3", "removemember transport 7 x", "removemember transport 9 0",
          "removemember nowhere 7 0", "removemember transport 7/0 0"})
        EXPECT_NE(Field(p->Command(command), "error"), "") << command;
    const std::string next = p->Command("removemember transport 7 2");
    EXPECT_EQ(IntField(next, "status"), 0) << next;
    EXPECT_EQ(IntField(next, "members"), 2) << next;
    // S hears that removal too; it quits with no event still on its way.
    EXPECT_FALSE(s->WaitLine(
                      [&](const std::string& l) {
                          return Field(l, "kind") == "surface" && Field(l, "callback") == "control" &&
                                 IntField(l, "event") == kMemberRemoved;
                      },
                      kNetworkMilliseconds)
                     .empty())
        << "S never heard the second removal";
    EXPECT_EQ(s->Quit(), 0);
    EXPECT_EQ(p->Quit(), 0);
}

// S's fader assigned to the first strip's: P answers S's requests as its
// confirmation commands say (replace, refuse, pass), and a malformed
// command changes no answer.
TEST_F(MixerPeers, ConfirmationsAnswerTheSurfacesRequestsAsTheCommandsSay)
{
    Prepare("mixer12.json");
    std::unique_ptr<Peer> p = StartApplication();
    std::unique_ptr<Peer> s = StartSurface();
    ASSERT_EQ(s->Status("controls"), 0);
    ASSERT_EQ(s->Status("assign"), 0);
    ASSERT_FALSE(
        s->WaitLine([](const std::string& l) { return Field(l, "callback") == "completion"; }, kNetworkMilliseconds)
            .empty());
    ASSERT_EQ(p->Status("confirm strip1 6 0 replace 60"), 0);
    for (const char* malformed : {"confirm strip1 6 0 replace", "confirm strip1 6 0 maybe", "confirm strip1 6 15 pass",
                                  "confirm strip99 6 0 pass", "confirm strip1 6 0 replace 70000"})
        EXPECT_NE(Field(p->Command(malformed), "error"), "") << malformed;
    const struct {
        const char* policy;
        int request;
        const char* answered;
        int index;
    } cases[] = {{"", 80, "replace", 60},
                 {"confirm strip1 6 0 refuse", 90, "refuse", 60},
                 {"confirm strip1 6 0 pass", 70, "pass", 70}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answered);
        if (*c.policy != '\0') {
            ASSERT_EQ(p->Status(c.policy), 0);
        }
        ASSERT_EQ(s->Status("reqindex " + std::to_string(c.request)), 0);
        const std::string confirmed = p->WaitLine(
            [](const std::string& l) { return Field(l, "kind") == "processor" && Field(l, "callback") == "confirm"; },
            kNetworkMilliseconds);
        ASSERT_FALSE(confirmed.empty()) << "P was never asked";
        EXPECT_EQ(Field(confirmed, "processor"), "strip1") << confirmed;
        EXPECT_EQ(IntField(confirmed, "value"), c.request) << confirmed;
        EXPECT_EQ(Field(confirmed, "policy"), c.answered) << confirmed;
        EXPECT_EQ(IntField(confirmed, "answer"), c.index) << confirmed;
        // A refused request leaves the position where it was; another one
        // lands as answered.
        if (std::string(c.answered) != "refuse") {
            EXPECT_FALSE(p->WaitLine(
                              [&](const std::string& l) {
                                  return Field(l, "callback") == "primitive" && IntField(l, "position") == c.index;
                              },
                              kNetworkMilliseconds)
                             .empty())
                << "P never saw " << c.index;
        }
        EXPECT_EQ(IntField(p->Command("getindex strip1 6 0"), "index"), c.index);
    }
    EXPECT_EQ(s->Quit(), 0);
    EXPECT_EQ(p->Quit(), 0);
}

// A block S sends is kept in P's home; a new P of the same description
// hands it back byte for byte.
TEST_F(MixerPeers, AStoredSurfaceBlockComesBackAfterTheApplicationRestarts)
{
    Prepare("mixer12.json");
    std::string sentDigest;
    {
        std::unique_ptr<Peer> p = StartApplication();
        std::unique_ptr<Peer> s = StartSurface();
        const std::string sent = s->Command("senddata 7 3000");
        ASSERT_EQ(IntField(sent, "status"), 0) << sent;
        sentDigest = Field(sent, "digest");
        const std::string kept = p->WaitEvent(18, kNetworkMilliseconds);
        EXPECT_EQ(Field(kept, "stored"), "true") << kept;
        const Json blocks = Json::parse(p->Command("surfacedata")).at("blocks");
        ASSERT_EQ(blocks.size(), 1u) << blocks;
        EXPECT_EQ(blocks[0].at("id"), 7) << blocks;
        EXPECT_EQ(blocks[0].at("size"), 3000) << blocks;
        EXPECT_EQ(s->Quit(), 0);
        EXPECT_EQ(p->Quit(), 0);
    }
    std::unique_ptr<Peer> p = StartApplication();
    std::unique_ptr<Peer> s = StartSurface();
    const std::string back = s->Command("getdata 7");
    EXPECT_EQ(IntField(back, "status"), 0) << back;
    EXPECT_EQ(IntField(back, "size"), 3000) << back;
    EXPECT_EQ(Field(back, "digest"), sentDigest) << back;
    EXPECT_EQ(Field(back, "intact"), "true") << back;
    EXPECT_EQ(s->Quit(), 0);
    EXPECT_EQ(p->Quit(), 0);
}

// The first strip's meter, assigned to S's meter with the strip and shown
// by S, gets a slot in P's channel that P's client hears of.
TEST_F(MixerPeers, AMeterTheSurfaceShowsGetsASlotInTheApplication)
{
    Prepare("mixer12.json");
    std::unique_ptr<Peer> p = StartApplication();
    // Meter level 3 on both sides: S tells P of the meters it shows only
    // above level 2, and sets its peer level once attached.
    ASSERT_EQ(p->Status("setattr node 94 int 3"), 0);
    std::unique_ptr<Peer> s = StartSurface("surface meter 63");
    ASSERT_EQ(s->Status("assignproc 0 0"), 0);
    ASSERT_EQ(s->Status("nodeattr 95 3"), 0);
    ASSERT_EQ(s->Status("showmeter"), 0);
    const auto shownRecord = [](const std::string& l) {
        if (Field(l, "kind") != "event" || IntField(l, "event") != kVisibilityChanged)
            return false;
        return !Json::parse(l).at("shown").empty();
    };
    const std::string shown = p->WaitLine(shownRecord, kNetworkMilliseconds);
    ASSERT_FALSE(shown.empty()) << "P's meter was never shown";
    const Json event = Json::parse(shown);
    ASSERT_EQ(event.at("shown").size(), 1u) << shown;
    const long long shownSlot = event["shown"][0].at("visibility").get<long long>();
    ASSERT_NE(shownSlot, -1) << shown;
    EXPECT_EQ(IntField(p->Command("meterslot strip1 10034"), "slot"), shownSlot);
    EXPECT_EQ(s->Quit(), 0);
    EXPECT_EQ(p->Quit(), 0);
}

// A level set on the first strip's meter while S shows it reaches a reader
// on port 10001: a KYBM datagram of P's node id carries the meter's slot
// (class, index and generation of the slot P reported), its first leg's
// level in the slot's first word.
TEST_F(MixerPeers, AMeterLevelReachesAReaderOfTheBatchedMeterDatagrams)
{
    MeterDatagramReader reader;
    ASSERT_TRUE(reader.Bound());
    Prepare("mixer12.json");
    std::unique_ptr<Peer> p = StartApplication();
    // S tells P of the meters it shows only while its peer level is above 2,
    // a level its node hands to P's too.
    std::unique_ptr<Peer> s = StartSurface("surface meter 63");
    ASSERT_EQ(s->Status("assignproc 0 0"), 0);
    ASSERT_EQ(s->Status("nodeattr 95 3"), 0);
    ASSERT_EQ(s->Status("showmeter"), 0);
    const std::string shown = p->WaitLine(
        [](const std::string& l) {
            return Field(l, "kind") == "event" && IntField(l, "event") == kVisibilityChanged &&
                   !Json::parse(l).at("shown").empty();
        },
        kNetworkMilliseconds);
    ASSERT_FALSE(shown.empty()) << "P's meter was never shown";
    const Json event = Json::parse(shown);
    const auto slot = static_cast<uint32_t>(event["shown"][0].at("visibility").get<int64_t>());
    const auto format = static_cast<uint32_t>(event["shown"][0].at("format").get<int64_t>());
    const auto nodeId = static_cast<uint32_t>(event.at("nodeId").get<int64_t>());
    ASSERT_NE(slot, 0xFFFFFFFFu) << shown;
    // The level is leg value 0, the first word of a one-leg slot.
    ASSERT_EQ(format >> 27, 1u) << shown;
    ASSERT_NE(format & 0x1, 0u) << "the format carries no level: " << shown;
    // P's meter primitives hand their values to the datagrams only while P's
    // own level is 3 and its peer level 2.
    ASSERT_EQ(p->Status("setattr node 95 int 2"), 0);
    constexpr float kLevel = 0.75F;
    const std::string set = p->Command("meters strip1 10034 0 0.75 1 0");
    ASSERT_EQ(IntField(set, "status"), 0) << set;

    const uint32_t slotClass = slot >> 24;
    const uint32_t index = slot & 0xFFFF;
    const auto tag = static_cast<uint8_t>(slot >> 16);
    float seen = 0;
    const bool read = reader.WaitFor(
        [&](const KyMeterDatagram::Decoded& datagram) {
            const KyMeterDatagram::Header& header = datagram.GetHeader();
            uint32_t word = 0;
            uint8_t carried = 0;
            if (header.nodeId != nodeId || header.slotClass != slotClass || !datagram.Word(index, 0, word) ||
                !datagram.Tag(index, carried) || carried != tag)
                return false;
            seen = std::bit_cast<float>(word);
            // The meter's table holds levels to two decimals.
            return std::fabs(seen - kLevel) < 0.006F;
        },
        kNetworkMilliseconds);
    EXPECT_TRUE(read) << "no datagram of node " << nodeId << " carried slot " << index << " of class " << slotClass
                      << " with the level; last seen there: " << seen << "; datagrams read: " << reader.Decoded();
    EXPECT_EQ(s->Quit(), 0);
    EXPECT_EQ(p->Quit(), 0);
}

}  // namespace
