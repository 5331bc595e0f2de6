// CKWVXpApp: the monitor controller's application: it loads the virtual
// driver as a host (the driver takes its master role here), binds the
// monitor-control functions, restores the set-up, opens the enabled
// hardware ports, publishes the monitor section to the surfaces, and takes
// it all down again at exit.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>

#include "CKWVXpKyNode.h"
#include "CalderProcessorMonitor.h"
#include "monitor/controller/CKWVSetupBlock.h"
#include "monitor/controller/CVspAPI.h"
#include "platform/KyRunningMutex.h"

class CKWVXpApp {
public:
    using Alert = std::function<void(const std::string&)>;

    // alert shows a message (headless: a log line) and returns.
    explicit CKWVXpApp(Alert alert);
    ~CKWVXpApp();
    CKWVXpApp(const CKWVXpApp&) = delete;
    CKWVXpApp& operator=(const CKWVXpApp&) = delete;

    // The start-up; false to end at once (ExitInstance still runs).
    bool InitInstance();
    // The reverse order; tolerates the parts never made.
    void ExitInstance();
    // What the end of a session saves.
    void SaveSetup();

    const CKWVSetupBlock& Setup() const { return setup_; }
    // The published node and its processor; null when the protocol library
    // could not be started.
    CKWVXpKyNode* Node() const { return node_.get(); }
    CalderProcessorMonitor* Processor() const { return processor_.get(); }

private:
    bool LoadAndInitialise();
    // The node "KWX-MonitorNode" with the monitor processor; without the
    // protocol library the controller runs without them.
    void CreateProtocolNode();
    void DestroyProtocolNode();

    Alert alert_;
    CVspAPI vai_;
    CKWVSetupBlock setup_;
    std::unique_ptr<KyRunningMutex> running_;
    std::unique_ptr<CKWVXpKyNode> node_;
    std::unique_ptr<CalderProcessorMonitor> processor_;
    bool vaiOpen_ = false;
    bool driverList_ = false;
};

// The single-instance mutex's name.
constexpr const char* kGlasmoorMutexName = "8CCBAC7A-FD8F-47d4-9B04-787BD5528E45";

// Whether a running process's program has exactly this base name (with
// case); every process is looked at.
bool IsProcessRunning(const std::string& name);
// Starts the program the machine section registers for name under "App
// Paths" (its value "Path"); false when it is not registered or cannot be
// started.
bool StartRegisteredProgram(pid_t& process, const std::string& name);
