// Kivaslink loaded into the simulated host, in a process of its own, with
// the protocol library running behind it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "adapters/kivas/hostsim/tests/HostSimPeer.h"
#include "platform/peerlines/PeerBlocks.h"

namespace {

class HostSimTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home_ =
            std::filesystem::temp_directory_path() / ("kivas-host-" + std::to_string(getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_);
        host_ = std::make_unique<HostSimPeer>(home_.string());
        ASSERT_TRUE(host_->Ready());
    }
    void TearDown() override
    {
        EXPECT_EQ(host_->Quit(), 0);
        std::filesystem::remove_all(home_);
    }

    std::string Run(const std::string& command, std::vector<std::string>* messages = nullptr)
    {
        return host_->Run(command, messages);
    }
    std::vector<std::string> Messages(const std::string& command) { return host_->Messages(command); }

    // The library loaded, object 1 made with the sink set; the path of a
    // list of one parameter.
    std::string LoadedWithOneParameter()
    {
        const auto list = home_ / "list.json";
        std::ofstream(list) << R"([{"id": 1, "path": "Editor|a"}])";
        Run(std::string("load ") + KIVASLINK_PATH);
        Run("create");
        Run("setsink");
        return list.string();
    }

    // The surface program's result line of command.
    static std::string SurfaceCommand(ProbeProcess& surface, const std::string& command, int milliseconds = 30000)
    {
        surface.WriteLine(command);
        return surface.WaitForLineWith("\"cmd\":\"" + command.substr(0, command.find(' ')) + "\"", milliseconds);
    }
    // A surface program with its node and surface registered that has found
    // the host's node, with its seven fixed processors and that many
    // strips; null after a failure.
    std::unique_ptr<ProbeProcess> SurfaceOnTheNode(int strips = 0, const std::string& made = "surface")
    {
        const auto surfaceHome = home_ / "surface";
        std::filesystem::create_directories(surfaceHome);
        auto surface = std::make_unique<ProbeProcess>(std::vector<std::string>{},
                                                      std::vector<std::string>{"DODOREZE_HOME=" + surfaceHome.string()},
                                                      RAZEV_WRAPPER_SURFACE_PATH, true);
        if (!surface->Started() || surface->WaitForLineWith("\"kind\":\"ready\"").empty()) {
            ADD_FAILURE() << "the surface program did not start";
            return nullptr;
        }
        for (const std::string& command :
             {std::string("init"), std::string("node"), "persist KivasSurface" + std::to_string(getpid()),
              "register KivasSurface" + std::to_string(getpid()), made}) {
            const std::string answer = SurfaceCommand(*surface, command);
            if (Field(answer, "status") != "0") {
                ADD_FAILURE() << command << " failed: " << answer;
                return nullptr;
            }
        }
        const std::string found = SurfaceCommand(*surface, "find BrenicaNode 60000", 120000);
        if (Field(found, "status") != "0" || Field(found, "processors") != std::to_string(7 + strips)) {
            ADD_FAILURE() << found;
            return nullptr;
        }
        return surface;
    }

    // The index of the processor with that persistence id among the node's
    // processors, in the order the surface program listed them; -1 without.
    static int ProcessorIndex(const std::string& listed, const std::string& persistenceId)
    {
        const std::string id = "\"persistenceId\":\"";
        int at = 0;
        for (size_t from = listed.find(id); from != std::string::npos; from = listed.find(id, from + 1), ++at) {
            if (listed.compare(from + id.size(), persistenceId.size() + 1, persistenceId + "\"") == 0)
                return at;
        }
        return -1;
    }

    // H started on Session A, and a surface program on its node whose fader
    // is assigned to the Vocal strip's (Strip-1), with the strip assigned to
    // its surface as well when `wholeStrip`; null after a failure.
    std::unique_ptr<ProbeProcess> VocalStripSurface(bool wholeStrip, const std::string& made = "surface")
    {
        Run(std::string("load ") + KIVASLINK_PATH);
        Run("create");
        Run("setsink");
        Run("start");
        Run(std::string("list 1 ") + KIVAS_FIXTURES + "/session-a.json");
        std::unique_ptr<ProbeProcess> surface = SurfaceOnTheNode(2, made);
        if (surface == nullptr || Field(SurfaceCommand(*surface, "attach ZoziviX unit"), "status") != "0")
            return nullptr;
        const std::string listed = SurfaceCommand(*surface, "list");
        const int index = ProcessorIndex(listed, "Strip-1");
        vocalIndex_ = index;
        systemIndex_ = ProcessorIndex(listed, "Om-System");
        std::vector<std::string> commands = {"controls " + std::to_string(index), "assign"};
        if (wholeStrip)
            commands.insert(commands.begin() + 1, "assignsurface 0");
        for (const std::string& command : commands) {
            if (index < 0 || Field(SurfaceCommand(*surface, command), "status") != "0") {
                ADD_FAILURE() << command << " failed: " << listed;
                return nullptr;
            }
        }
        return surface;
    }

