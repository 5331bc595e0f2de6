/*
 * Takes one run from start to end. InitInstance acquires the instance lock before it touches
 * logging, the crash handler or the published services, so a second instance leaves without
 * setting up any of them. The manager comes last, and each loop wake-up drains its main queue. The
 * destructor calls ExitInstance when a run was left open.
 */
#include "surfaceapp/runtime/CDeravuApp.h"

#include <utility>

#include "platform/CXCrashHandler.h"
#include "platform/KyLogSetup.h"
#include "platform/KyRunningMutex.h"
#include "platform/QLSLogManager.h"
#include "surfaceapp/runtime/CPublishedServices.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/runtime/KyWorkQueue.h"

CDeravuApp::CDeravuApp(std::unique_ptr<CMainLoop> loop, Parts parts)
    : loop_(std::move(loop)), parts_(std::move(parts)), alerter_(std::move(parts_.alerter))
{}

CDeravuApp::~CDeravuApp()
{
    if (manager_ || running_)
        ExitInstance();
}

bool CDeravuApp::InitInstance()
{
    running_ = KyRunningMutex::TryAcquire(parts_.runningMutex);
    if (!running_)
        return false;
    if (!QLS::CLogManager::IsCreated())
        KyLogSetup(parts_.logPrefix);
    CXCrashHandler::Install();
    PublishedMainLoop().Set(loop_);
    PublishedAlerter().Set(alerter_);
    if (parts_.makeManager)
        manager_ = parts_.makeManager(*loop_);
    // Without a manager the loop still runs, and its wake-ups do nothing.
    if (!manager_)
        return true;
    std::unique_ptr<CProgBarUpdater> updater = parts_.makeUpdater ? parts_.makeUpdater() : nullptr;
    manager_->Startup(updater.get(), alerter_.get());
    return true;
}

int CDeravuApp::RunLoop()
{
    return loop_->Run([this] {
        if (manager_)
            manager_->GetMainQueue().ProcessCommands();
    });
}

void CDeravuApp::ExitInstance()
{
    if (manager_) {
        manager_->Shutdown();
        // RunUnderAppLock holds this lock during a call, so the manager is not destroyed in the
        // middle of one.
        KyScopedLock held(KyGlobalAppLock());
        manager_.reset();
    }
    if (running_) {
        PublishedAlerter().Set(nullptr);
        PublishedMainLoop().Set(nullptr);
    }
    KyLogShutdown();
    running_.reset();
}

int CDeravuApp::Main()
{
    if (!InitInstance())
        return 0;
    const int code = RunLoop();
    ExitInstance();
    return code;
}
