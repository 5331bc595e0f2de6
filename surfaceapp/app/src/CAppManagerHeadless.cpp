#include "surfaceapp/app/CAppManagerHeadless.h"

#include <unistd.h>

#include <utility>

#include "InputRouting.h"
#include "platform/CKyRegistry.h"
#include "platform/KyProgramFolder.h"
#include "platform/KyProgramMessages.h"
#include "platform/KySpawn.h"
#include "platform/KyThread.h"
#include "platform/KyTime.h"
#include "surfaceapp/app/AppOutput.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/inputfilter/FilterStartup.h"
#include "surfaceapp/runtime/CMainLoop.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

constexpr const char* kLibraryFile = "libRazev2.so";
constexpr int kWorkstationClientWaitMs = 3000;

}  // namespace

CAppManagerHeadless::CAppManagerHeadless(CMainLoop& loop, CAppComponents components)
    : CAppManager(std::move(components)), loop_(loop)
{}

CAppManagerHeadless::~CAppManagerHeadless()
{
    PublishInputFilter(nullptr);
    inputFilter_.reset();
    KyReapChild(workstationClient_);
}

int CAppManagerHeadless::DefaultButton(const AlertButtons& buttons)
{
    for (int i = 0; i < 3; ++i) {
        if (!buttons[i].empty())
            return i;
    }
    return 0;
}

int CAppManagerHeadless::Alert(const std::string& title, const std::string& message, const std::string& detail,
                               const AlertButtons& buttons, AlertCallback callback, const std::string& name, int flags)
{
    if (!KyThread::IsMainThread()) {
        auto command = std::make_shared<KyAutoWorkerCommand>([this, title, message, detail, buttons, callback, name] {
            Alert(title, message, detail, buttons, callback, name, 0);
        });
        int32_t seq = -1;
        KyWorkQueue::CommandPtr posted = command;
        GetMainQueue().PostCommand(posted, &seq, false);
        if ((flags & kAlertWait) != 0 && seq >= 0)
            GetMainQueue().WaitForCommand(seq);
        return -1;
    }
    if (alertView_) {
        AppNote("Alert \"" + title + "\": " + message + " | " + detail + " | shown");
        const int button = alertView_(title, message, detail, buttons, callback);
        const bool known = button >= 0 && size_t(button) < buttons.size();
        AppNote("Alert \"" + title + "\" closed with \"" + (known ? buttons[size_t(button)] : std::string()) + "\"");
        return button;
    }
    const int button = DefaultButton(buttons);
    AppNote("Alert \"" + title + "\": " + message + " | " + detail + " | answered \"" + buttons[button] + "\"");
    // No callback: the press closes the alert.
    if (callback && callback(button))
        AppNote("Alert \"" + title + "\" asks to stay open; nobody is here to press another button");
    return button;
}

void CAppManagerHeadless::StartInputFilter()
{
    if (inputFilterStarted_.exchange(true))
        return;
    const InputFilter::tSession session = InputFilter::ReadSession();
    const std::string whyNot = InputFilter::WhyFilterNotStarted(session);
    if (!whyNot.empty()) {
        AppNote(whyNot);
        return;
    }
    std::string failure;
    inputFilter_ = InputFilter::CX11InputFilter::Start(
        session.display, InputFilter::ReadFilterSettings(), failure, [this](InputFilter::CInputFilter& filter) {
            filter.SetRemoteModeNotification([this](bool remote) { indicator_.OnRemoteInjectionChanged(remote); });
        });
    if (inputFilter_ == nullptr) {
        AppNote("Input filter: not started, " + failure);
        return;
    }
    AppNote("Input filter: started on the display " + session.display);
    // As the settings window's workstations page does when it opens: the
    // user's "ForwardKeyMouse" choice, before any workstation is attached.
    inputFilter_->Filter().EnableRemoteInjection(CDeravuSettings::CurrentBool(CDeravuSettings::kForwardKeyMouse));
    PublishInputFilter(&inputFilter_->Filter());
}

void CAppManagerHeadless::CloseRemoteInjectionIndicator()
{
    indicator_.Close();
}

void CAppManagerHeadless::StartWorkstationClient()
{
    if (workstationClientStarted_.exchange(true))
        return;
    std::string folder = KyGetLoadedLibraryFolderPath(kLibraryFile);
    if (folder.empty())
        folder = KyGetProgramFolderPath();
    const std::string program = folder + kWorkstationClient;
    if (access(program.c_str(), X_OK) == 0)
        workstationClient_ = KySpawnProgram(program);
    if (workstationClient_ <= 0) {
        // Nothing was started: there is no announcement to wait for.
        AppNote("The workstation client " + program + " could not be started");
        return;
    }
    AppNote("Started the workstation client " + program);
    KySleepMicroseconds(kWorkstationClientWaitMs * 1000);
}

void CAppManagerHeadless::BroadcastKillApplications(const std::string&)
{
    const int reached = KyBroadcastProgramMessage(kKillMessage);
    AppNote(std::string(kKillMessage) + " sent to " + std::to_string(reached) + " program(s)");
}

bool CAppManagerHeadless::CanRetryNetworkStart()
{
    return false;
}

void CAppManagerHeadless::WakeMainThread()
{
    loop_.Wake();
}

void CAppManagerHeadless::EndProcess(int exitCode)
{
    loop_.Quit(exitCode);
}
