#include "surfaceapp/hardware/DeravuHWConnection.h"

#include "platform/KyEvent.h"
#include "platform/tests/LoopbackPair.h"
#include "surfaceapp/hardware/HardwareAppHooks.h"
#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/hardware/UnitReplyParser.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkerThread.h"
#include "surfaceapp/unitsim/SimHostile.h"
#include "surfaceapp/unitsim/SimUnit.h"

#include "UnitWireTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using UnitWire::Build;
using UnitWireTest::Bytes;
using UnitWireTest::Eventually;
using UnitWireTest::Hex;

namespace {

// A unit that writes what reaches it as lines.
class FakeUnit : public LinkedUnit {
public:
    bool acceptInfo = true;
    std::atomic<int> heartbeats{0};

    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return lines_;
    }
    void OnControl(uint32_t s, uint32_t c, uint32_t p, int32_t v, uint32_t t) override
    {
        Add("control %u.%u.%u %d @%u", s, c, p, v, t);
    }
    void OnWheel(uint32_t s, uint32_t c, uint32_t p, int32_t v, int32_t sp) override
    {
        Add("wheel %u.%u.%u %d %d", s, c, p, v, sp);
    }
    void OnTrackball(uint32_t s, uint32_t c, uint32_t p, int32_t dx, int32_t dy, int32_t sx, int32_t sy) override
    {
        Add("trackball %u.%u.%u %d %d %d %d", s, c, p, dx, dy, sx, sy);
    }
    void UpdateHeartbeat() override { ++heartbeats; }
    bool ProcessInfoReply(const UnitInfoRecord& record) override
    {
        Add("info %u", unsigned(record.UnitType()));
        return acceptInfo;
    }
    void ProcessPersistentStoreReply(const uint8_t* data, int32_t length) override
    {
        Add("store %.*s", int(length), data != nullptr ? reinterpret_cast<const char*>(data) : "");
    }
    void SetStatus(uint32_t percent, uint32_t code) override { Add("status %u %u", percent, code); }

private:
    void Add(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char line[160];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof line, format, args);
        va_end(args);
        std::lock_guard<std::mutex> guard(mutex_);
        lines_.push_back(line);
    }
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

class FakeHooks : public HardwareAppHooks {
public:
    std::atomic<int> infos{0}, ended{0}, changed{0};
    std::weak_ptr<LinkedUnit> endedUnit;
    // The thread each end was reported on.
    std::atomic<std::thread::id> endedOn{};
    void ProcessInfoReplyFromSurface(const std::shared_ptr<LinkedUnit>&) override { ++infos; }
    void ConnectionEnded(const std::shared_ptr<LinkedUnit>& unit) override
    {
        endedUnit = unit;
        endedOn.store(std::this_thread::get_id());
        ++ended;
    }
    void MySurfacesChanged() override { ++changed; }
    void HandleMACAddressMismatch(const std::shared_ptr<LinkedUnit>&) override {}
    void Alert(const std::string&, const std::string&, const std::string&, const std::string&) override {}
};

// A link that tells when a plain control reached it.
class TestLink : public DeravuHWConnection {
public:
    using DeravuHWConnection::DeravuHWConnection;
    ~TestLink() override { Shutdown(); }
    std::atomic<bool> controlArrived{false};
    uint32_t Unread() { return Socket().GetBufferedReadCount(); }

protected:
    void OnControl(uint32_t s, uint32_t c, uint32_t p, int32_t v) override
    {
        controlArrived = true;
        DeravuHWConnection::OnControl(s, c, p, v);
    }
};

// The worker queue with the global application lock published, a unit with
// its link connected to a loopback peer, and published hooks.
class DeravuHWConnectionTest : public ::testing::Test {
protected:
    DeravuHWConnectionTest()
    {
        worker_.Start();
        KyWorkQueue::SetQueue(0, &worker_);
        KyPublishGlobalAppLock(true);
        PublishHardwareAppHooks(hooks_);
        link_ = std::make_unique<TestLink>(2, 8, unit_);
        EXPECT_EQ(link_->Connect(listener_.address), 0);
        EXPECT_EQ(listener_.socket.Accept(peer_), 0);
        if (peer_)
            peer_->SetReadTimeout(KyTime(5000000));
    }
    ~DeravuHWConnectionTest() override
    {
        release_->Set();
        link_.reset();
        PublishHardwareAppHooks(nullptr);
        KyPublishGlobalAppLock(false);
        worker_.Stop(false, true);
        KyWorkQueue::SetQueue(0, nullptr);
    }

