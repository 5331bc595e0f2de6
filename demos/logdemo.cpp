// razev-logdemo: a few named threads log through QLS to the log file named by
// the Logging settings and to the console, then the program shuts logging
// down and says where the file went.
#include "platform/CKyRegistry.h"
#include "platform/KyLogSetup.h"
#include "platform/KyProgramHelp.h"
#include "platform/KySettingsFolder.h"
#include "platform/KyThread.h"
#include "platform/QLSLog.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The settings switch this category on and the step lines are logged under it; both use the
// constant, so they cannot drift apart.
constexpr uint8_t kDemoCategory = 40;

// Every line goes to the log file and to the console.
void FileAndConsole(const char* line)
{
    KyLogFileWrite(line);
    std::fputs(line, stdout);
}

class DemoWorker : public KyThread {
public:
    // The name is set before Start, so Run can already use it for its log context and its lines.
    DemoWorker(const std::string& name, int steps) : m_steps(steps) { SetName(name); }

    void Run() override
    {
        {
            // The braces let the guard go as soon as the context has its name, before the first
            // line is logged. Without a manager the thread runs on with no name set.
            QLS::CLogWriterGuard guard;
            if (guard.Manager() != nullptr)
                guard.Manager()->GetContext()->SetName(GetName());
        }
        QLS::Log(QLS::kTags<QLS::kInfo>, "%s starts with %d steps", GetName(), m_steps);
        for (int step = 1; step <= m_steps; ++step) {
            // The guard is made anew in each pass and ends with it, so the steps share one depth
            // instead of nesting deeper and deeper. Step 2 logs a level of -12.00.
            KyLogCallDepthGuard nested;
            QLS::Log(QLS::kTags<QLS::kVerbose, kDemoCategory>, "step %d of %d, level %.2f dB", step, m_steps,
                     -6.0 * step);
            if (step == m_steps)
                QLS::Log(QLS::kTags<QLS::kWarning>, "last step %S", u"(wide text \u00e9)");
        }
        QLS::Log(QLS::kTags<QLS::kInfo>, "%s done", GetName());
    }

private:
    int m_steps;
};

}  // namespace

int main(int argc, char** argv)
{
    if (KyHelpAsked(argc, argv,
                    "usage: razev-logdemo\n"
                    "Shows the QLS log: a few named threads log to the log file its own Logging settings\n"
                    "name (in the settings folder) and to the console; it then says where the file went."))
        return 0;
    const std::string folder = KyGetSettingsFolder();
    // The demo's own Logging settings: every level and its category on.
    CKyRegistry::AddStringEntry({"Logging"}, "DemoEnabled", "1");
    CKyRegistry::AddStringEntry({"Logging"}, "DemoLevel", "1");
    CKyRegistry::AddStringEntry({"Logging"}, "DemoCats", std::to_string(kDemoCategory));
    CKyRegistry::AddStringEntry({"Logging"}, "File", folder + "/RazevLog");

    // The entries have to be in place before this call, and their keys carry the name passed here:
    // "Demo" goes with DemoEnabled, DemoLevel and DemoCats.
    KyLogSetup("Demo");
    // Copied now because it is printed after the log has been shut down.
    const std::string path = KyLogFilePath();
    if (path.empty()) {
        std::fprintf(stderr, "razev-logdemo: the log file could not be opened in %s\n", folder.c_str());
        return 1;
    }
    QLS::CLogManager::SetOutputCallback(&FileAndConsole);
    QLS::Log(QLS::kTags<QLS::kInfo>, "demo starts %d threads", 3);

    std::vector<std::unique_ptr<DemoWorker>> workers;
    workers.push_back(std::make_unique<DemoWorker>("Mixer", 3));
    workers.push_back(std::make_unique<DemoWorker>("Surface", 2));
    workers.push_back(std::make_unique<DemoWorker>("Meter", 4));
    for (auto& worker : workers)
        worker->Start();
    // Every thread has to end before the shutdown below, as a worker still running would log into
    // a log being closed.
    for (auto& worker : workers)
        worker->Join();

    QLS::Log(QLS::kTags<QLS::kInfo>, "all threads joined");
    KyLogShutdown();
    std::printf("log file: %s\n", path.c_str());
    return 0;
}
