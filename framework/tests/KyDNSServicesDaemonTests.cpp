// The DNS-SD layer against the real daemon (started by scripts/common.sh
// ensure_avahi), against a daemon that restarts, and against a daemon that
// cannot be reached.
#include "framework/KyDNSServices.h"
#include "framework/tests/DNSServicesRecorder.h"
#include "framework/tests/ReportCapture.h"
#include "platform/tests/AvahiBrowse.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

// Exercises the DNS-SD layer end to end and judges it by the events a DNSServicesRecorder
// collects, with avahi-browse output as a second witness that does not pass through the layer.
// With a daemon present, a test starts a recorder, registers a name unique to this process and
// waits for each event before checking its contents; one test restarts the daemon in between. The
// unreachable daemon takes two tests: one spawns this same executable with an altered environment,
// filtered to the other, and judges its exit status and output.
extern char** environ;

namespace {

constexpr char kType[] = "_KyDOF._tcp.";

// The pid keeps concurrent test processes apart and the counter keeps calls apart: process 4321
// gets "dnssd-test-4321-1", then "dnssd-test-4321-2". ResolveOurServices matches on this same
// prefix, so the two must change together.
std::string UniqueName()
{
    static std::atomic<int> counter{0};
    return "dnssd-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
}

std::u16string Wide(const std::string& text)
{
    // Each char becomes one UTF-16 unit, which is correct for ASCII only; the names made here are
    // ASCII.
    return std::u16string(text.begin(), text.end());
}

uint16_t TestPort()
{
    // Stays within 20000 to 39999, so it fits 16 bits: pid 45678 gives 20000 + 5678 = 25678. It is
    // constant within a process, so checks can call it again.
    return static_cast<uint16_t>(20000 + getpid() % 20000);
}

// Resolves, with the TXT record watched, every service whose name begins
// with this process's test prefix.
void ResolveOurServices(DNSServicesRecorder& services)
{
    const std::string prefix = "dnssd-test-" + std::to_string(getpid()) + "-";
    // The prefix is captured by value because the handler outlives this function; the recorder is
    // captured by reference.
    services.SetOnEvent([&services, prefix](int32_t event, KyDOFServiceRecord* record) {
        // Services of other processes on the link are left alone. The dash that ends the prefix
        // keeps pid 432 from matching names of pid 4321.
        if (event == kKyDNSEventServiceAdded && record->instanceName.rfind(prefix, 0) == 0)
            services.Resolve(record, true);
    });
}

// The lines of `avahi-browse -rpt _KyDOF._tcp` that resolve the name.
std::vector<std::string> AvahiBrowseLines(const std::string& name)
{
    std::vector<std::string> lines;
    for (std::string& line : AvahiResolvedLines("_KyDOF._tcp", 20000)) {
        // The semicolons make the name match as a whole field, so a name ending in "-1" does not
        // pick up the line of "-10".
        if (line.find(";" + name + ";") != std::string::npos)
            lines.push_back(std::move(line));
    }
    return lines;
}

TEST(KyDNSServicesDaemon, RegisteredServiceIsBrowsedResolvedUpdatedAndWithdrawn)
{
    DNSServicesRecorder services;
    ResolveOurServices(services);
    services.Start();
    services.Browse(kType, 0);

    const std::string name = UniqueName();
    const KyTXTMap txt{{"RP", "4245"}, {"ORB", "17"}, {"Host_ID", "h-1"}};
    KyDOFServiceRecord* record = services.Register(kType, Wide(name), TestPort(), txt, 0);
    ASSERT_NE(record, nullptr) << "is the daemon up? bash -c 'source scripts/common.sh; ensure_avahi'";

    RecordedEvent confirmed;
    ASSERT_TRUE(services.WaitEvent(kKyDNSEventRegistered, name, &confirmed));
    EXPECT_EQ(confirmed.record, record);
    EXPECT_EQ(confirmed.serviceType, kType);

    RecordedEvent resolved;
    ASSERT_TRUE(services.WaitEvent(kKyDNSEventResolved, name, &resolved));
    // The resolve event carries the port in network byte order, while the address event below is
    // compared without conversion.
    EXPECT_EQ(ntohs(resolved.port), TestPort());
    EXPECT_FALSE(resolved.hostTarget.empty());
    // Only the beginning is compared, so the name passes with or without a final dot.
    EXPECT_EQ(resolved.fullName.rfind(name + "._KyDOF._tcp.local", 0), 0u) << resolved.fullName;
    EXPECT_EQ(resolved.txt, txt);

    RecordedEvent address;
    ASSERT_TRUE(services.WaitEvent(kKyDNSEventAddress, name, &address));
    EXPECT_NE(address.address, 0u);
    EXPECT_EQ(address.addressPort, TestPort());

    const auto lines = AvahiBrowseLines(name);
    ASSERT_FALSE(lines.empty());
    // Delimited on both sides, so that the port cannot match inside a longer number.
    std::string port = ";";
    port += std::to_string(TestPort());
    port += ";";
    EXPECT_NE(lines[0].find(port), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"ORB=17\""), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"Host_ID=h-1\""), std::string::npos) << lines[0];

    // The watched TXT record follows an update.
    const KyTXTMap next{{"RP", "4245"}, {"ORB", "17"}, {"MP", "224.1.239.42:5000"}};
    // The new record drops Host_ID and adds MP, so equality with it shows that the old record was
    // replaced and not merged.
    services.UpdateTXTRecord(record, next);
    const bool updated = services.WaitUntil([&](const std::vector<RecordedEvent>& events) {
        for (const auto& seen : events) {
            if (seen.event == kKyDNSEventTXTChanged && seen.instanceName == name && seen.txt == next)
                return true;
        }
        return false;
    });
    EXPECT_TRUE(updated);

    services.Deregister(record);
    // Counted without waiting: this event must already be recorded when Deregister returns. The
    // removal comes back through the browse, so it is waited for.
    EXPECT_EQ(services.CountEvents(kKyDNSEventRegistrationEnding, name), 1);
    EXPECT_TRUE(services.WaitEvent(kKyDNSEventServiceRemoved, name));
    EXPECT_TRUE(services.Errors().empty());
}