    void Send(const UnitWire::Frame& frame)
    {
        size_t size = frame.size();
        ASSERT_EQ(peer_->WriteAll(frame.data(), size), 0);
    }
    // Returns once everything the peer sent before was decoded: a heartbeat
    // is taken at once, in order with the rest.
    void Settle()
    {
        const int before = unit_->heartbeats.load();
        Send(Build(3, {}));
        ASSERT_TRUE(Eventually([&] { return unit_->heartbeats.load() > before; }));
    }
    // Runs what the worker queue holds.
    void Flush()
    {
        auto ran = std::make_shared<KyEvent>(0, 0);
        KyWorkQueue::RunOnQueue(std::make_shared<KyAutoWorkerCommand>([ran] { ran->Set(); }), 0);
        ran->Wait(-1);
    }
    // Holds the worker (outside the global lock) until Release.
    void Block()
    {
        auto entered = std::make_shared<KyEvent>(0, 0);
        release_ = std::make_shared<KyEvent>(0, 0);
        KyWorkQueue::RunOnQueue(std::make_shared<KyAutoWorkerCommand>([entered, release = release_] {
                                    entered->Set();
                                    release->Wait(-1);
                                }),
                                0);
        entered->Wait(-1);
    }
    void Release() { release_->Set(); }
    // The next message the peer receives, or "nothing" within 300 ms.
    std::string Received(size_t length)
    {
        if (peer_->WaitForReadReady(KyTime(300000)) != 0)
            return "nothing";
        std::vector<uint8_t> bytes(length);
        size_t size = length;
        if (peer_->ReadAll(bytes.data(), size) != 0)
            return "short";
        return Hex(bytes);
    }
    UnitWire::Frame InfoReply()
    {
        const std::vector<uint8_t> mac = Bytes("001A2B3C4D5E");
        return Build(11, {2, 0x21, 0x01040207, std::span<const uint8_t>(mac)});
    }

    KyWorkerThread worker_{"QV Worker Thread"};
    std::shared_ptr<KyEvent> release_ = std::make_shared<KyEvent>(0, 0);
    std::shared_ptr<FakeHooks> hooks_ = std::make_shared<FakeHooks>();
    std::shared_ptr<FakeUnit> unit_ = std::make_shared<FakeUnit>();
    LoopbackListener listener_;
    std::unique_ptr<TestLink> link_;
    KyDataSocketPtr peer_;
};

TEST_F(DeravuHWConnectionTest, EachMessageReachesTheUnitAsItsDelivery)
{
    struct Case {
        const char* name;
        UnitWire::Frame message;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"control without a stamp", Build(0, {1, 2, 3, -4}), {"control 1.2.3 -4 @0"}},
        {"timed control", Build(27, {1, 2, 3, 4, 1500}), {"control 1.2.3 4 @1500"}},
        {"wheel", Build(1, {5, 0, 1, 3, -128}), {"wheel 5.0.1 3 -128"}},
        {"trackball", Build(2, {6, 1, 0, -2, 3, 4, 5}), {"trackball 6.1.0 -2 3 4 5"}},
        {"status", Build(18, {50, 2}), {"status 50 2"}},
        {"status: store write failed", Build(18, {0, 1}), {}},
        {"status above 4", Build(18, {0, 5}), {}},
        {"empty persistent store", Build(13, {}), {"store "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = unit_->Lines().size();
        Send(c.message);
        Settle();
        Flush();
        const std::vector<std::string> lines = unit_->Lines();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + long(before), lines.end()), c.lines);
    }
    EXPECT_EQ(hooks_->changed.load(), 1);
}

