#include "surfaceapp/hardware/QV2HardwareConnection.h"

#include "platform/tests/LoopbackPair.h"
#include "surfaceapp/unitsim/SimUnit.h"

#include "UnitWireTestKit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using UnitWire::Build;
using UnitWireTest::Bytes;
using UnitWireTest::Hex;

namespace {

// A link whose events are recorded as lines, and its loopback unit.
class RecordingLink : public QV2HardwareConnection {
public:
    RecordingLink() : QV2HardwareConnection(2) {}
    ~RecordingLink() override { Close(); }

    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return recorder_.lines;
    }
    std::vector<uint32_t> Errors()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return errors_;
    }

#define RECORD(call)                               \
    {                                              \
        std::lock_guard<std::mutex> guard(mutex_); \
        recorder_.call;                            \
    }
    void OnControl(uint32_t s, uint32_t c, uint32_t p, int32_t v) override RECORD(OnControl(s, c, p, v));
    void OnWheel(uint32_t s, uint32_t c, uint32_t p, int32_t v, int32_t sp) override RECORD(OnWheel(s, c, p, v, sp));
    void OnTrackball(uint32_t s, uint32_t c, uint32_t p, int32_t dx, int32_t dy, int32_t sx, int32_t sy) override
        RECORD(OnTrackball(s, c, p, dx, dy, sx, sy));
    void OnTimedControl(uint32_t s, uint32_t c, uint32_t p, int32_t v, uint32_t t) override
        RECORD(OnTimedControl(s, c, p, v, t));
    void OnScreenTouch(uint32_t m, uint32_t mod, uint32_t x, uint32_t y) override RECORD(OnScreenTouch(m, mod, x, y));
    void OnOtherMessage(uint32_t type) override RECORD(OnOtherMessage(type));
    void OnInfoReply(const UnitInfoRecord& record) override RECORD(OnInfoReply(record));
    void OnStatusInfo(uint32_t percent, uint32_t status) override RECORD(OnStatusInfo(percent, status));
    void OnPersStoreReply(const uint8_t* data, int32_t length) override RECORD(OnPersStoreReply(data, length));
#undef RECORD
    void OnLinkError(uint32_t code) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        errors_.push_back(code);
    }

private:
    std::mutex mutex_;
    UnitWireTest::EventRecorder recorder_;
    std::vector<uint32_t> errors_;
};

struct Unit {
    LoopbackListener listener;
    RecordingLink link;
    KyDataSocketPtr peer;

    Unit()
    {
        EXPECT_EQ(link.Connect(listener.address), 0);
        EXPECT_TRUE(link.IsConnected());
        EXPECT_EQ(listener.socket.Accept(peer), 0);
        if (peer)
            peer->SetReadTimeout(KyTime(5000000));
    }
    void Send(std::span<const uint8_t> bytes)
    {
        size_t size = bytes.size();
        ASSERT_EQ(peer->WriteAll(bytes.data(), size), 0);
    }
    // The next message the unit receives, cut by the length rule.
    std::string Receive()
    {
        std::vector<uint8_t> bytes(8);
        size_t size = 1;
        if (peer->ReadAll(bytes.data(), size) != 0)
            return "nothing";
        uint32_t length = UnitWire::MessageLength(bytes.data(), 1);
        if (UnitWire::Shape(bytes[0]).variable) {
            size = 7;
            peer->ReadAll(bytes.data() + 1, size);
            length = UnitWire::MessageLength(bytes.data(), 8);
        }
        const size_t have = UnitWire::Shape(bytes[0]).variable ? 8 : 1;
        bytes.resize(length);
        size = length - have;
        if (size > 0 && peer->ReadAll(bytes.data() + have, size) != 0)
            return "short";
        return Hex(bytes);
    }
    // Whether nothing arrives within 100 ms.
    bool Quiet() { return peer->WaitForReadReady(KyTime(100000)) != 0; }
};

