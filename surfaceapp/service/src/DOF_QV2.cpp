/*
 * Turns focus reports into commands on one worker queue and carries out the change there.
 * AppFocusChange runs on a service thread and posts DoAppFocus, which compares the report with the
 * remembered focus and, when it differs, takes the application through its focus steps. Start
 * publishes the service before the worker exists, so a report that finds no queue is dropped; the
 * destructor withdraws the service before the worker goes. The global lock guards the remembered
 * focus and focusQueueLock_ the last command; where both are held, the global lock is taken first.
 */
#include "surfaceapp/service/include/DOF_QV2.h"

#include "framework/BonjORB.h"
#include "framework/TransportTimeouts.h"
#include "platform/KyText.h"
#include "platform/QLSLog.h"
#include "surfaceapp/service/include/ApplicationFileName.h"

namespace {

constexpr uint8_t kServiceCategory = 134;
constexpr const char* kCommandSetExtension = ".xml";

}  // namespace

DOF_QV2::DOF_QV2(QVApplication& application, Timing timing) : DOF_QV_Net(timing), application_(application) {}

DOF_QV2::~DOF_QV2()
{
    StopService();
    const int32_t stop = stopCommand_.load();
    if (worker_ != nullptr && stop != QVWorkQueue::kNotPosted) {
        worker_->WaitFor(stop);
        QLS::Log(QLS::kTags<QLS::kError>, "WORKER THREAD has died");
    }
    // Queued commands capture this, so the queue must end while the fields they use still exist.
    worker_.reset();
}

bool DOF_QV2::Start(std::string& error)
{
    if (!StartService(error))
        return false;
    KyDOF::SetThreadTimeout(KyDOF::kShortReceiveTimeout, kShortReceiveMilliseconds);
    std::unique_ptr<QVWorkQueue> worker = application_.StartWorker(kWorkerName);
    if (worker == nullptr) {
        QLS::Log(QLS::kTags<QLS::kError>, "DOF_QV2:: %s did not start", kWorkerName);
    } else {
        KyScopedLock held(focusQueueLock_);  // focus reports may arrive already
        worker_ = std::move(worker);
        worker_->Post([] {
            if (QLS::CLogManager* manager = QLS::CLogManager::Instance())
                manager->GetContext()->SetName("worker");
            QLS::Log(QLS::kTags<QLS::kInfo>, "thread starting...");
        });
    }
    ReadPreferences();
    return true;
}

void DOF_QV2::ReadPreferences()
{
    const struct {
        int32_t entry;
        std::atomic<bool>& field;
    } preferences[] = {
        {kAttenWhenSelectEntry, attenWhenSelect_}, {kSelectWhenAttenEntry, selectWhenAtten_},
        {kSelectViaTouchEntry, selectViaTouch_},   {kWrapAroundBankingEntry, wrapAroundBanking_},
        {kUnifiedBankingEntry, unifiedBanking_},
    };
    for (const auto& preference : preferences) {
        // Starts from the field's present value, so a missing entry leaves the default, such as
        // false for kSelectViaTouchEntry.
        bool value = preference.field.load();
        if (application_.ReadSetting(preference.entry, value))
            preference.field.store(value, std::memory_order_relaxed);
    }
}

void DOF_QV2::AppFocusChange(const tString& hostName, const tString& application, uint64_t processId,
                             const std::string& nodeInstanceId, int32_t value, const tString& instance)
{
    QLS::Log(QLS::kTags<QLS::kInfo>, "DOF_QV2:: Got an app focus change %S PID is %llx instanceID %s", application,
             processId, nodeInstanceId);
    CPendingAppFocus focus;
    focus.app.hostName = KyNarrowString(hostName);
    focus.app.application = application;
    focus.app.processId = processId;
    focus.app.instance = instance;
    focus.nodeId = nodeInstanceId;
    focus.value = value;
    KyScopedLock held(focusQueueLock_);
    if (worker_ == nullptr)
        return;
    // If reports A, B and C arrive while the worker is busy, B cancels A and C cancels B. An A
    // that already runs finishes, and C follows it.
    if (lastFocusCommand_ != QVWorkQueue::kNotPosted)
        worker_->Cancel(lastFocusCommand_);
    QLS::Log(QLS::kTags<QLS::kInfo>, "DOF_QV2:: queueing DoAppFocus app:");
    lastFocusCommand_ = worker_->Post([this, focus] { DoAppFocus(focus); });
}

void DOF_QV2::DoAppFocus(const CPendingAppFocus& focus)
{
    bool isNode = false;
    // Looked up before the global lock is taken, so the broker is not asked under it. A report
    // whose id is not found is handled as one from a plain application.
    if (!focus.nodeId.empty()) {
        KyDOF::BonjORB* broker = KyDOF::BonjORB::Current();
        isNode = broker != nullptr && broker->WaitForInstanceID(focus.nodeId, 0);
        if (!isNode)
            QLS::Log(QLS::kTags<QLS::kInfo, kServiceCategory>, "DOF_QV2:: Bogus Node found %s", focus.nodeId);
    }
    KyScopedLock global(application_.GlobalLock());
    // A node reported before its discovery loads the plain command set; the same report afterwards
    // has isNode true against a stored false, so it passes and assigns the node.
    if (focused_.SameApplication(focus.app) && focusedNode_ == isNode)
        return;
    focused_ = focus.app;
    focusedNode_ = isNode;
    focusedNodeId_ = focus.nodeId;
    QLS::Log(QLS::kTags<QLS::kInfo>, "App focus ==> %s %S %d  node: %s", focus.app.hostName, focus.app.application,
             static_cast<int32_t>(focus.app.processId), isNode ? "yes" : "no");
    application_.ApplicationChanging();
    const std::string commandSetFile = ApplicationFileName(KyNarrowString(focus.app.application), kCommandSetExtension);
    if (isNode)
        application_.AssignFocusedNode(focus, commandSetFile);
    else
        application_.LoadApplicationCommandSet(focus, commandSetFile);
    application_.NotifyAllSurfaces(QVApplication::kFocusChangedEvent);
}

void DOF_QV2::GetFocusedAppInfo(CAppInfo& app)
{
    KyScopedLock global(application_.GlobalLock());
    app = focused_;
}

void DOF_QV2::ForgetFocusedNode(const CAppInfo& app)
{
    KyScopedLock global(application_.GlobalLock());
    // When focus has moved on to another application, the flag belongs to that one and stays.
    if (focused_.SameApplication(app))
        focusedNode_ = false;
}