TEST_F(DeravuHWConnectionTest, AcceptedInfoReplyAsksForTheStoreAndARejectedOneDoesNot)
{
    unit_->acceptInfo = false;
    Send(InfoReply());
    Settle();
    Flush();
    EXPECT_EQ(unit_->Lines(), std::vector<std::string>{"info 2"});
    EXPECT_EQ(hooks_->infos.load(), 0);
    EXPECT_EQ(Received(4), "nothing");

    unit_->acceptInfo = true;
    Send(InfoReply());
    Settle();
    Flush();
    EXPECT_EQ(hooks_->infos.load(), 1);
    EXPECT_EQ(Received(4), "0C000000");
}

TEST_F(DeravuHWConnectionTest, DisengagedClutchDropsInputKeepsTheReplyAndPassesStatus)
{
    Block();
    Send(Build(0, {1, 1, 1, 10}));
    Settle();
    // The control waits in the queue; the heartbeat was counted meanwhile.
    link_->DisengageClutch();
    Send(Build(0, {1, 1, 1, 11}));
    Send(Build(1, {1, 1, 1, 1, 1}));
    Send(Build(2, {1, 1, 1, 1, 1, 1, 1}));
    Send(Build(27, {1, 1, 1, 12, 9}));
    int touches = 0;
    auto touch = link_->ConnectScreenTouch([&](uint32_t, uint32_t, uint32_t, uint32_t) { ++touches; });
    Send(Build(15, {10, 20}));
    Send(InfoReply());
    Send(Build(18, {75, 0}));
    Settle();
    Release();
    Flush();
    EXPECT_EQ(unit_->Lines(), std::vector<std::string>{"status 75 0"});
    EXPECT_EQ(touches, 0);

    link_->EngageClutch();
    Flush();
    EXPECT_EQ(unit_->Lines(), (std::vector<std::string>{"status 75 0", "info 2"}));
    EXPECT_EQ(Received(4), "0C000000");

    link_->DisengageClutch();
    link_->EngageClutch();
    Flush();
    EXPECT_EQ(unit_->Lines().size(), 2u);
    EXPECT_EQ(hooks_->infos.load(), 1);

    // Engaged again: input flows.
    Send(Build(15, {10, 20}));
    Send(Build(0, {1, 1, 1, 13}));
    Settle();
    Flush();
    EXPECT_EQ(unit_->Lines().back(), "control 1.1.1 13 @0");
    EXPECT_EQ(touches, 1);
}

// A control that waits for the global application lock while the clutch is
// disengaged under it is checked after the disengage, so it is dropped.
TEST_F(DeravuHWConnectionTest, ControlWaitingWhileTheClutchDisengagesIsDropped)
{
    {
        KyScopedLock held(KyGlobalAppLock());
        Send(Build(0, {1, 2, 3, 4}));
        ASSERT_TRUE(Eventually([&] { return link_->controlArrived.load(); }));
        link_->DisengageClutch();
    }
    Settle();
    Flush();
    EXPECT_TRUE(unit_->Lines().empty());
}

TEST_F(DeravuHWConnectionTest, ReplyDuringDisengageAfterOneWasProcessedIsKeptButNotDelivered)
{
    Send(InfoReply());
    Settle();
    Flush();
    link_->DisengageClutch();
    Send(InfoReply());
    Settle();
    link_->EngageClutch();
    Flush();
    EXPECT_EQ(unit_->Lines(), std::vector<std::string>{"info 2"});
}

// The owner ends the link while it holds the global application lock, which
// a control on the callback thread waits for: neither the destruction nor a
// disconnect may wait on that thread, and the control is not delivered.
TEST_F(DeravuHWConnectionTest, EndingTheLinkHoldingTheAppLockDoesNotWaitOnAWaitingControl)
{
    for (bool disconnectFirst : {false, true}) {
        SCOPED_TRACE(disconnectFirst ? "disconnect, destroy after" : "destroy");
        if (!link_) {
            link_ = std::make_unique<TestLink>(2, 8, unit_);
            ASSERT_EQ(link_->Connect(listener_.address), 0);
            ASSERT_EQ(listener_.socket.Accept(peer_), 0);
        }
        {
            KyScopedLock held(KyGlobalAppLock());
            Send(Build(0, {1, 2, 3, 4}));
            ASSERT_TRUE(Eventually([&] { return link_->controlArrived.load(); }));
            if (disconnectFirst)
                link_->Disconnect();
            else
                link_.reset();
        }
        link_.reset();
        Flush();
        EXPECT_TRUE(unit_->Lines().empty());
    }
}