    // Whether the surface program reports its fader's primitive at that
    // index before 30 s without one pass.
    static bool PrimitiveReaches(ProbeProcess& surface, int primitive, int index)
    {
        const std::string part = "\"primitiveId\":" + std::to_string(primitive) + ",";
        for (std::string line = surface.WaitForLineWith(part, 30000); !line.empty();
             line = surface.WaitForLineWith(part, 30000)) {
            if (Field(line, "position") == std::to_string(index))
                return true;
        }
        return false;
    }
    // The surface program's assignments made, each answered 0, and then the
    // surface shown: their result lines; empty after a failure.
    static std::vector<std::string> AssignedAndShown(ProbeProcess& surface, const std::vector<std::string>& assignments)
    {
        std::vector<std::string> results;
        for (const std::string& command : assignments) {
            results.push_back(SurfaceCommand(surface, command));
            if (Field(results.back(), "status") != "0") {
                ADD_FAILURE() << command << ": " << results.back();
                return {};
            }
        }
        if (Field(SurfaceCommand(surface, "surfattr 11 1 2"), "status") != "0") {
            ADD_FAILURE() << "the surface was not shown";
            return {};
        }
        return results;
    }

    // Whether H's commands, sent again and again, give the surface program's
    // primitive of the lines with that part the field's value. A control's
    // assignment and its showing complete in the node's own time, and a
    // value sent before is not sent again: the commands end with the value
    // wanted after another one.
    bool SentUntilShown(ProbeProcess& surface, const std::vector<std::string>& commands, const std::string& part,
                        const std::string& field, const std::string& value)
    {
        for (int attempt = 0; attempt < 20; ++attempt) {
            for (const std::string& command : commands)
                Run(command);
            for (std::string line = surface.WaitForLineWith(part, 1000); !line.empty();
                 line = surface.WaitForLineWith(part, 1000)) {
                if (Field(line, field) == value)
                    return true;
            }
        }
        return false;
    }
    // The surface program ends, then H's object.
    void EndWith(ProbeProcess& surface)
    {
        surface.WriteLine("quit");
        surface.CloseInput();
        EXPECT_EQ(surface.Wait(), 0);
        Run("stop");
        Run("release");
    }

    std::filesystem::path home_;
    std::unique_ptr<HostSimPeer> host_;
    // The Vocal strip's and the system processor's indexes among the node's
    // processors.
    int vocalIndex_ = -1;
    int systemIndex_ = -1;
};

TEST(KivaslinkLibrary, ExportsOnlyTheFourEntryPoints)
{
    FILE* pipe = ::popen((std::string("nm -D --defined-only ") + KIVASLINK_PATH).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text = line;
        text.erase(text.find_last_not_of("\r\n") + 1);
        names.insert(text.substr(text.rfind(' ') + 1));
    }
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(names, (std::set<std::string>{"DllCanUnloadNow", "DllGetClassObject", "DllRegisterServer",
                                            "DllUnregisterServer"}));
}

