// QLS flood: one thread logs 1,000,000 records as fast as it can with the
// default ring, the lines going to the log file of the logging set-up on the
// local disk; counts the records that did not reach the file, and the
// longest time one log call kept the writer waiting (a full ring holds the
// writer until the collection makes room). Three rounds.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/CKyRegistry.h"
#include "platform/KyLogSetup.h"
#include "platform/QLSLog.h"

namespace {

constexpr int kRecords = 1000000;
constexpr int kRounds = 3;

struct Round {
    long printed = 0;
    long markers = 0;
    double seconds = 0;
    double longestCall = 0;  // microseconds
};

Round Flood(const std::string& folder)
{
    Round round;
    KyLogSetup("Bench");
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    Clock::duration longest{};
    for (int i = 0; i < kRecords; ++i) {
        const auto before = Clock::now();
        QLS::Log(QLS::kTags<QLS::kInfo, 20>, "flood %d node %s gain %f", i, "Mixer", 0.5);
        longest = std::max(longest, Clock::now() - before);
    }
    KyLogShutdown();  // prints every complete record
    round.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    round.longestCall = std::chrono::duration<double, std::micro>(longest).count();

    std::ifstream file(folder + "/floodBench.txt");
    std::string line;
    while (std::getline(file, line)) {
        if (line.find("\tflood ") != std::string::npos)
            ++round.printed;
        else if (line.find("*** QLSOG DROPPED MESSAGE(S) ***") != std::string::npos)
            ++round.markers;
    }
    return round;
}

}  // namespace

int main()
{
    // Settings and log file in a folder of our own on the local disk.
    std::string pattern = "/var/tmp/qlsflood-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "cannot make a folder under /var/tmp\n");
        return 1;
    }
    const std::string folder = pattern;
    ::setenv("DODOREZE_HOME", folder.c_str(), 1);
    CKyRegistry::AddStringEntry({"Logging"}, "BenchEnabled", "1");
    CKyRegistry::AddStringEntry({"Logging"}, "BenchLevel", "3");
    CKyRegistry::AddStringEntry({"Logging"}, "File", folder + "/flood");

    long worst = 0;
    double longestWait = 0;
    std::vector<std::string> notes, waits;
    for (int r = 0; r < kRounds; ++r) {
        const Round round = Flood(folder);
        const long dropped = kRecords - round.printed;
        worst = std::max(worst, dropped);
        longestWait = std::max(longestWait, round.longestCall);
        char note[96];
        std::snprintf(note, sizeof note, "%ld in %.2f s (%ld markers)", dropped, round.seconds, round.markers);
        notes.push_back(note);
        std::snprintf(note, sizeof note, "%.0f us", round.longestCall);
        waits.push_back(note);
    }
    std::printf("QLS flood dropped: %ld of %d  (worst of %d rounds:", worst, kRecords, kRounds);
    for (const std::string& note : notes)
        std::printf(" %s;", note.c_str());
    std::printf(" file on the local disk)\n");
    std::printf("QLS flood longest writer wait: %.0f us  (longest of %d rounds:", longestWait, kRounds);
    for (const std::string& wait : waits)
        std::printf(" %s;", wait.c_str());
    std::printf(" one log call, the ring full)\n");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