// A send that fails (the unit stopped reading: the write hangs) on a thread
// holding the global application lock, while a control waits for that lock,
// ends the link at once without waiting on the callback thread. The end is
// not reported on the writer's stack: once, on the worker, after the writer
// let go of the lock.
TEST_F(DeravuHWConnectionTest, FailedSendHoldingTheAppLockDoesNotWaitOnAWaitingControl)
{
    const std::vector<uint8_t> pixels(60000, 7);
    std::thread::id worker;
    KyWorkQueue::RunOnQueue(std::make_shared<KyAutoWorkerCommand>([&worker] { worker = std::this_thread::get_id(); }),
                            0);
    Flush();
    {
        KyScopedLock held(KyGlobalAppLock());
        Send(Build(0, {1, 2, 3, 4}));
        ASSERT_TRUE(Eventually([&] { return link_->controlArrived.load(); }));
        for (int i = 0; i < 10000 && link_->IsConnected(); ++i)
            link_->SendModBitmap(0, 0, 200, 150, uint16_t(pixels.size()), pixels.data());
        EXPECT_FALSE(link_->IsConnected());
        EXPECT_EQ(link_->GetLinkError(), KyAutoDataSocket::kHung);
        // More failed sends report nothing more.
        link_->SendModBitmap(0, 0, 200, 150, uint16_t(pixels.size()), pixels.data());
        EXPECT_EQ(hooks_->ended.load(), 0) << "the end ran on the writer's stack";
    }
    ASSERT_TRUE(Eventually([&] { return hooks_->ended.load() == 1; }));
    EXPECT_EQ(hooks_->endedOn.load(), worker);
    EXPECT_EQ(hooks_->endedUnit.lock(), unit_);
    link_.reset();
    Flush();
    EXPECT_EQ(hooks_->ended.load(), 1);
}

// A unit that sends faster than the worker takes its input: past the
// deliveries that may wait, its input is merged per control (a control's
// latest value, a wheel's and a trackball's summed movement), kept in the
// order each control first came; once the worker goes on, what was merged
// arrives after what was posted.
TEST_F(DeravuHWConnectionTest, AFloodingUnitsInputIsMergedPerControl)
{
    constexpr int kControls = 2000;
    constexpr int kWheels = 300;
    constexpr int kTrackballs = 100;
    constexpr int kPosted = 16;
    Block();
    std::vector<uint8_t> flood;
    auto add = [&](const UnitWire::Frame& frame) {
        flood.insert(flood.end(), frame.data(), frame.data() + frame.size());
    };
    for (int i = 0; i < kControls; ++i)
        add(Build(0, {1, 2, 3, i}));
    add(Build(0, {1, 2, 4, 7}));
    for (int i = 0; i < kWheels; ++i)
        add(Build(1, {1, 5, 0, 1, 2}));
    for (int i = 0; i < kTrackballs; ++i)
        add(Build(2, {1, 6, 0, 1, -2, 3, 4}));
    size_t size = flood.size();
    ASSERT_EQ(peer_->WriteAll(flood.data(), size), 0);
    const uint64_t merged = kControls + 1 + kWheels + kTrackballs - kPosted;
    ASSERT_TRUE(Eventually([&] { return link_->GetInputStats().merged == merged; }))
        << link_->GetInputStats().merged << " merged";
    Release();

    std::vector<std::string> expected;
    for (int i = 0; i < kPosted; ++i)
        expected.push_back("control 1.2.3 " + std::to_string(i) + " @0");
    expected.push_back("control 1.2.3 " + std::to_string(kControls - 1) + " @0");
    expected.push_back("control 1.2.4 7 @0");
    expected.push_back("wheel 1.5.0 " + std::to_string(kWheels) + " 2");
    expected.push_back("trackball 1.6.0 " + std::to_string(kTrackballs) + " " + std::to_string(-2 * kTrackballs) +
                       " 3 4");
    ASSERT_TRUE(Eventually([&] { return unit_->Lines().size() >= expected.size(); }));
    Flush();
    EXPECT_EQ(unit_->Lines(), expected);
    const DeravuHWConnection::InputStats stats = link_->GetInputStats();
    EXPECT_EQ(stats.mostKept, 4u);
    // The posted deliveries and the one that takes the merged input.
    EXPECT_LE(stats.mostWaiting, size_t(kPosted + 1));
}