TEST_F(HostSimTest, LoadsFromTheStoreAndServesOneAdaptedObject)
{
    EXPECT_EQ(Field(Run("load"), "error"), "not registered");
    EXPECT_EQ(Field(Run(std::string("load ") + KIVASLINK_PATH), "status"), "0");
    EXPECT_EQ(Field(Run("getclass other"), "hresult"), "0x80040111");
    EXPECT_EQ(Field(Run("getclass null"), "hresult"), "0x80004003");
    EXPECT_EQ(Field(Run("register"), "hresult"), "0x00000000");
    EXPECT_EQ(Field(Run("unload"), "status"), "0");
    // Registered: the store names the library.
    EXPECT_EQ(Field(Run("load"), "path"), std::filesystem::canonical(KIVASLINK_PATH).string());

    EXPECT_EQ(Field(Run("canunload"), "hresult"), "0x00000000");
    EXPECT_EQ(Field(Run("create"), "object"), "1");
    EXPECT_TRUE(Messages("setsink").empty());
    auto sent = Messages("start");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Field(sent[0], "header"), "05000d0000000100000000000000000000000000");
    EXPECT_EQ(Field(sent[0], "from"), "host");
    EXPECT_TRUE(Messages("start").empty());
    const std::string query = Run("query");
    for (const char* key : {"a", "b", "c", "value"})
        EXPECT_EQ(Field(query, key), "0") << key;
    EXPECT_EQ(Field(query, "nulltriple"), "0x80004003");
    EXPECT_EQ(Field(query, "nullvalue"), "0x80004003");
    EXPECT_EQ(Field(Run("slot7"), "hresult"), "0x80004001");
    EXPECT_EQ(Field(Run("canunload"), "hresult"), "0x00000001");
    sent = Messages("stop");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Field(sent[0], "header"), "050007000000ffffffff00000000010000000100");
    EXPECT_EQ(Field(sent[0], "data"), "00");
    EXPECT_EQ(Field(Run("release"), "count"), "0");
    EXPECT_EQ(Field(Run("canunload"), "hresult"), "0x00000000");
    EXPECT_EQ(Field(Run("unload"), "status"), "0");
    EXPECT_EQ(Field(Run("load"), "status"), "0");
    EXPECT_EQ(Field(Run("create"), "object"), "2");
    Run("setsink");
    EXPECT_EQ(Messages("start").size(), 1u);
    EXPECT_EQ(Field(Run("unregister"), "hresult"), "0x00000000");
    EXPECT_EQ(Field(Run("release"), "count"), "0");
}

// A copy of the library elsewhere binds the protocol library beside itself,
// not the one beside the program.
TEST_F(HostSimTest, LibraryLoadsTheProtocolLibraryBesideItself)
{
    const auto folder = home_ / "plugins";
    std::filesystem::create_directories(folder);
    const auto real = std::filesystem::canonical(KIVASLINK_PATH).parent_path();
    std::filesystem::copy_file(real / "libKivaslink.so", folder / "libKivaslink.so");
    std::filesystem::copy_file(std::filesystem::canonical(real / "libRazev2.so"), folder / "libRazev2.so");
    ASSERT_EQ(Field(Run("load " + (folder / "libKivaslink.so").string()), "status"), "0");
    Run("create");
    Run("setsink");
    EXPECT_EQ(Messages("start").size(), 1u);
    std::ifstream maps("/proc/" + std::to_string(host_->Pid()) + "/maps");
    std::string line;
    bool beside = false;
    bool program = false;
    while (std::getline(maps, line)) {
        beside = beside || line.find((folder / "libRazev2.so").string()) != std::string::npos;
        program = program || line.find((real / "libRazev2.so").string()) != std::string::npos;
    }
    EXPECT_TRUE(beside);
    EXPECT_FALSE(program);
    Run("release");
}

TEST_F(HostSimTest, OnlyAnObjectMadeAloneAnswers)
{
    Run(std::string("load ") + KIVASLINK_PATH);
    Run("create");  // 1, with the adapter
    Run("create");  // 2
    Run("setsink 2");
    EXPECT_TRUE(Messages("start 2").empty());
    EXPECT_TRUE(Messages("nodedatarequest 2").empty());
    Run("release 1");
    Run("create");  // 3, made while 2 lives
    Run("setsink 3");
    EXPECT_TRUE(Messages("start 3").empty());
    Run("release 2");
    Run("release 3");
    Run("create");  // 4, alone again
    Run("setsink 4");
    EXPECT_EQ(Messages("start 4").size(), 1u);
    Run("release 4");
}

TEST_F(HostSimTest, ParameterListNodeDataAndIdentity)
{
    const auto list = home_ / "list.json";
    std::ofstream(list) << R"([{"id": 7, "path": "Mixer | 3 | Volume", "type": 2, "n1": -60, "n2": 12},
                              {"id": 8, "path": "Editor|Jog", "detail": "a|b", "extra": "x", "type": 8.9}])";
    Run(std::string("load ") + KIVASLINK_PATH);
    Run("create");
    Run("setsink");
    Run("start");
    auto sent = Messages("list 1 " + list.string());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Field(sent[0], "header"), "050007000000ffffffff00000000010000000100");
    EXPECT_EQ(Field(sent[0], "data"), "01");
    // Once complete, a second list is answered by nothing.
    EXPECT_TRUE(Messages("list 1 " + list.string()).empty());

    std::string block;
    for (int i = 0; i < 64; ++i) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", (i * 37) & 0xFF);
        block += two;
    }
    EXPECT_TRUE(Messages("nodedata 1 " + block).empty());
    sent = Messages("nodedatarequest");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Field(sent[0], "header"), "0500100000000100000000000000400000000400");
    EXPECT_EQ(Field(sent[0], "data"), block);
    sent = Messages("identity");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Field(sent[0], "header"), "0500140000000000000000000000000000000000");
    Run("stop");
    sent = Messages("nodedatarequest");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Field(sent[0], "data"), block);
    Run("release");
}