TEST(KyDNSServicesDaemon, NameTakenAlreadyIsRegisteredUnderTheNextName)
{
    DNSServicesRecorder services;
    services.Start();
    const std::string name = UniqueName();
    KyDOFServiceRecord* first = services.Register(kType, Wide(name), TestPort(), {{"RP", "1"}}, 0);
    ASSERT_NE(first, nullptr);
    // The first registration must be confirmed before the second starts; otherwise it would be
    // open which of the two gets renamed.
    ASSERT_TRUE(services.WaitEvent(kKyDNSEventRegistered, name));
    KyDOFServiceRecord* second = services.Register(kType, Wide(name), TestPort(), {{"RP", "2"}}, 0);
    ASSERT_NE(second, nullptr);
    RecordedEvent renamed;
    ASSERT_TRUE(services.WaitEvent(kKyDNSEventRegistered, name + " (2)", &renamed));
    EXPECT_EQ(renamed.record, second);
    EXPECT_TRUE(services.Errors().empty());
}

bool ReportedStartingWith(ReportCapture& reports, const std::string& start)
{
    for (const std::string& message : reports.Messages()) {
        if (message.rfind(start, 0) == 0)
            return true;
    }
    return false;
}

// Runs alone (RUN_SERIAL): it restarts the namespace's daemon, through the
// same script that the project's scripts use, and leaves it running.
TEST(KyDNSServicesDaemonRestart, PublishedServiceIsFoundAgainAfterTheDaemonRestarts)
{
    // Declared before the recorder, so it captures from before the layer starts until after the
    // recorder is destroyed.
    ReportCapture reports;
    DNSServicesRecorder services;
    services.Start();
    services.Browse(kType, 0);
    const std::string name = UniqueName();
    KyDOFServiceRecord* record = services.Register(kType, Wide(name), TestPort(), {{"RP", "7"}}, 0);
    ASSERT_NE(record, nullptr) << "is the daemon up? bash -c 'source scripts/common.sh; ensure_avahi'";
    ASSERT_TRUE(services.WaitEvent(kKyDNSEventRegistered, name));
    // The service must be discovered before the restart, or the single "added" event counted at
    // the end would not show that the record survived.
    ASSERT_TRUE(services.WaitEvent(kKyDNSEventServiceAdded, name));

    ASSERT_EQ(std::system((std::string("bash ") + RAZEV_SCRIPTS_DIR + "/restart-avahi.sh").c_str()), 0);
    const auto restarted = std::chrono::steady_clock::now();

    // Published again: the new daemon's own browse finds it within seconds.
    std::vector<std::string> lines;
    // The deadline is checked only between runs, so a browse begun just before ten seconds still
    // finishes and counts.
    while (lines.empty() && std::chrono::steady_clock::now() - restarted < std::chrono::seconds(10))
        lines = AvahiBrowseLines(name);
    ASSERT_FALSE(lines.empty()) << "not published again within 10 s of the restart";
    EXPECT_NE(lines[0].find("\"RP=7\""), std::string::npos) << lines[0];

    // The layer noticed both, confirmed the registration again and kept
    // the service it had discovered as one record.
    const auto confirmedTwice = [&](const std::vector<RecordedEvent>& events) {
        int confirmed = 0;
        for (const auto& seen : events)
            confirmed += seen.event == kKyDNSEventRegistered && seen.instanceName == name ? 1 : 0;
        // The events cover the whole test: one confirmation from before the restart and one from
        // after it.
        return confirmed == 2;
    };
    EXPECT_TRUE(services.WaitUntil(confirmedTwice));
    EXPECT_TRUE(ReportedStartingWith(reports, "DNS-SD daemon lost"));
    EXPECT_TRUE(ReportedStartingWith(reports, "DNS-SD daemon back"));
    EXPECT_EQ(services.CountEvents(kKyDNSEventServiceAdded, name), 1);
    EXPECT_EQ(services.CountEvents(kKyDNSEventServiceRemoved, name), 0);
    EXPECT_TRUE(services.Errors().empty());
    services.Deregister(record);
}