// A unit that floods more controls than the link keeps is held back: its
// callback thread waits, the rest of the flood stays unread (in the read
// ring, then in TCP), and once the worker goes on every control arrives
// once, in order.
TEST_F(DeravuHWConnectionTest, AFloodOfMoreControlsThanKeptIsHeldBackAndLosesNone)
{
    constexpr int kControls = 800;
    constexpr size_t kKept = 512;
    Block();
    std::vector<uint8_t> flood;
    for (int i = 0; i < kControls; ++i) {
        const UnitWire::Frame frame = Build(0, {i % 256, i / 256, 0, i});
        flood.insert(flood.end(), frame.data(), frame.data() + frame.size());
    }
    size_t size = flood.size();
    ASSERT_EQ(peer_->WriteAll(flood.data(), size), 0);
    ASSERT_TRUE(Eventually([&] { return link_->GetInputStats().mostKept == kKept; }));
    // The 16 posted, the kept and the one in the callback thread's hands.
    EXPECT_TRUE(Eventually([&] { return link_->Unread() >= 8u * (kControls - 16 - kKept - 1); }))
        << link_->Unread() << " bytes unread";
    EXPECT_EQ(link_->GetInputStats().mostKept, kKept);
    Release();
    ASSERT_TRUE(Eventually([&] { return unit_->Lines().size() >= size_t(kControls); }));
    Flush();
    const std::vector<std::string> lines = unit_->Lines();
    ASSERT_EQ(lines.size(), size_t(kControls));
    for (int i = 0; i < kControls; ++i)
        ASSERT_EQ(lines[size_t(i)], "control " + std::to_string(i % 256) + "." + std::to_string(i / 256) + ".0 " +
                                        std::to_string(i) + " @0");
    EXPECT_EQ(link_->GetInputStats().mostKept, kKept);
}

// An end posted but not yet run when the link is destroyed is cancelled: it
// would otherwise end the unit's next link. A disengaging clutch does not
// cancel it.
TEST_F(DeravuHWConnectionTest, PendingEndSurvivesADisengageButNotTheLinksDestruction)
{
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "disengaged");
        if (!link_) {
            link_ = std::make_unique<TestLink>(2, 8, unit_);
            ASSERT_EQ(link_->Connect(listener_.address), 0);
            ASSERT_EQ(listener_.socket.Accept(peer_), 0);
        }
        const int before = hooks_->ended.load();
        Block();
        peer_.reset();
        ASSERT_TRUE(Eventually([&] { return !link_->IsConnected(); }));
        if (destroy)
            link_.reset();
        else
            link_->DisengageClutch();
        Release();
        if (!destroy) {
            EXPECT_TRUE(Eventually([&] { return hooks_->ended.load() == before + 1; }));
        }
        Flush();
        EXPECT_EQ(hooks_->ended.load(), before + (destroy ? 0 : 1));
        link_.reset();
    }
}