TEST_F(HostSimTest, RoundsOfStartListStopEndEach)
{
    const std::string list = LoadedWithOneParameter();
    for (int round = 0; round < 100; ++round) {
        std::vector<std::string> sent;
        Run("start", &sent);
        Run("list 1 " + list, &sent);
        Run("stop", &sent);
        ASSERT_EQ(sent.size(), 3u) << round;
        EXPECT_EQ(Field(sent[1], "data"), "01");
        EXPECT_EQ(Field(sent[2], "data"), "00");
    }
    Run("release");
}

// The same rounds while a surface attaches and asks the node for its data
// again and again, its commands sent without waiting: the library's data
// requests take the adapter lock that the host's calls hold.
TEST_F(HostSimTest, RoundsOfStartListStopWhileASurfaceAttachesAndAsksForData)
{
    constexpr int kRounds = 100;
    const std::string list = LoadedWithOneParameter();
    Run("start");
    ASSERT_EQ(Messages("list 1 " + list).size(), 1u);
    std::string bytes;
    for (int i = 0; i < 64; ++i)
        bytes += static_cast<char>(i * 3 + 7);
    Run("nodedata 1 " + HostHex(bytes));
    std::unique_ptr<ProbeProcess> surface = SurfaceOnTheNode();
    ASSERT_NE(surface, nullptr);

    constexpr int kAttachEvery = 10;
    // Every command of the surface answered: an attach taken, or refused
    // while the host collected its list; every request given the block. Its
    // lines are read as they come, so that it never waits on a full pipe.
    const std::string digest = RazevPeer::Digest(bytes.data(), bytes.size());
    int attached = 0;
    int refused = 0;
    int fetched = 0;
    const auto take = [&](const std::string& line) {
        if (Field(line, "cmd") == "attach") {
            const std::string status = Field(line, "status");
            EXPECT_TRUE(status == "0" || status == "43") << line;
            (status == "0" ? attached : refused) += 1;
        } else if (Field(line, "cmd") == "getdata") {
            ++fetched;
            EXPECT_EQ(Field(line, "status"), "0") << line;
            EXPECT_EQ(Field(line, "digest"), digest) << line;
        }
    };
    std::string line;
    for (int round = 0; round < kRounds; ++round) {
        if (round % kAttachEvery == 0) {
            ASSERT_TRUE(surface->WriteLine("attach ZoziviX unit"));
        }
        ASSERT_TRUE(surface->WriteLine("getdata 0"));
        std::vector<std::string> sent;
        Run("stop", &sent);
        Run("start", &sent);
        Run("list 1 " + list, &sent);
        // The identity reply may come at any point: the rounds' own messages.
        std::vector<std::string> own;
        for (const std::string& message : sent) {
            if (Field(message, "code") != "20")
                own.push_back(message);
        }
        ASSERT_EQ(own.size(), 3u) << round;
        EXPECT_EQ(Field(own[0], "data"), "00");
        EXPECT_EQ(Field(own[1], "code"), "13");
        EXPECT_EQ(Field(own[2], "data"), "01");
        while (surface->ReadLine(line, 0))
            take(line);
    }
    while ((attached + refused < kRounds / kAttachEvery || fetched < kRounds) && surface->ReadLine(line, 60000))
        take(line);
    EXPECT_EQ(attached + refused, kRounds / kAttachEvery);
    EXPECT_EQ(fetched, kRounds);
    if (attached == 0) {
        EXPECT_EQ(Field(SurfaceCommand(*surface, "attach ZoziviX unit"), "status"), "0");
    }
    Run("stop");
    surface->WriteLine("quit");
    surface->CloseInput();
    EXPECT_EQ(surface->Wait(), 0);
    Run("release");
}

