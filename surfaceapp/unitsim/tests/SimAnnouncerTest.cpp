#include "surfaceapp/unitsim/SimAnnouncer.h"
#include "surfaceapp/unitsim/SimUnit.h"
#include "surfaceapp/unitwire/UnitMessages.h"

#include "framework/tests/FakeDNSSD.h"
#include "surfaceapp/unitsim/tests/WaitFor.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

namespace {

using Kind = FakeDNSSD::Kind;

using UnitSimTest::WaitFor;

TEST(SimAnnouncerTest, InstanceNamesOfTheModels)
{
    struct Case {
        int type;
        const char* name;
        const char* instance;
    };
    const Case cases[] = {
        {1, "", "QV Control Sim"},
        {2, "Desk A", "ZI Ziv Sim (Desk A)"},
        {3, "Grade", "RI Duzez Sim (Grade)"},
        {4, "Deck", "VO Rizizavuv Evi (Deck)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UnitSim::SimAnnouncer::InstanceName(c.type, c.name), c.instance) << c.type;
    EXPECT_EQ(UnitSim::SimAnnouncer::MacText({0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}), "00-1A-2B-3C-4D-5E");
}

// A simulated unit announced over the fake DNS-SD library, whose claim
// handlers rewrite the TXT record; an application end connects to it.
class SimAnnouncerLink : public ::testing::Test {
protected:
    SimAnnouncerLink()
    {
        auto library = std::make_unique<FakeDNSSD>();
        fake_ = library.get();
        fake_->SetConfirmRegistrations(true);
        announcer_ = std::make_unique<UnitSim::SimAnnouncer>(std::move(library));
        unit_.SetMac(kMac);
        unit_.SetClaimHandlers(
            [this](const std::string& host, const std::array<uint8_t, 6>& mac) {
                announcer_->Claim(host, mac);
                ++claims_;
            },
            [this] {
                announcer_->Free();
                ++frees_;
            });
        EXPECT_TRUE(unit_.Start(0));
    }
    ~SimAnnouncerLink() override
    {
        if (fd_ >= 0)
            ::close(fd_);
        unit_.Stop();
        announcer_.reset();
    }
    void Connect()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(unit_.Port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_TRUE(WaitFor([&] { return unit_.Linked(); }));
    }
    void SendInfoRequest(const std::string& host, const std::array<uint8_t, 6>& mac)
    {
        const UnitWire::Frame request = UnitWire::Build(10, {std::string_view(host), std::span<const uint8_t>(mac)});
        ASSERT_EQ(::send(fd_, request.data(), request.size(), 0), ssize_t(request.size()));
    }

    static constexpr std::array<uint8_t, 6> kMac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    FakeDNSSD* fake_ = nullptr;
    std::unique_ptr<UnitSim::SimAnnouncer> announcer_;
    std::atomic<int> claims_{0}, frees_{0};
    UnitSim::SimUnit unit_{2, [](const std::string&) {}};
    int fd_ = -1;
};

TEST_F(SimAnnouncerLink, ClaimedOnInformationRequestAndFreedWhenTheLinkEnds)
{
    const std::string instance = UnitSim::SimAnnouncer::InstanceName(2, "Desk A");
    ASSERT_TRUE(announcer_->Announce(instance, unit_.Port(), unit_.GetMac()));
    ASSERT_TRUE(WaitFor([&] { return announcer_->RegisteredName() == "ZI Ziv Sim (Desk A)"; }));
    FakeDNSSD::Operation* op = fake_->Last(Kind::Register);
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->type, "_RazevProxyDevice._tcp.");
    EXPECT_EQ(op->name, "ZI Ziv Sim (Desk A)");
    EXPECT_EQ(ntohs(op->port), unit_.Port());
    const std::vector<uint8_t> free = KyBuildTXTRecord({{"lmac", "00-1A-2B-3C-4D-5E"}});
    EXPECT_EQ(fake_->TXTOf(*op), free);

    Connect();
    SendInfoRequest("studio-pc", {0x10, 0x20, 0x30, 0x40, 0x50, 0x6A});
    ASSERT_TRUE(WaitFor([&] { return claims_.load() == 1; }));
    EXPECT_EQ(fake_->TXTOf(*op),
              KyBuildTXTRecord({{"lmac", "00-1A-2B-3C-4D-5E"}, {"hmac", "10-20-30-40-50-6A"}, {"host", "studio-pc"}}));

    ::close(fd_);
    fd_ = -1;
    ASSERT_TRUE(WaitFor([&] { return frees_.load() == 1; }));
    EXPECT_EQ(fake_->TXTOf(*op), free);

    // A reset link frees the unit as well.
    Connect();
    SendInfoRequest("other", kMac);
    ASSERT_TRUE(WaitFor([&] { return claims_.load() == 2; }));
    unit_.Drop(true);
    ASSERT_TRUE(WaitFor([&] { return frees_.load() == 2; }));
    EXPECT_EQ(fake_->TXTOf(*op), free);
}

TEST_F(SimAnnouncerLink, ClaimsBeforeAnyRegistrationAreIgnored)
{
    Connect();
    SendInfoRequest("studio-pc", kMac);
    ASSERT_TRUE(WaitFor([&] { return claims_.load() == 1; }));
    EXPECT_EQ(fake_->Last(Kind::Register), nullptr);
}

}  // namespace