TEST(QV2HardwareConnectionTest, ControlsWaitForTheInfoReplyWhileBlinksGo)
{
    Unit unit;
    unit.link.SendInfoRequest();
    EXPECT_EQ(unit.link.GetUpdateState(), QV2HardwareConnection::kAwaitingInfo);
    unit.link.SendControl(1, 2, 3, 4);
    unit.link.SendBlinkSync();
    EXPECT_EQ(unit.Receive().substr(0, 2), "0A");
    EXPECT_EQ(unit.Receive(), "04000000");
    EXPECT_TRUE(unit.Quiet());

    const std::vector<uint8_t> mac = Bytes("001A2B3C4D5E");
    unit.Send(Build(11, {4, 0x21, 0x01040207, std::span<const uint8_t>(mac)}).span());
    ASSERT_TRUE(UnitWireTest::Eventually([&] { return unit.link.Lines().size() == 1; }));
    // The state returns to normal once the reply's delivery has returned.
    ASSERT_TRUE(UnitWireTest::Eventually([&] { return unit.link.GetUpdateState() == QV2HardwareConnection::kNormal; }));
    EXPECT_EQ(unit.link.GetUnitType(), 4);
    unit.link.SendControl(1, 2, 3, 4);
    EXPECT_EQ(unit.Receive(), "00010203 00000004");
}

TEST(QV2HardwareConnectionTest, WhileUpdatingOnlyShutdownAndFirmwareGo)
{
    Unit unit;
    unit.link.SetUpdateState(QV2HardwareConnection::kUpdatingFirmware);
    const uint8_t pixels[4] = {1, 2, 3, 4};
    unit.link.SendControl(0, 0, 0, 1);
    unit.link.SendBlinkSync();
    unit.link.SendOledDimTimeout(600);
    unit.link.SendInfoRequest();
    unit.link.SendPersStoreRequest();
    unit.link.SendPersistentDataWrite(Bytes("41"));
    unit.link.SendResetBitmaps();
    unit.link.SendInitBitmap();
    unit.link.SendBlitBitmap(1, 2, 3, 4, 5, 6);
    unit.link.SendModBitmap(0, 0, 2, 2, 4, pixels);
    unit.link.SendUpdateChannelDisplay(1, 2, 0, 0, 2, 2, 4, pixels);
    unit.link.SendShutdown();
    const auto piece = Build(26, {1, 4, 4, 0}, 4);
    std::vector<uint8_t> firmware(piece.span().begin(), piece.span().end());
    firmware.insert(firmware.end(), pixels, pixels + 4);
    unit.link.SendFirmwareUpdateMessage(firmware.data(), uint32_t(firmware.size()));
    EXPECT_EQ(unit.link.GetUpdateState(), QV2HardwareConnection::kUpdatingFirmware);
    EXPECT_EQ(unit.Receive(), "06000000");
    EXPECT_EQ(unit.Receive(), Hex(firmware));
    EXPECT_TRUE(unit.Quiet());
}

TEST(QV2HardwareConnectionTest, PayloadsFollowTheirHeaders)
{
    Unit unit;
    const std::vector<uint8_t> pixels = Bytes("0102030405060708");
    unit.link.SendModBitmap(16, 32, 2, 1, 8, pixels.data());
    unit.link.SendUpdateChannelDisplay(3, 7, 1, 2, 2, 2, 8, pixels.data());
    unit.link.SendPersistentDataWrite(Bytes("4465736B2041"));
    EXPECT_EQ(unit.Receive(), "18000000 00000020 00000000 00100020 00020001 00000008 01020304 05060708");
    EXPECT_EQ(unit.Receive(), "19030700 0000001C 00010002 00020002 00000004 01020304 05060708");
    EXPECT_EQ(unit.Receive().substr(0, 31), "0E000000 00000029 4465736B 2041");
}

