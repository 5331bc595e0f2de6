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
#include "surfaceapp/node/CNodeWindowHook.h"
#include "surfaceapp/runtime/CMainLoop.h"
#include "surfaceapp/runtime/KyAppLock.h"

namespace {

constexpr const char* kLibraryFile = "libRazev2.so";
constexpr int kWorkstationClientWaitMs = 3000;

}  // namespace

CAppManagerHeadless::CAppManagerHeadless(CMainLoop& loop, CAppComponents components)
    : CAppManager(std::move(components)), loop_(loop)
{
    PublishShowKeyAssignment(
        [this](int32_t kind, int32_t index, int32_t layer) { ShowKeyAssignment(kind, index, layer); });
    PublishForegroundWindow({[this] { SaveForegroundWindow(); }, [this] { RestoreForegroundWindow(); }});
}

CAppManagerHeadless::~CAppManagerHeadless()
{
    PublishForegroundWindow({});
    PublishShowKeyAssignment(nullptr);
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

bool CAppManagerHeadless::PostedToMainThread(std::function<void()> call)
{
    if (KyThread::IsMainThread())
        return false;
    KyWorkQueue::CommandPtr posted = std::make_shared<KyAutoWorkerCommand>(std::move(call));
    GetMainQueue().PostCommand(posted, nullptr, false);
    return true;
}

void CAppManagerHeadless::ShowKeyAssignment(int32_t kind, int32_t index, int32_t layer)
{
    if (PostedToMainThread([this, kind, index, layer] { ShowKeyAssignment(kind, index, layer); }))
        return;
    AppNote("Key assignment: kind " + std::to_string(kind) + ", key " + std::to_string(index) + ", layer " +
            std::to_string(layer) + (softKeysView_ ? "" : ", no window to show it"));
    if (softKeysView_)
        softKeysView_(kind, index, layer);
}

InputFilter::CX11ForegroundWindow* CAppManagerHeadless::Foreground()
{
    if (!foregroundTried_) {
        foregroundTried_ = true;
        const InputFilter::tSession session = InputFilter::ReadSession();
        std::string whyNot = session.display.empty() ? "no X display" : "";
        if (whyNot.empty())
            foreground_ = InputFilter::CX11ForegroundWindow::Open(session.display, whyNot);
        if (foreground_ == nullptr)
            AppNote("Foreground window: not kept, " + whyNot);
    }
    return foreground_.get();
}

void CAppManagerHeadless::SaveForegroundWindow()
{
    if (!PostedToMainThread([this] { SaveForegroundWindow(); }))
        UseForeground(&InputFilter::CX11ForegroundWindow::Save, "saved", "save");
}

void CAppManagerHeadless::RestoreForegroundWindow()
{
    if (!PostedToMainThread([this] { RestoreForegroundWindow(); }))
        UseForeground(&InputFilter::CX11ForegroundWindow::Restore, "restored", "restore");
}

void CAppManagerHeadless::UseForeground(bool (InputFilter::CX11ForegroundWindow::*use)(), const char* done,
                                        const char* verb)
{
    InputFilter::CX11ForegroundWindow* foreground = Foreground();
    if (foreground == nullptr)
        AppNote(std::string("Foreground window: nothing to ") + verb + " without a display");
    else
        AppNote(std::string("Foreground window: ") + ((foreground->*use)() ? done : std::string("none to ") + verb));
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
