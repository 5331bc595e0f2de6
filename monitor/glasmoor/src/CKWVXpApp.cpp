/*
 * Start-up runs as a chain in which each stage needs the one before: the instance lock, the ASIO
 * driver, the driver's function table, the saved set-up, the audio ports and last the protocol
 * node. A stage that ends the start-up returns false at once and undoes nothing itself. Instead
 * driverList_, vaiOpen_ and node_ record how far it came, and ExitInstance reads them to release
 * what was made. The set-up holds a pointer to the function table and the processor one to the
 * set-up, so teardown starts from the node.
 */
#include "CKWVXpApp.h"

#include <errno.h>
#include <sys/wait.h>

#include <algorithm>
#include <vector>

#include "client/RazevManager.h"
#include "monitor/asiohost/AsioHost.h"

namespace {

constexpr const char* kDriverName = "Glasmoor";
constexpr const char* kLoadFailed = "Error loading RAZEV ASIO driver.";
constexpr int32_t kLibraryPriority = 2;
constexpr uint32_t kFriendlyNameKey = 1;

// Retries when a signal interrupts the wait; any other failure, such as no such child, ends the
// loop too. The child's exit status is not looked at.
void WaitForChild(pid_t child)
{
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

CKWVXpApp::CKWVXpApp(Alert alert) : alert_(std::move(alert)) {}

// Covers an owner that never called ExitInstance; after that call the binding is normally gone
// already.
CKWVXpApp::~CKWVXpApp()
{
    if (vai_.IsBound())
        vai_.Unbind();
}

// Makes two attempts: if the driver loads but refuses to initialise, the selector program is run
// and the whole load is repeated once. A driver that cannot be loaded at all fails without
// offering the selector.
bool CKWVXpApp::LoadAndInitialise()
{
    // Set before the load, so that ExitInstance removes the driver after a failed load as well.
    driverList_ = true;
    if (!loadAsioDriver(kDriverName)) {
        alert_(kLoadFailed);
        return false;
    }
    ASIODriverInfo info{};
    info.asioVersion = 2;
    if (ASIOInit(&info) == ASE_OK)
        return true;
    alert_(info.errorMessage);
    pid_t selector = -1;
    if (!StartRegisteredProgram(selector, "Pickwell")) {
        alert_(
            "Pickwell application not found. Please start Pickwell application manually and select an ASIO "
            "compatible driver");
        return false;
    }
    // Start-up blocks here until the user closes the selector, so the second load comes after the
    // choice is made.
    WaitForChild(selector);
    if (!loadAsioDriver(kDriverName)) {
        alert_(kLoadFailed);
        return false;
    }
    info = ASIODriverInfo{};
    info.asioVersion = 2;
    if (ASIOInit(&info) != ASE_OK) {
        alert_("RAZEV ASIO driver initialisation failed");
        return false;
    }
    return true;
}

bool CKWVXpApp::InitInstance()
{
    // Kept in a member, so the lock is held as long as the application object lives and not just
    // during start-up.
    running_ = KyRunningMutex::TryAcquire(kGlasmoorMutexName);
    if (running_ == nullptr) {
        alert_("Glasmoor already running ");
        return false;
    }
    if (IsProcessRunning("Glasmoorpro") || IsProcessRunning("Glasmoorprod")) {
        alert_(" Please shut down Glasmoorpro before launching Glasmoor");
        return false;
    }
    if (!LoadAndInitialise())
        return false;
    if (vai_.Bind() != 0) {
        alert_("Failed to setup driver interface");
        return false;
    }
    // Set before the set-up is loaded, so that a failure there still gets the binding released in
    // ExitInstance.
    vaiOpen_ = true;
    setup_.api = &vai_;
    if (!setup_.LoadAtStartup(alert_))
        return false;
    // The counts come from the set-up, so they are limited to the size of the port arrays before
    // they bound the loops: -1 becomes 0, and anything above kPorts becomes kPorts.
    const int32_t inputs = std::clamp(setup_.enabledInputCount, 0, CKWVSetupBlock::kPorts);
    const int32_t outputs = std::clamp(setup_.enabledOutputCount, 0, CKWVSetupBlock::kPorts);
    if (inputs + outputs > 0) {
        std::vector<ASIOBufferInfo> list;
        // The leading 1 marks an input and the 0 below an output; all inputs come first in the
        // list.
        for (int32_t k = 0; k < inputs; ++k)
            list.push_back({1, setup_.enabledInputs[k], {nullptr, nullptr}});
        for (int32_t k = 0; k < outputs; ++k)
            list.push_back({0, setup_.enabledOutputs[k], {nullptr, nullptr}});
        ASIOCreateBuffers(list.data(), static_cast<int32_t>(list.size()), 0, nullptr);
        ASIOStart();
    }
    VAIGeneralInfo general;
    // If the query fails, the counts already in the set-up stay as they are.
    if (vai_.VAIGetGeneralInfo != nullptr && vai_.VAIGetGeneralInfo(&general) == kVAIOk) {
        setup_.hardwareInputCount = general.inputCount;
        setup_.hardwareOutputCount = general.hardwareOutputCount;
    }
    int32_t reportedInputs = 0;
    int32_t reportedOutputs = 0;
    if (ASIOGetChannels(&reportedInputs, &reportedOutputs) == ASE_OK)
        setup_.virtualOutputCount = reportedOutputs;
    CreateProtocolNode();
    return true;
}

void CKWVXpApp::CreateProtocolNode()
{
    // Leaves node_ null, which DestroyProtocolNode takes as nothing to undo; InitInstance still
    // succeeds.
    if (RazevManager::Initialize(kLibraryPriority, kRazevInterfaceRevision) != 0)
        return;
    node_ = std::make_unique<CKWVXpKyNode>();
    node_->Freeze();
    node_->SetPersistenceID(u"KWX-MonitorNode");
    node_->SetAttributeInt32String(kFriendlyNameKey, u"Glasmoor", 0);
    processor_ = std::make_unique<CalderProcessorMonitor>();
    node_->RegisterProcessor(processor_.get());
    // Before the node is registered, so that no surface's change finds the
    // processor without the driver's functions.
    processor_->SetSetup(&setup_);
    node_->Thaw();
    if (Razev* library = Razev::GetInstance())
        library->RegisterNode(node_.get(), u"");
}

void CKWVXpApp::DestroyProtocolNode()
{
    if (node_ == nullptr)
        return;
    // Both objects were registered by raw pointer, so each is unregistered before it is freed, and
    // the processor goes while its node still exists.
    node_->UnregisterProcessor(processor_.get());
    processor_.reset();
    if (Razev* library = Razev::GetInstance())
        library->UnregisterNode(node_.get());
    node_.reset();
}

void CKWVXpApp::SaveSetup()
{
    if (vaiOpen_)
        setup_.SaveAtSessionEnd(alert_);
}

void CKWVXpApp::ExitInstance()
{
    // Comes before the unbinding, because the processor reaches the driver's functions through
    // setup_ and a surface could otherwise still call into them.
    DestroyProtocolNode();
    if (vaiOpen_) {
        // Cleared so that a second call does not unbind again and a later SaveSetup does nothing.
        vaiOpen_ = false;
        vai_.Unbind();
    }
    ASIOStop();
    ASIODisposeBuffers();
    ASIOExit();
    if (driverList_) {
        removeCurrentDriver();
        driverList_ = false;
    }
}
