// Deravu, the surface application, as a program without a display: the
// application object over the headless main loop, with the headless manager,
// the network service "RAZEV_QV" and the settings in "Deravu.cfg".
#include <memory>
#include <utility>

#include "surfaceapp/app/CAppManagerHeadless.h"
#include "surfaceapp/app/CHeadlessStartup.h"
#include "surfaceapp/app/CQVNetworkService.h"
#include "surfaceapp/app/CSettingsDocument.h"
#include "surfaceapp/runtime/CDeravuApp.h"
#include "surfaceapp/runtime/CHeadlessMainLoop.h"

int main()
{
    // Before any thread starts, so that every thread inherits the block and
    // the two signals reach only the main loop.
    CHeadlessMainLoop::BlockExitSignals();
    CDeravuApp::Parts parts;
    parts.makeManager = [](CMainLoop& loop) -> std::unique_ptr<CManagedApplication> {
        CAppComponents components;
        components.makeNetworkService = [] { return std::make_unique<CQVNetworkService>(); };
        components.makeConfigDocument = [] { return std::make_unique<CSettingsDocument>(); };
        return std::make_unique<CAppManagerHeadless>(loop, std::move(components));
    };
    parts.makeUpdater = &MakeHeadlessProgress;
    parts.alerter = std::make_unique<CHeadlessAlerter>();
    CDeravuApp app(std::make_unique<CHeadlessMainLoop>(), std::move(parts));
    return app.Main();
}
