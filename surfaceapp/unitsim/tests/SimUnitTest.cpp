#include "surfaceapp/unitsim/SimUnit.h"
#include "surfaceapp/unitsim/tests/WaitFor.h"
#include "surfaceapp/unitwire/UnitMessages.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// The simulated unit and an application end over 127.0.0.1 that reads
// whole messages by the length rule.
struct SimLink {
    std::mutex mutex;
    std::vector<std::string> lines;
    UnitSim::SimUnit unit{2, [this](const std::string& line) {
                              std::lock_guard<std::mutex> guard(mutex);
                              lines.push_back(line);
                          }};
    int fd = -1;

    SimLink()
    {
        EXPECT_TRUE(unit.Start(0));
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(unit.Port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_TRUE(WaitFor([&] { return unit.Linked(); }));
    }
    ~SimLink()
    {
        unit.Stop();
        ::close(fd);
    }
    template <typename Condition>
    static bool WaitFor(Condition condition)
    {
        return UnitSimTest::WaitFor(condition);
    }
    void Send(std::span<const uint8_t> bytes)
    {
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
    }
    bool ReadExact(uint8_t* into, size_t size)
    {
        for (size_t at = 0; at < size;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0)
                return false;
            const ssize_t got = ::recv(fd, into + at, size - at, 0);
            if (got <= 0)
                return false;
            at += size_t(got);
        }
        return true;
    }
    // The next message from the unit, skipping heartbeats unless asked.
    std::vector<uint8_t> Next(bool heartbeats = false)
    {
        for (;;) {
            std::vector<uint8_t> bytes(8);
            if (!ReadExact(bytes.data(), 1))
                return {};
            const UnitWire::MessageShape& shape = UnitWire::Shape(bytes[0]);
            size_t have = 1;
            if (shape.variable) {
                if (!ReadExact(bytes.data() + 1, 7))
                    return {};
                have = 8;
            }
            const uint32_t length = UnitWire::MessageLength(bytes.data(), uint32_t(have));
            bytes.resize(length);
            if (length > have && !ReadExact(bytes.data() + have, length - have))
                return {};
            if (bytes[0] != 3 || heartbeats)
                return bytes;
        }
    }
    bool Logged(const std::string& part)
    {
        return WaitFor([&] {
            std::lock_guard<std::mutex> guard(mutex);
            for (const std::string& line : lines)
                if (line.find(part) != std::string::npos)
                    return true;
            return false;
        });
    }
};

TEST(SimUnitTest, AnswersTheInformationAndStoreRequestsAndKeepsTheWrittenName)
{
    SimLink link;
    link.unit.SetMac({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E});
    link.unit.SetInfo16(62, 1023);
    const std::string host = "studio";
    link.Send(UnitWire::Build(10, {std::string_view(host)}).span());
    const std::vector<uint8_t> reply = link.Next();
    ASSERT_EQ(reply.size(), 80u);
    const uint8_t head[] = {0x0B, 0, 0, 0, 0, 0,    0,    0x50, 0,    2,    0, 0x21,
                            1,    4, 2, 7, 0, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 1, 0};
    EXPECT_EQ(std::memcmp(reply.data(), head, sizeof head), 0);
    EXPECT_EQ(reply[62], 0x03);
    EXPECT_EQ(reply[63], 0xFF);
    EXPECT_TRUE(link.Logged("\"label\":\"INFO REQ\""));
    EXPECT_TRUE(link.Logged("\"host\":\"studio\""));

    link.Send(UnitWire::Build(12, {}).span());
    EXPECT_EQ(link.Next(), (std::vector<uint8_t>{0x0D, 0, 0, 0, 0, 0, 0, 8}));  // no name yet
    link.Send(UnitWire::Build(14, {std::string_view("Desk A")}).span());
    link.Send(UnitWire::Build(12, {}).span());
    EXPECT_EQ(link.Next(), (std::vector<uint8_t>{0x0D, 0, 0, 0, 0, 0, 0, 0x0F, 'D', 'e', 's', 'k', ' ', 'A', 0}));
}

TEST(SimUnitTest, SendsWhatItIsToldAndAHeartbeat)
{
    SimLink link;
    ASSERT_TRUE(link.unit.SendMessage(0, {1, 2, 3, -5}));
    EXPECT_EQ(link.Next(), (std::vector<uint8_t>{0, 1, 2, 3, 0xFF, 0xFF, 0xFF, 0xFB}));
    ASSERT_TRUE(link.unit.SendMessage(2, {1, 2, 3, -1, 2, -128, 5}));
    EXPECT_EQ(link.Next(), (std::vector<uint8_t>{2, 1, 2, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 2, 0xFF, 0x80, 0, 5}));
    const std::vector<uint8_t> raw = {0x12, 50, 0, 0, 0, 0, 0, 3};
    ASSERT_TRUE(link.unit.SendRaw(raw, 1));
    EXPECT_EQ(link.Next(), raw);
    EXPECT_EQ(link.Next(true), (std::vector<uint8_t>{3, 0, 0, 0}));
    EXPECT_FALSE(link.unit.SendMessage(28, {}));
}

TEST(SimUnitTest, DropAndResetEndTheLinkAndANewOneIsServed)
{
    for (bool reset : {false, true}) {
        SimLink link;
        link.unit.SetHeartbeat(false);  // nothing is to arrive before the end
        link.unit.Drop(reset);
        EXPECT_TRUE(link.Logged(reset ? "\"why\":\"reset\"" : "\"why\":\"drop\""));
        uint8_t byte = 0;
        EXPECT_FALSE(link.ReadExact(&byte, 1));
        EXPECT_FALSE(link.unit.SendMessage(0, {1, 1, 1, 1}));
    }
}

TEST(SimUnitTest, ABadMessageFromTheApplicationEndsTheLink)
{
    for (const std::vector<uint8_t>& bad :
         {std::vector<uint8_t>{0x1C}, std::vector<uint8_t>{0x18, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF}}) {
        SimLink link;
        link.Send(bad);
        EXPECT_TRUE(link.WaitFor([&] { return !link.unit.Linked(); }));
    }
}

TEST(SimUnitTest, ARefusingUnitResetsANewLink)
{
    SimLink first;
    first.unit.Drop(false);  // no link up: the refusal is the unit's own
    first.unit.SetRefuse(true);
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(first.unit.Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_TRUE(first.Logged("\"state\":\"refused\""));
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1);
    char byte = 0;
    EXPECT_EQ(::recv(fd, &byte, 1, 0), -1);
    EXPECT_EQ(errno, ECONNRESET);
    ::close(fd);
}

}  // namespace