TEST_F(DeravuHWConnectionTest, EndedLinkIsReportedOnceForAUnitThatStillExists)
{
    peer_.reset();
    ASSERT_TRUE(Eventually([&] { return hooks_->ended.load() == 1; }));
    EXPECT_EQ(hooks_->endedUnit.lock(), unit_);
    EXPECT_FALSE(link_->IsConnected());

    // A second link whose unit is gone reports nothing.
    auto gone = std::make_shared<FakeUnit>();
    TestLink orphan(2, 0, gone);
    gone.reset();
    ASSERT_EQ(orphan.Connect(listener_.address), 0);
    KyDataSocketPtr other;
    ASSERT_EQ(listener_.socket.Accept(other), 0);
    other.reset();
    ASSERT_TRUE(Eventually([&] { return !orphan.IsConnected(); }));
    orphan.Close();
    EXPECT_EQ(hooks_->ended.load(), 1);
}

}  // namespace

namespace {

// What a hostile simulated unit does to its link, and whether the link
// ends for it (once, reported on the worker) or is kept.
struct HostileCase {
    const char* name;
    std::function<void(UnitSim::SimUnit& unit, DeravuHWConnection& link)> act;
    bool ends;
    uint32_t error;  // the link's error when it ends (0: any)
};

}  // namespace

TEST_F(DeravuHWConnectionTest, HostileUnitsAreEndedOnceOnTheWorkerOrKept)
{
    std::thread::id worker;
    KyWorkQueue::RunOnQueue(std::make_shared<KyAutoWorkerCommand>([&worker] { worker = std::this_thread::get_id(); }),
                            0);
    Flush();
    const std::vector<uint8_t> pixels(60000, 7);
    const HostileCase cases[] = {
        {"badlength", [](UnitSim::SimUnit& u, DeravuHWConnection&) { u.SendRaw(UnitSim::OverlongReplyHeader(), 64); },
         true, UnitReplyParser::kBadLength},
        {"random", [](UnitSim::SimUnit& u, DeravuHWConnection&) { u.SendRaw(UnitSim::NoiseBytes(4096, 1), 512); }, true,
         0},
        {"stopread",
         [&pixels](UnitSim::SimUnit& u, DeravuHWConnection& link) {
             u.SetReading(false);
             for (int i = 0; i < 10000 && link.IsConnected(); ++i)
                 link.SendModBitmap(0, 0, 200, 150, uint16_t(pixels.size()), pixels.data());
         },
         true, KyAutoDataSocket::kHung},
        {"truncate", [](UnitSim::SimUnit& u, DeravuHWConnection&) { u.SendRaw(UnitSim::TruncatedControl(), 64); },
         false, 0},
        {"stall",
         [](UnitSim::SimUnit& u, DeravuHWConnection& link) {
             u.SetStallAfterInfo(true);
             link.SendInfoRequest();
         },
         false, 0},
        {"flood", [](UnitSim::SimUnit& u, DeravuHWConnection&) { u.SendRaw(UnitSim::ControlFlood(3000, 7), 4096); },
         false, 0},
    };
    for (const HostileCase& hostile : cases) {
        SCOPED_TRACE(hostile.name);
        std::mutex linesMutex;
        std::vector<std::string> lines;
        UnitSim::SimUnit sim(2, [&](const std::string& line) {
            std::lock_guard<std::mutex> held(linesMutex);
            lines.push_back(line);
        });
        const auto received = [&](const std::string& label) {
            std::lock_guard<std::mutex> held(linesMutex);
            return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
                return line.find("\"label\":\"" + label + "\"") != std::string::npos;
            });
        };
        sim.SetHeartbeat(false);
        ASSERT_TRUE(sim.Start(0));
        auto unit = std::make_shared<FakeUnit>();
        TestLink link(2, 0, unit);
        ASSERT_EQ(link.Connect(KySocketAddress(0x7F000001u, sim.Port())), 0);
        ASSERT_TRUE(Eventually([&] { return sim.Linked(); }));
        const int before = hooks_->ended.load();
        hostile.act(sim, link);
        if (hostile.ends) {
            ASSERT_TRUE(Eventually([&] { return hooks_->ended.load() == before + 1; }));
            EXPECT_EQ(hooks_->endedOn.load(), worker);
            EXPECT_EQ(hooks_->endedUnit.lock(), unit);
            EXPECT_FALSE(link.IsConnected());
            if (hostile.error != 0) {
                EXPECT_EQ(link.GetLinkError(), hostile.error);
            }
        } else {
            // The unit still takes what the link sends, and nothing ended it.
            link.SendBlinkSync();
            ASSERT_TRUE(Eventually([&] { return received("BLINK SYNC") > 0; }));
            Flush();
            EXPECT_TRUE(link.IsConnected());
            EXPECT_EQ(link.GetLinkError(), 0u);
        }
        if (std::string(hostile.name) == "flood") {
            // The fader up and back and up to 953: what arrives is the
            // flood's levels in order, some merged away, ending with its last.
            std::vector<std::string> levels;
            for (int i = 0; i < 3000; ++i) {
                const int step = i % 2046;
                levels.push_back("control 7.0.0 " + std::to_string(step <= 1023 ? step : 2046 - step) + " @0");
            }
            ASSERT_TRUE(Eventually([&] {
                const std::vector<std::string> got = unit->Lines();
                return !got.empty() && got.back() == levels.back();
            }));
            const std::vector<std::string> got = unit->Lines();
            EXPECT_EQ(got.front(), levels.front());
            size_t at = 0;
            for (const std::string& line : got) {
                while (at < levels.size() && levels[at] != line)
                    ++at;
                ASSERT_LT(at, levels.size()) << line << " out of order";
                ++at;
            }
        }
        if (std::string(hostile.name) == "stall") {
            // The reply came; the unit answers nothing after it.
            ASSERT_TRUE(Eventually([&] { return unit->Lines() == std::vector<std::string>{"info 2"}; }));
            // The simulator prints the request once it has read it.
            EXPECT_TRUE(Eventually([&] { return received("PERS STORE REQ") > 0; }));
            Flush();
            const int store = int(received("PERS STORE REQ"));
            EXPECT_EQ(store, 1) << "the accepted reply asks for the store";
            EXPECT_EQ(unit->Lines(), std::vector<std::string>{"info 2"}) << "the stalled unit answered the store";
        }
        link.Shutdown();
        sim.Stop();
        Flush();
        EXPECT_EQ(hooks_->ended.load(), before + (hostile.ends ? 1 : 0));
    }
}