// The host with Kivaslink, and a surface program that finds its node,
// attaches and exchanges the node data block.
TEST_F(HostSimTest, SurfaceFindsBrenicaNodeAttachesAndSharesItsData)
{
    const std::string list = LoadedWithOneParameter();
    Run("start");
    ASSERT_EQ(Messages("list 1 " + list).size(), 1u);

    std::unique_ptr<ProbeProcess> surface = SurfaceOnTheNode();
    ASSERT_NE(surface, nullptr);
    const auto Command = [&](const std::string& command, int milliseconds = 30000) {
        return SurfaceCommand(*surface, command, milliseconds);
    };

    // A surface of another family than the one named: the other identity.
    ASSERT_EQ(Field(Command("attach ZoziviX unit"), "status"), "0");
    const std::string identity = host_->WaitForLineWith("0500140000000000000000000000280000000300", 30000);
    ASSERT_FALSE(identity.empty());
    EXPECT_EQ(Field(identity, "from"), "library");
    EXPECT_EQ(Field(identity, "data"), HostHex("{D83B5E20-6C9A-4F17-A3E6-0B92F4C71D85}") + "0000");

    // The processors by the persistence ids the surface reads.
    const std::string listed = Command("list");
    ASSERT_EQ(Field(listed, "status"), "0") << listed;
    std::multiset<std::string> names;
    const std::string processor = "\"kind\":\"processor\"";
    const std::string id = "\"persistenceId\":\"";
    for (size_t at = listed.find(processor); at != std::string::npos; at = listed.find(processor, at)) {
        at = listed.find(id, at);
        if (at == std::string::npos)
            break;
        at += id.size();
        names.insert(listed.substr(at, listed.find('"', at) - at));
    }
    EXPECT_EQ(names, (std::multiset<std::string>{"Left Edit", "Right Edit", "Transport", "Monitor", "Om-Marker",
                                                 "Om-System", "Key Commands"}))
        << listed;
    auto sent = Messages("identity");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Field(sent[0], "data"), Field(identity, "data"));

    // The host's block reaches the surface unchanged.
    std::string bytes;
    for (int i = 0; i < 64; ++i)
        bytes += static_cast<char>(i * 5 + 1);
    const std::string block = HostHex(bytes);
    Run("nodedata 1 " + block);
    const std::string arrived = surface->WaitForLineWith("\"event\":20", 30000);
    ASSERT_FALSE(arrived.empty());
    EXPECT_EQ(Field(arrived, "size"), "64") << arrived;
    EXPECT_EQ(Field(arrived, "digest"), RazevPeer::Digest(bytes.data(), bytes.size())) << arrived;

    // The surface's own block, once announced, answers the next request and
    // the ones after it from the copy.
    ASSERT_EQ(Field(Command("provide 0 16"), "status"), "0");
    ASSERT_EQ(Field(Command("announce"), "status"), "0");
    std::string answered;
    for (int attempt = 0; attempt < 200 && answered.empty(); ++attempt) {
        sent = Messages("nodedatarequest");
        if (sent.size() == 1 && Field(sent[0], "header") == "0500100000000100000000000000100000000400")
            answered = Field(sent[0], "data");
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::vector<uint8_t> pattern = RazevPeer::PatternBlock(0, 16);
    EXPECT_EQ(answered, HostHex(std::string(pattern.begin(), pattern.end())));
    Run("stop");
    sent = Messages("nodedatarequest");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Field(sent[0], "data"), answered);
    surface->WriteLine("quit");
    surface->CloseInput();
    EXPECT_EQ(surface->Wait(), 0);
    Run("release");
}

// H's line of the adapter's message with that header (class 3: code,
// parameter, 0, data length, value type) and data, as it prints them.
std::string HostMessage(uint32_t code, uint32_t id, uint32_t length, uint16_t type, const std::string& data)
{
    std::string bytes;
    const auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(3, 2);
    for (uint32_t word : {code, id, 0u, length})
        put(word, 4);
    put(type, 2);
    // A message without data has no "data" field; a value without data, a
    // trigger, says its value type.
    if (!data.empty())
        return "\"header\":\"" + HostHex(bytes) + "\",\"class\":3,\"code\":" + std::to_string(code) + ",\"data\":\"" +
               data + "\"";
    return "\"header\":\"" + HostHex(bytes) + "\",\"class\":3,\"code\":" + std::to_string(code) +
           (code == 1 ? ",\"type\":" + std::to_string(type) + "}" : std::string("}"));
}