// Runs only as the child of DaemonAbsentMakesRegistrationFailPromptly, in a
// process whose system bus address leads nowhere.
TEST(KyDNSServicesDaemonAbsent, Child)
{
    // An ordinary run of the whole suite also reaches this test, with a working bus address, so it
    // skips unless the parent set the variable.
    if (getenv("RAZEV_DNSSD_ABSENT_CHILD") == nullptr)
        GTEST_SKIP() << "runs as the child of KyDNSServicesDaemon.DaemonAbsentMakesRegistrationFailPromptly";
    DNSServicesRecorder services;
    services.Start();
    services.Browse(kType, 0);
    // Checked without waiting, so the failure must be reported before Browse returns.
    EXPECT_EQ(services.Errors(), (std::vector<int32_t>{kKyDNSSDErrUnknown}));
    EXPECT_EQ(services.Register(kType, u"absent", 1, {{"RP", "1"}}, 0), nullptr);
    EXPECT_EQ(services.Errors(), (std::vector<int32_t>{kKyDNSSDErrUnknown, kKyDNSSDErrUnknown}));
    EXPECT_EQ(services.GetRecordCount(), 1u);  // the browse operation, with nothing to wait on
    services.Stop();
}

TEST(KyDNSServicesDaemon, DaemonAbsentMakesRegistrationFailPromptly)
{
    std::vector<std::string> settings;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // An inherited bus address would compete with the one added below, and GTEST_ variables
        // could change the child's filter, sharding or output. The lengths 24 and 6 cover the text
        // up to and including "=" and "_".
        if (strncmp(*entry, "DBUS_SYSTEM_BUS_ADDRESS=", 24) != 0 && strncmp(*entry, "GTEST_", 6) != 0)
            settings.emplace_back(*entry);
    }
    settings.emplace_back("DBUS_SYSTEM_BUS_ADDRESS=unix:path=/nonexistent/system_bus_socket");
    settings.emplace_back("RAZEV_DNSSD_ABSENT_CHILD=1");
    std::vector<char*> envp;
    // Pointers are taken only once settings is complete, since a growing vector moves its strings
    // and would leave them dangling.
    for (auto& setting : settings)
        envp.push_back(setting.data());
    envp.push_back(nullptr);

    int output[2];
    ASSERT_EQ(pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    std::string filter = "--gtest_filter=KyDNSServicesDaemonAbsent.Child";
    // Resolved in the child before it executes, when it is still an image of this test binary.
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed, or the read loop below would never see end of file.
    close(output[1]);
    ASSERT_EQ(spawned, 0);

    // Bounded: a child that hangs is killed and the test fails.
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    pid_t done = 0;
    // With WNOHANG, waitpid returns 0 while the child runs and its pid once it has ended.
    while ((done = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (done == 0) {
        kill(child, SIGKILL);
        // Reaps the killed child. The variable done stays 0, which is what fails the test below,
        // after the output has been collected for the message.
        waitpid(child, &status, 0);
    }
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(output[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(got));
    close(output[0]);

    ASSERT_NE(done, 0) << "the child hung:\n" << text;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    // Exit status 0 is not enough: a filter that matches no test, or a skipped test, also exits
    // with 0.
    EXPECT_NE(text.find("[  PASSED  ] 1 test."), std::string::npos) << text;
    EXPECT_EQ(text.find("SKIPPED"), std::string::npos) << text;
}

}  // namespace
