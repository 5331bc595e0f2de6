// Discovery beside 200 dead node-browser records: DNS-SD registrations of
// the test process whose port refuses every connect (bound, not listening)
// or never answers one (a listener whose queue is full). A processor peer (P)
// and a surface peer (S) must still find each other as if the dead records
// were not there. Runs inside the test namespace.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/KyDNSServices.h"
#include "platform/KyServiceSocket.h"
#include "protocol/peer/tests/NodePeers.h"

namespace {

constexpr int kRefusing = 100;
constexpr int kSilent = 100;
constexpr int kPublishMilliseconds = 60000;

KySocketAddress BoundLoopback(KyServiceSocket& socket)
{
    KySocketAddress local;
    if (socket.Open(AF_INET, KySocket::kStream) != kKySockRes_Success ||
        socket.Bind(KySocketAddress(0x7F000001u, 0)) != kKySockRes_Success ||
        socket.GetLocalAddress(local) != kKySockRes_Success)
        return KySocketAddress();
    return local;
}

// Node-browser records that lead nowhere, published by this process.
class DeadRecords : public KyDNSServices {
public:
    DeadRecords() { Start(); }
    ~DeadRecords() override { Stop(); }

    // Publishes the records and waits until DNS-SD confirmed every one; an
    // empty text, or what is missing.
    std::string Publish()
    {
        const KySocketAddress refusing = BoundLoopback(refusing_);
        const KySocketAddress silent = BoundLoopback(silent_);
        if (refusing.GetPort() == 0 || silent.GetPort() == 0 || silent_.Listen(0) != kKySockRes_Success)
            return "no loopback sockets for the dead records";
        // The listener's one place is taken; later connects get no answer.
        for (KyDataSocket& filler : fillers_) {
            if (filler.Open(AF_INET, KySocket::kStream) != kKySockRes_Success ||
                filler.SetBlocking(false) != kKySockRes_Success)
                return "no filler socket";
            sockaddr_storage system;
            const socklen_t length = silent.ToSystemAddress(system);
            ::connect(filler.GetHandle(), reinterpret_cast<sockaddr*>(&system), length);
        }
        const KyTXTMap txt{{"RP", "1"}, {"Host_ID", "dead"}, {"Razev_BE_Ver", "2"}};
        const std::string prefix = "RAZEV_Node_Browser dead" + std::to_string(getpid()) + "-";
        for (int i = 0; i < kRefusing + kSilent; ++i) {
            const std::string name = prefix + std::to_string(i);
            const uint16_t port = i < kRefusing ? refusing.GetPort() : silent.GetPort();
            if (Register("_KyDOF._tcp.", std::u16string(name.begin(), name.end()), port, txt, 0) == nullptr)
                return "DNS-SD refused " + name;
        }
        std::unique_lock<std::mutex> hold(mutex_);
        const bool all = confirmedChanged_.wait_for(hold, std::chrono::milliseconds(kPublishMilliseconds),
                                                    [this] { return confirmed_ == kRefusing + kSilent; });
        return all ? std::string()
                   : "DNS-SD confirmed " + std::to_string(confirmed_) + " of " + std::to_string(kRefusing + kSilent) +
                         " dead records";
    }

    void OnServiceEvent(int32_t event, KyDOFServiceRecord*, uint32_t) override
    {
        if (event != kKyDNSEventRegistered)
            return;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            ++confirmed_;
        }
        confirmedChanged_.notify_all();
    }

private:
    KyServiceSocket refusing_;
    KyServiceSocket silent_;
    std::vector<KyDataSocket> fillers_ = std::vector<KyDataSocket>(2);
    std::mutex mutex_;
    std::condition_variable confirmedChanged_;
    int confirmed_ = 0;
};

TEST_F(NodePeers, DeadRecordsHoldUpNeitherRegistrationNorFindingAttachingAndListingNodes)
{
    DeadRecords dead;
    const std::string missing = dead.Publish();
    ASSERT_TRUE(missing.empty()) << missing;

    ASSERT_NO_FATAL_FAILURE(StartProcessor());
    ASSERT_EQ(p_.Status("answer 48 7"), 0);
    const size_t processorThreads = p_.ThreadCount();

    // Registers S's node and finds P's node, online, each within the
    // command's own deadline.
    ASSERT_NO_FATAL_FAILURE(StartSurface());
    EXPECT_EQ(s_.Status("attach 0 0 MixClass MixType"), 0) << "S did not attach P's node";
    EXPECT_EQ(AttachedIds().size(), 1u);

    // Every listed node is looked for at once: one wait for all of them.
    const std::string listed = s_.Command("browsers", kDeadlineMilliseconds);
    ASSERT_FALSE(listed.empty()) << "the node list did not come within " << kDeadlineMilliseconds << " ms";
    EXPECT_EQ(IntField(listed, "status"), 0) << listed;
    EXPECT_NE(listed.find("\"instance\":\"" + instance_ + "\""), std::string::npos) << "P's node is not listed";
    EXPECT_NE(listed.find("dead" + std::to_string(getpid()) + "-" + std::to_string(kRefusing + kSilent - 1)),
              std::string::npos)
        << "the dead records are not listed";

    // P's threads do not follow the records on the link.
    EXPECT_LE(p_.ThreadCount(), processorThreads + 2) << "P had " << processorThreads << " threads before";
}

}  // namespace