// A surface program on Session A's node, its fader assigned to the Vocal
// strip's (Strip-1): its touch and positions reach H as the exact gains of
// the fader table, and its mute key as touch, value and release of the mute,
// with the key's LED lit at once.
TEST_F(HostSimTest, ASurfacesFaderOnTheVocalStripSendsTheHostExactGainsAndMute)
{
    std::unique_ptr<ProbeProcess> surface = VocalStripSurface(false);
    ASSERT_NE(surface, nullptr);
    const auto Command = [&](const std::string& command) { return SurfaceCommand(*surface, command); };

    // Touch, positions 728 and 6 of the table, release.
    for (const char* request : {"reqindex 1 1", "reqindex 728", "reqindex 6", "reqindex 0 1"})
        ASSERT_EQ(Field(Command(request), "status"), "0") << request;
    for (const std::string& message : {HostMessage(5, 1001, 1, 1, "01"), HostMessage(1, 1001, 4, 2, "00000000"),
                                       HostMessage(1, 1001, 4, 2, "0000c8c2"), HostMessage(5, 1001, 1, 1, "00")})
        EXPECT_FALSE(host_->WaitForLineWith(message, 30000).empty()) << message;

    // The mute key pressed: touch, true and release of the mute at H, and
    // the key's LED (primitive 8) at 1 on the surface.
    ASSERT_EQ(Field(Command("reqindex 1 7"), "status"), "0");
    for (const std::string& message :
         {HostMessage(5, 1002, 1, 1, "01"), HostMessage(1, 1002, 1, 1, "01"), HostMessage(5, 1002, 1, 1, "00")})
        EXPECT_FALSE(host_->WaitForLineWith(message, 30000).empty()) << message;
    EXPECT_TRUE(PrimitiveReaches(*surface, 8, 1)) << "the mute key's LED never lit";
    EndWith(*surface);
}

// The Vocal strip assigned to a surface program's surface, its fader to the
// surface's fader: hidden, the strip ignores H's gain but shows H's mute;
// once the surface says it is visible the strip asks H for its values in
// the order declared, and H's gain moves the surface's fader to the table's
// index.
TEST_F(HostSimTest, TheVocalStripIgnoresTheHostsGainUntilASurfaceShowsIt)
{
    std::unique_ptr<ProbeProcess> surface = VocalStripSurface(true);
    ASSERT_NE(surface, nullptr);
    const auto Command = [&](const std::string& command) { return SurfaceCommand(*surface, command); };

    // Hidden: the gain leaves the fader alone, the mute sets its key and LED.
    Run("float 1001 -12.0");
    Run("bool 1002 1");
    bool moved = false;
    bool key = false;
    bool led = false;
    while (!(key && led)) {
        const std::string line = surface->WaitForLineWith("\"callback\":\"primitive\"", 30000);
        if (line.empty())
            break;
        const std::string primitive = Field(line, "primitiveId");
        moved = moved || (primitive == "0" && Field(line, "position") != "0");
        key = key || (primitive == "7" && Field(line, "position") == "1");
        led = led || (primitive == "8" && Field(line, "position") == "1");
    }
    EXPECT_TRUE(key && led) << "the hidden strip's mute key and LED stayed off";
    EXPECT_FALSE(moved) << "the hidden strip took the host's gain";

    // Shown: H is asked for gain, mute, phase, solo and automation mode.
    ASSERT_EQ(Field(Command("surfattr 11 1 2"), "status"), "0");
    for (const uint32_t parameter : {1001u, 1002u, 1004u, 1003u, 1006u})
        EXPECT_FALSE(host_->WaitForLineWith(HostMessage(2, parameter, 0, 0, ""), 30000).empty()) << parameter;
    Run("float 1001 -12.0");
    EXPECT_TRUE(PrimitiveReaches(*surface, 0, 464)) << "H's -12 dB never put the shown fader at index 464";
    EndWith(*surface);
}