namespace {

// A link whose error report takes a unit list's lock on the stack of the
// send that failed: what the application once did (the unit's removal run
// by the writer).
class ReenteringLink : public QV2HardwareConnection {
public:
    explicit ReenteringLink(QV2SurfaceList& list) : QV2HardwareConnection(2), list_(list) {}
    ~ReenteringLink() override { Close(); }

protected:
    void OnLinkError(uint32_t) override { list_.Count(); }
    void OnControl(uint32_t, uint32_t, uint32_t, int32_t) override {}
    void OnWheel(uint32_t, uint32_t, uint32_t, int32_t, int32_t) override {}
    void OnTrackball(uint32_t, uint32_t, uint32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void OnTimedControl(uint32_t, uint32_t, uint32_t, int32_t, uint32_t) override {}
    void OnScreenTouch(uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void OnOtherMessage(uint32_t) override {}
    void OnInfoReply(const UnitInfoRecord&) override {}
    void OnStatusInfo(uint32_t, uint32_t) override {}
    void OnPersStoreReply(const uint8_t*, int32_t) override {}

private:
    QV2SurfaceList& list_;
};

#ifndef NDEBUG
// In a debug build the re-entry fails at once, naming the list's lock,
// where it would otherwise have run the removal on the writer's stack.
TEST(UnitSendReentryTest, AUnitListLockedFromAFailingSendFails)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            QV2SurfaceList list;
            ReenteringLink link(list);
            LoopbackListener listener;
            KyDataSocketPtr peer;
            if (link.Connect(listener.address) == 0 && listener.socket.Accept(peer) == 0) {
                // The peer never reads: the send hangs and fails.
                const std::vector<uint8_t> pixels(60000, 7);
                for (int i = 0; i < 10000 && link.IsConnected(); ++i)
                    link.SendModBitmap(0, 0, 200, 150, uint16_t(pixels.size()), pixels.data());
            }
        },
        "lock \"KyObjList\" taken inside a unit link's send");
}
#endif

}  // namespace