TEST(QV2HardwareConnectionTest, UnitMessagesReachTheEventOperations)
{
    Unit unit;
    std::vector<uint8_t> stream = Bytes("03000000 02010203 FFFFFFFF 00000002 FF800005 0D000000 0000000F");
    const std::vector<uint8_t> name = Bytes("4465736B 204100");
    stream.insert(stream.end(), name.begin(), name.end());
    const auto control = Build(27, {1, 2, 3, 300, 123456});
    stream.insert(stream.end(), control.span().begin(), control.span().end());
    for (uint8_t byte : stream)
        unit.Send({&byte, 1});
    ASSERT_TRUE(UnitWireTest::Eventually([&] { return unit.link.Lines().size() == 4; }));
    EXPECT_EQ(unit.link.Lines(), (std::vector<std::string>{"other 3", "trackball 1 2 3 -1 2 -128 5",
                                                           UnitWireTest::StoreLine(name), "timed 1 2 3 300 123456"}));
    EXPECT_TRUE(unit.link.Errors().empty());
}

// Each ends the link with one error report, also when senders follow.
TEST(QV2HardwareConnectionTest, BadStreamsAndPeerCloseEndTheLinkOnce)
{
    struct Case {
        const char* what;
        const char* hex;
        uint32_t error;
    } cases[] = {
        {"unknown type", "1C", UnitReplyParser::kBadType},
        {"unchecked length", "0B000000 7FFFFFFF", UnitReplyParser::kBadLength},
        {"zero length", "0B000000 00000000", UnitReplyParser::kBadLength},
        {"peer closed", "", uint32_t(kKySockRes_Closed)},
    };
    for (const Case& c : cases) {
        Unit unit;
        const std::vector<uint8_t> bytes = Bytes(c.hex);
        if (bytes.empty())
            unit.peer->Close();
        else
            unit.Send(bytes);
        ASSERT_TRUE(UnitWireTest::Eventually([&] { return !unit.link.Errors().empty(); })) << c.what;
        EXPECT_FALSE(unit.link.IsConnected()) << c.what;
        EXPECT_EQ(unit.link.GetLinkError(), c.error) << c.what;
        unit.link.SendControl(1, 1, 1, 1);
        unit.link.SendShutdown();
        unit.link.Close();
        EXPECT_EQ(unit.link.Errors(), std::vector<uint32_t>{c.error}) << c.what;
    }
}

// The link against the simulated unit: the information and store replies,
// a control from the unit, and a reset that ends the link once.
TEST(QV2HardwareConnectionTest, TalksToTheSimulatedUnit)
{
    UnitSim::SimUnit unit(2, [](const std::string&) {});
    unit.SetMac({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
    unit.SetName("Desk A");
    unit.SetHeartbeat(false);
    ASSERT_TRUE(unit.Start(0));
    RecordingLink link;
    ASSERT_EQ(link.Connect(KySocketAddress(0x7F000001u, unit.Port())), 0);
    link.SendInfoRequest();
    link.SendPersStoreRequest();
    ASSERT_TRUE(UnitWireTest::Eventually([&] { return link.Lines().size() == 2; }));
    EXPECT_EQ(link.Lines()[0].substr(0, 59), "info 0B000000 50000000 02002100 01040207 001A2B3C 4D5E0100 ");
    EXPECT_EQ(link.Lines()[1], UnitWireTest::StoreLine(Bytes("4465736B 204100")));
    EXPECT_EQ(link.GetUpdateState(), QV2HardwareConnection::kNormal);

    ASSERT_TRUE(unit.SendMessage(0, {4, 5, 6, 1023}));
    ASSERT_TRUE(UnitWireTest::Eventually([&] { return link.Lines().size() == 3; }));
    EXPECT_EQ(link.Lines()[2], "control 4 5 6 1023");

    unit.Drop(true);
    ASSERT_TRUE(UnitWireTest::Eventually([&] { return !link.Errors().empty(); }));
    link.Close();
    EXPECT_EQ(link.Errors().size(), 1u);
    EXPECT_FALSE(link.IsConnected());
}

}  // namespace