// Started and given Session A, the adapter sends its start message (class 5,
// code 13), asks H for the monitor's values and then the reset key's, the
// only values the end of the list asks for, and only then says it is ready.
TEST_F(HostSimTest, SessionAsListEndsWithTheResetKeysRequestAndThenReady)
{
    Run(std::string("load ") + KIVASLINK_PATH);
    Run("create");
    Run("setsink");
    std::vector<std::string> sent = Messages("start");
    Run(std::string("list 1 ") + KIVAS_FIXTURES + "/session-a.json", &sent);
    std::vector<std::string> codes;
    for (const std::string& message : sent)
        codes.push_back(Field(message, "class") + " " + Field(message, "code"));
    ASSERT_EQ(codes, (std::vector<std::string>{"5 13", "3 2", "3 2", "3 2", "3 2", "3 2", "3 2", "3 2", "3 2", "5 7"}));
    // The monitor asks first: the volume and its label, mute, dim and the
    // three speaker sets.
    const uint32_t asked[] = {5001, 5001, 5002, 5003, 5010, 5011, 5012, 8001};
    for (size_t i = 0; i < std::size(asked); ++i)
        EXPECT_NE(sent[i + 1].find(HostMessage(2, asked[i], 0, 0, "")), std::string::npos) << sent[i + 1];
    EXPECT_EQ(Field(sent[9], "data"), "01") << sent[9];
    Run("stop");
    Run("release");
}

// The Vocal strip shown on a surface program whose meter is assigned to the
// strip's: H's peak level of -12 dB puts the meter at index 90 of its table.
TEST_F(HostSimTest, TheShownVocalStripsMeterTakesTheHostsPeakLevel)
{
    std::unique_ptr<ProbeProcess> surface = VocalStripSurface(true, "surface meter 63");
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(AssignedAndShown(*surface, {"assignmeter " + std::to_string(vocalIndex_) + " 63"}).size(), 1u);
    ASSERT_EQ(Field(SurfaceCommand(*surface, "showmeter"), "status"), "0");
    const bool reached = SentUntilShown(*surface, {"float 1005 -30.0", "float 1005 -12.0"},
                                        "\"class\":\"KyPrimitiveMeter\"", "position", "90");
    EXPECT_TRUE(reached) << "H's -12 dB never put the surface's meter at index 90";
    EndWith(*surface);
}

// The Vocal strip shown on a surface program with switches assigned to the
// strip's automation mode switch (layout code 14) and to the system
// processor's mute reset (layout code 1): H's mode 0.0 is the surface's mode
// 3, the surface's pick of mode 1 reaches H as 1.0, and the reset key
// reaches H as a trigger without data.
TEST_F(HostSimTest, TheAutomationModeAndTheResetKeyOfASurfaceProgramReachTheHost)
{
    std::unique_ptr<ProbeProcess> surface = VocalStripSurface(true);
    ASSERT_NE(surface, nullptr);
    const auto Command = [&](const std::string& command) { return SurfaceCommand(*surface, command); };
    const std::vector<std::string> made = AssignedAndShown(
        *surface,
        {"assignswitch " + std::to_string(vocalIndex_) + " 14", "assignswitch " + std::to_string(systemIndex_) + " 1"});
    ASSERT_EQ(made.size(), 2u);
    const std::string& automation = made[0];

    const bool shown = SentUntilShown(*surface, {"float 1006 1.0", "float 1006 0.0"},
                                      "\"parentId\":" + Field(automation, "id") + ",", "position", "3");
    EXPECT_TRUE(shown) << "H's automation mode 0.0 never became the surface's mode 3";
    ASSERT_EQ(Field(Command("reqmade 0 1"), "status"), "0");
    const std::string picked = HostMessage(1, 1006, 4, 2, "0000803f");
    EXPECT_FALSE(host_->WaitForLineWith(picked, 30000).empty()) << picked;

    ASSERT_EQ(Field(Command("reqmade 1 1"), "status"), "0");
    const std::string cleared = HostMessage(1, 8001, 0, 8, "");
    EXPECT_FALSE(host_->WaitForLineWith(cleared, 30000).empty()) << cleared;
    EndWith(*surface);
}

// The Vocal strip shown on a surface program with a display assigned to the
// strip's name display (layout code 1): H's new name for the gain's strip
// shows there without the part in brackets.
TEST_F(HostSimTest, TheHostsNewStripNameReachesTheSurfacesNameDisplay)
{
    std::unique_ptr<ProbeProcess> surface = VocalStripSurface(true);
    ASSERT_NE(surface, nullptr);
    const std::vector<std::string> made =
        AssignedAndShown(*surface, {"assigndisplay " + std::to_string(vocalIndex_) + " 1"});
    ASSERT_EQ(made.size(), 1u);
    const std::string& display = made[0];
    EXPECT_TRUE(SentUntilShown(*surface, {"name 1001 x|Other (1 - Mono Audio)", "name 1001 x|Lead (1 - Mono Audio)"},
                               "\"parentId\":" + Field(display, "id") + ",", "text", "Lead"))
        << "H's name never reached the surface's display as \"Lead\"";
    EndWith(*surface);
}

}  // namespace

