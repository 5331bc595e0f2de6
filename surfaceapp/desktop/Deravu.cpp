// Deravu, the surface application: the application object with the headless
// manager, the network service "RAZEV_QV" and the settings in "Deravu.cfg",
// over QApplication's loop with the splash, alert dialogs and the main window
// when a display is named (and "--headless" was not given), else over the
// headless main loop beside a QGuiApplication on the "offscreen" platform,
// so that the drawing kit draws text without a screen.
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "surfaceapp/app/AppOutput.h"
#include "surfaceapp/app/CAppManagerHeadless.h"
#include "surfaceapp/app/CHeadlessStartup.h"
#include "surfaceapp/app/CSettingsDocument.h"
#include "surfaceapp/app/CSurfaceNetworkService.h"
#include "surfaceapp/desktop/src/CDeravuDesktop.h"
#include "surfaceapp/desktop/src/CDeravuSplashUpdater.h"
#include "surfaceapp/desktop/src/CQtMainLoop.h"
#include "surfaceapp/desktop/src/DeravuOptions.h"
#include "surfaceapp/desktop/src/QtAlerts.h"
#include "surfaceapp/hardware/meters/CKyMeterReadThread.h"
#include "surfaceapp/node/CBatchMeterState.h"
#include "surfaceapp/runtime/CDeravuApp.h"
#include "surfaceapp/runtime/CHeadlessMainLoop.h"

#include <QGuiApplication>

#include <X11/Xlib.h>

namespace {

// The batched meter datagrams of the focused application, read for the
// units' displays from the start-up to the shut-down.
class UnitMeterReader {
public:
    UnitMeterReader()
    {
        CBatchMeterState::Get().unitDisplaysRead.store(true);
        reader_.Subscribe();
        reader_.Start();
        // An application attached before this asks for its meters now.
        CBatchMeterState::Get().Initialise(false);
    }
    ~UnitMeterReader() { reader_.Stop(); }
    UnitMeterReader(const UnitMeterReader&) = delete;
    UnitMeterReader& operator=(const UnitMeterReader&) = delete;

private:
    CKyMeterReadThread reader_;
};

// With a display, the start-up shows the splash and alerts are dialogs.
CDeravuApp::Parts MakeParts(bool display)
{
    CDeravuApp::Parts parts;
    parts.makeManager = [display](CMainLoop& loop) -> std::unique_ptr<CManagedApplication> {
        CAppComponents components;
        components.makeNetworkService = [] { return std::make_unique<CSurfaceNetworkService>(); };
        components.makeConfigDocument = [] { return std::make_unique<CSettingsDocument>(); };
        auto manager = std::make_unique<CAppManagerHeadless>(loop, std::move(components));
        if (display)
            manager->SetAlertView(&ShowAlertDialog);
        return manager;
    };
    parts.makeUpdater = display ? &CDeravuSplashUpdater::Make : &MakeHeadlessProgress;
    parts.alerter = std::make_unique<CHeadlessAlerter>();
    return parts;
}

// The start-up, the loop with the windows made after the start-up and gone
// before the shut-down, and the shut-down.
int RunWithDisplay(int& argc, char** argv, const DeravuOptions& options)
{
    auto owned = std::make_unique<CQtMainLoop>(argc, argv);
    CQtMainLoop& loop = *owned;
    CDeravuApp app(std::move(owned), MakeParts(true));
    if (!app.InitInstance())
        return 0;
    auto meters = std::make_unique<UnitMeterReader>();
    std::unique_ptr<CDeravuDesktop> desktop;
    if (CAppManager* manager = CAppManager::Instance()) {
        auto* headless = dynamic_cast<CAppManagerHeadless*>(manager);
        desktop =
            std::make_unique<CDeravuDesktop>(*manager, loop, CDeravuDlg::DesktopOptions(),
                                             headless != nullptr ? &headless->RemoteInjectionIndicator() : nullptr);
        if (headless != nullptr)
            headless->SetSoftKeysView(
                [shown = desktop.get()](int32_t, int32_t, int32_t) { shown->ShowSoftKeysPage(); });
        desktop->RunMenuCommands(options.menuCommands);
    }
    const int code = app.RunLoop();
    if (auto* headless = dynamic_cast<CAppManagerHeadless*>(CAppManager::Instance()))
        headless->SetSoftKeysView({});
    desktop.reset();
    meters.reset();
    app.ExitInstance();
    return code;
}

// True unless Qt would draw on an X server that cannot be reached, where
// QApplication would end the program: a display named by a session that has
// gone (a shell left over from a remote login) leaves Deravu headless instead.
bool DisplayReachable()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0' && std::string(platform).rfind("xcb", 0) != 0)
        return true;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    XCloseDisplay(display);
    return true;
}

// The kit's fonts without a display: Qt's offscreen platform, whatever the
// environment names.
std::unique_ptr<QGuiApplication> MakeOffscreenGui(char* program)
{
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* arguments[] = {program, platformOption, platform, nullptr};
    static int count = 3;
    return std::make_unique<QGuiApplication>(count, arguments);
}

}  // namespace

int main(int argc, char** argv)
{
    // Before any thread starts, so that every thread inherits the block and
    // the two signals reach only the main loop.
    CHeadlessMainLoop::BlockExitSignals();
    const DeravuOptions options =
        ReadDeravuOptions(std::vector<std::string>(argv + 1, argv + argc), [](const char* name) {
            const char* value = std::getenv(name);
            return std::string(value != nullptr ? value : "");
        });
    for (const std::string& rejected : options.rejected)
        AppNote("Ignored argument: " + rejected);
    if (options.display) {
        if (DisplayReachable())
            return RunWithDisplay(argc, argv, options);
        const char* name = std::getenv("DISPLAY");
        AppNote(std::string("The display \"") + (name != nullptr ? name : "") +
                "\" cannot be reached: Deravu runs without windows");
    }
    const std::unique_ptr<QGuiApplication> gui = MakeOffscreenGui(argv[0]);
    CDeravuApp app(std::make_unique<CHeadlessMainLoop>(), MakeParts(false));
    // A second instance ends in InitInstance, saying nothing.
    if (!app.InitInstance())
        return 0;
    AppNote("Drawing offscreen: " + QGuiApplication::platformName().toStdString());
    auto meters = std::make_unique<UnitMeterReader>();
    const int code = app.RunLoop();
    meters.reset();
    app.ExitInstance();
    return code;
}
