// The Deravu program's network service "RAZEV_QV" as a workstation meets it:
// its DNS-SD record, requests sent byte for byte by the probe program, an
// unknown node, and a burst of focus reports while the worker thread is held
// still. Runs inside the test namespace (scripts/common.sh: ensure_netns,
// ensure_avahi).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dof_comm/KyNodeService.h"
#include "dof_comm/QVNetInterface.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "platform/KyText.h"
#include "platform/KyUserName.h"
#include "platform/tests/AvahiBrowse.h"
#include "platform/tests/KyTempFolder.h"
#include "surfaceapp/app/tests/DeravuProcess.h"
#include "surfaceapp/app/tests/LocalWorkstation.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kStartSeconds = 60;
constexpr int kDeadlineSeconds = 10;
constexpr uint64_t kServiceId = QVNetMethods::Description::kInterfaceId;
constexpr const char* kOnlineNote = "The network service is online as ";

// Request arguments in the transport's byte order, as hex text.
class HexArguments {
public:
    HexArguments& Wide(const std::u16string& text)
    {
        Number(text.size() * 2, 4);
        for (char16_t c : text)
            Number(c, 2);
        return *this;
    }
    HexArguments& Narrow(const std::string& text)
    {
        Number(text.size(), 4);
        for (char c : text)
            Number(static_cast<uint8_t>(c), 1);
        return *this;
    }
    HexArguments& Number(uint64_t value, int bytes)
    {
        char digits[3];
        for (int i = bytes - 1; i >= 0; --i) {
            std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>((value >> (8 * i)) & 0xFF));
            hex_ += digits;
        }
        return *this;
    }
    std::string Text() const { return hex_.empty() ? "-" : hex_; }

private:
    std::string hex_;
};

// The wide strings of a reply given in hex; fewer when it is cut short.
std::vector<std::u16string> ReadWideStrings(const std::string& hex)
{
    auto number = [&](size_t& at, int bytes, uint64_t& value) {
        if (at + 2 * static_cast<size_t>(bytes) > hex.size())
            return false;
        value = std::stoull(hex.substr(at, 2 * static_cast<size_t>(bytes)), nullptr, 16);
        at += 2 * static_cast<size_t>(bytes);
        return true;
    };
    std::vector<std::u16string> texts;
    size_t at = 0;
    uint64_t count = 0;
    while (number(at, 4, count)) {
        std::u16string text;
        uint64_t unit = 0;
        for (uint64_t i = 0; i < count / 2 && number(at, 2, unit); ++i)
            text.push_back(static_cast<char16_t>(unit));
        texts.push_back(text);
    }
    return texts;
}

// One focus report (method 4), as the workstation client sends it.
std::string FocusReport(const std::string& application, uint64_t processId)
{
    return HexArguments()
        .Wide(u"ws1")
        .Wide(KyWideString(application))
        .Number(processId, 8)
        .Narrow("")
        .Number(0, 4)
        .Wide(u"")
        .Text();
}

class DeravuServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(workstation_.Ready());
        DeravuProcess::EnableLogging(home_.Path());
        deravu_ = std::make_unique<DeravuProcess>(DERAVU_PATH, home_.Path());
        ASSERT_TRUE(deravu_->WaitForLine(kOnlineNote, kStartSeconds, true));
        for (const std::string& line : deravu_->Lines()) {
            if (line.rfind(kOnlineNote, 0) == 0)
                instance_ = line.substr(std::string(kOnlineNote).size());
        }
        published_ = AvahiBrowseLine(instance_, kDeadlineSeconds * 1000);
        ASSERT_FALSE(published_.empty()) << instance_;
        // =;interface;protocol;name;type;domain;host;address;port;txt
        size_t field = 0;
        for (int i = 0; i < 8 && field != std::string::npos; ++i)
            field = published_.find(';', field + 1);
        ASSERT_NE(field, std::string::npos) << published_;
        port_ = published_.substr(field + 1, published_.find(';', field + 1) - field - 1);
        ASSERT_TRUE(deravu_->WaitForLine("100% Startup Complete", kStartSeconds));
    }
    void TearDown() override
    {
        if (deravu_ != nullptr && !HasFatalFailure()) {
            kill(deravu_->Pid(), SIGTERM);
            EXPECT_EQ(deravu_->WaitForExit(30), 0);
        }
    }

    // The probe program calling the service with the requests given as
    // (kind, interface, method, arguments) quadruples, each to object 0 at
    // dispatcher 1.
    std::unique_ptr<ProbeProcess> Probe(const std::vector<std::vector<std::string>>& requests)
    {
        std::vector<std::string> args = {"call", "--port", port_};
        for (const std::vector<std::string>& request : requests) {
            args.insert(args.end(), {"raw", request[0], request[1], "0", request[2], "1", request[3]});
        }
        return std::make_unique<ProbeProcess>(args);
    }
    // The reply of one two-way request, in hex; "(none)" when none came.
    std::string Call(uint64_t interfaceId, int method, const std::string& arguments)
    {
        auto probe = Probe({{"two-way", std::to_string(interfaceId), std::to_string(method), arguments}});
        const std::string reply = probe->WaitForLine("client: raw");
        const std::string prefix = "client: raw reply ";
        return reply.rfind(prefix, 0) == 0 ? reply.substr(prefix.size()) : "(none)";
    }
    static std::vector<std::string> Ping() { return {"two-way", std::to_string(kServiceId), "3", "-"}; }
    size_t CountLogged(const std::string& text) { return DeravuProcess::Logged(home_.Path(), text).size(); }

    KyTempFolder home_{"deravu-service-"};
    LocalWorkstation workstation_{"deravu-service"};
    std::unique_ptr<DeravuProcess> deravu_;
    std::string instance_;
    std::string published_;
    std::string port_;
};