// Session A's monitor on a surface program whose knob is assigned to the
// volume knob (layout code 1) and a display to its value display (layout
// code 2): the program's turns reach H as the volume law's values, and the
// display shows each turn's value text.
TEST_F(HostSimTest, ASurfacesKnobOnTheMonitorSendsTheVolumeLawsValues)
{
    Run(std::string("load ") + KIVASLINK_PATH);
    Run("create");
    Run("setsink");
    Run("start");
    Run(std::string("list 1 ") + KIVAS_FIXTURES + "/session-a.json");
    std::unique_ptr<ProbeProcess> surface = SurfaceOnTheNode(2);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(Field(SurfaceCommand(*surface, "attach ZoziviX unit"), "status"), "0");
    const int monitor = ProcessorIndex(SurfaceCommand(*surface, "list"), "Monitor");
    ASSERT_GE(monitor, 0);
    ASSERT_EQ(Field(SurfaceCommand(*surface, "assignknob " + std::to_string(monitor) + " 1"), "status"), "0");
    const std::string display = SurfaceCommand(*surface, "assigndisplay " + std::to_string(monitor) + " 2");
    ASSERT_EQ(Field(display, "status"), "0") << display;
    const std::string shown = "\"parentId\":" + Field(display, "id") + ",";
    struct Turn {
        int index;
        const char* value;
        const char* text;  // the law's four-character text at the index
    };
    for (const Turn& turn : {Turn{246, "00000000", "  0.0"}, Turn{0, "008010c3", "-145"},
                             Turn{200, "1f85ebc0", " -7.4"}, Turn{366, "00004041", " 12.0"}}) {
        ASSERT_EQ(Field(SurfaceCommand(*surface, "reqmade 0 " + std::to_string(turn.index)), "status"), "0");
        const std::string line = host_->WaitForLineWith(HostMessage(1, 5001, 4, 2, turn.value), 30000);
        EXPECT_FALSE(line.empty()) << turn.index;
        std::string text = "(none)";
        while (text != turn.text) {
            const std::string copied = surface->WaitForLineWith(shown, 10000);
            if (copied.empty())
                break;
            text = Field(copied, "text");
        }
        EXPECT_EQ(text, turn.text) << "the display after the turn to " << turn.index;
    }
    EndWith(*surface);
}

// Rounds of stop, start and Session A's list (the talkback strip tied to
// the monitor each time) while a surface program assigns a knob to each
// round's volume knob and turns it, its commands sent without waiting: no
// round's end reaches a monitor or strip that is gone, and the last
// round's knob still turns the volume.
TEST_F(HostSimTest, RoundsOfStartListStopWhileASurfaceTurnsTheMonitorsVolume)
{
    constexpr int kRounds = 100;
    const std::string list = std::string("list 1 ") + KIVAS_FIXTURES + "/session-a.json";
    Run(std::string("load ") + KIVASLINK_PATH);
    Run("create");
    Run("setsink");
    Run("start");
    Run(list);
    std::unique_ptr<ProbeProcess> surface = SurfaceOnTheNode(2);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(Field(SurfaceCommand(*surface, "attach ZoziviX unit"), "status"), "0");
    const std::string monitor = std::to_string(ProcessorIndex(SurfaceCommand(*surface, "list"), "Monitor"));
    ASSERT_NE(monitor, "-1");
    std::string line;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(surface->WriteLine("assignknob " + monitor + " 1"));
        ASSERT_TRUE(surface->WriteLine("reqmade " + std::to_string(round) + " " + std::to_string(round % 367)));
        Run("stop");
        Run("start");
        Run(list);
        while (surface->ReadLine(line, 0)) {
        }
    }
    const std::string assigned = SurfaceCommand(*surface, "assignknob " + monitor + " 1");
    ASSERT_EQ(Field(assigned, "status"), "0") << assigned;
    // The program numbers only the knobs it made: those of rounds whose
    // monitor it did not find were not.
    const int last = std::atoi(Field(assigned, "id").c_str()) - 100;
    ASSERT_GE(last, 0) << assigned;
    ASSERT_EQ(Field(SurfaceCommand(*surface, "reqmade " + std::to_string(last) + " 246"), "status"), "0");
    EXPECT_FALSE(host_->WaitForLineWith(HostMessage(1, 5001, 4, 2, "00000000"), 30000).empty());
    EndWith(*surface);
}
