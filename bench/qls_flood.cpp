// QLS flood: one thread logs 1,000,000 records as fast as it can with the
// default ring, the lines going to the log file of the logging set-up on the
// local disk; counts the records that did not reach the file. Three rounds.
#include <stdlib.h>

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
};

Round Flood(const std::string& folder)
{
    Round round;
    KyLogSetup("Bench");
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRecords; ++i)
        QLS::Log(QLS::kTags<QLS::kInfo, 20>, "flood %d node %s gain %f", i, "Mixer", 0.5);
    KyLogShutdown();  // prints every complete record
    round.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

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
    std::vector<std::string> notes;
    for (int r = 0; r < kRounds; ++r) {
        const Round round = Flood(folder);
        const long dropped = kRecords - round.printed;
        worst = std::max(worst, dropped);
        char note[96];
        std::snprintf(note, sizeof note, "%ld in %.2f s (%ld markers)", dropped, round.seconds, round.markers);
        notes.push_back(note);
    }
    std::printf("QLS flood dropped: %ld of %d  (worst of %d rounds:", worst, kRecords, kRounds);
    for (const std::string& note : notes)
        std::printf(" %s;", note.c_str());
    std::printf(" file on the local disk)\n");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