TEST_F(DeravuServiceTest, PublishedWithItsHostIdAndBackEndVersionAndAnswersRawCalls)
{
    EXPECT_NE(published_.find("\"Razev_BE_Ver=2\""), std::string::npos) << published_;
    EXPECT_NE(published_.find("\"Host_ID=" + KyDOF::KyHostId() + "\""), std::string::npos) << published_;

    // GetServiceInfo's three arguments are read and ignored.
    const std::string info = Call(kServiceId, 0, HexArguments().Wide(u"a").Wide(u"").Wide(u"c").Text());
    const std::vector<std::u16string> expected = {u"1.0", u"1.0", KyGetUserName()};
    EXPECT_EQ(ReadWideStrings(info), expected) << info;
    EXPECT_EQ(Call(kServiceId, 3, "-"), "31");  // Ping: the byte '1'

    struct Refused {
        const char* what;
        uint64_t interfaceId;
        int method;
        int code;  // the dispatch result the service logs
    };
    const Refused refused[] = {
        {"wrong interface id", kServiceId + 1, 3, 2},
        {"method 13", kServiceId, 13, 4},
    };
    for (const Refused& r : refused) {
        auto probe = Probe({{"one-way", std::to_string(r.interfaceId), std::to_string(r.method), "-"}, Ping()});
        EXPECT_EQ(probe->WaitForLine("client: raw reply"), "client: raw reply 31") << r.what;
        EXPECT_TRUE(
            DeravuProcess::WaitForLogged(home_.Path(), "Unmarshall error=" + std::to_string(r.code), kDeadlineSeconds))
            << r.what;
    }
}

TEST_F(DeravuServiceTest, UnknownNodeToAssignIsLoggedAfterItsWaitWhilePingAnswersAtOnce)
{
    const std::string node = "RAZEV_Node_Browser nobody";
    const std::string assign = HexArguments().Narrow(node).Wide(u"ws1").Wide(u"App").Number(5, 8).Wide(u"inst").Text();
    // Stamped before the request can leave, so that the bound below is one
    // that a loaded machine only makes easier to meet.
    const auto sent = Clock::now();
    auto probe = Probe({{"one-way", std::to_string(kServiceId), "5", assign}, Ping()});
    ASSERT_EQ(probe->WaitForLine("client: raw sent"), "client: raw sent one-way");
    EXPECT_EQ(probe->WaitForLine("client: raw reply"), "client: raw reply 31");
    const std::string bogus = "AssignToRazevNode Bogus Node ID  " + node;
    EXPECT_EQ(CountLogged(bogus), 0u) << "the ping waited for the node";
    ASSERT_TRUE(DeravuProcess::WaitForLogged(home_.Path(), bogus, kDeadlineSeconds));
    // The least wait for the node (3 s): no sooner is it called unknown.
    EXPECT_GE(Clock::now() - sent, std::chrono::milliseconds(3000));
    EXPECT_EQ(CountLogged("App focus ==>"), 0u) << "an unknown node changes no focus";
}

// Holds one thread of another process still (ptrace) for its life.
class HeldThread {
public:
    explicit HeldThread(pid_t thread) : thread_(thread)
    {
        int status = 0;
        held_ = ptrace(PTRACE_SEIZE, thread_, nullptr, nullptr) == 0 &&
                ptrace(PTRACE_INTERRUPT, thread_, nullptr, nullptr) == 0 &&
                waitpid(thread_, &status, __WALL) == thread_ && WIFSTOPPED(status);
    }
    ~HeldThread() { Release(); }
    bool Held() const { return held_; }
    void Release()
    {
        if (held_)
            ptrace(PTRACE_DETACH, thread_, nullptr, nullptr);
        held_ = false;
    }

private:
    const pid_t thread_;
    bool held_ = false;
};

TEST_F(DeravuServiceTest, BurstOfFocusReportsWhileTheWorkerIsBusyLeavesTheNewestAndARepeatNothing)
{
    const std::string queued = "DOF_QV2:: queueing DoAppFocus app:";
    const std::string changed = "App focus ==>";
    const std::string method = "4";
    const std::string id = std::to_string(kServiceId);
    {
        HeldThread worker(deravu_->ThreadNamed("QV Worker"));
        ASSERT_TRUE(worker.Held());
        auto probe = Probe({{"one-way", id, method, FocusReport("First", 1)},
                            {"one-way", id, method, FocusReport("Second", 2)},
                            {"one-way", id, method, FocusReport("Third", 3)},
                            Ping()});
        // The ping is answered once the reports before it have been queued.
        ASSERT_EQ(probe->WaitForLine("client: raw reply"), "client: raw reply 31");
        ASSERT_TRUE(DeravuProcess::WaitForLogged(home_.Path(), queued, kDeadlineSeconds, 3));
        EXPECT_EQ(CountLogged(changed), 0u) << "the worker ran while held";
    }
    ASSERT_TRUE(DeravuProcess::WaitForLogged(home_.Path(), changed, kDeadlineSeconds));

    // The same application again: queued, and it changes nothing. The stop
    // that SIGTERM posts to the worker runs after it.
    auto probe = Probe({{"one-way", id, method, FocusReport("Third", 3)}, Ping()});
    ASSERT_EQ(probe->WaitForLine("client: raw reply"), "client: raw reply 31");
    ASSERT_TRUE(DeravuProcess::WaitForLogged(home_.Path(), queued, kDeadlineSeconds, 4));
    kill(deravu_->Pid(), SIGTERM);
    EXPECT_EQ(deravu_->WaitForExit(30), 0);
    const std::vector<std::string> changes = DeravuProcess::Logged(home_.Path(), changed);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], "App focus ==> ws1 Third 3  node: no");
    deravu_.reset();
}

}  // namespace
