#include "surfaceapp/app/CHeadlessFirmwareUpdate.h"

#include <cstdlib>

#include "platform/CKyRegistry.h"
#include "surfaceapp/app/AppOutput.h"
#include "surfaceapp/hardware/SurfaceInfo.h"

std::unique_ptr<CHeadlessFirmwareUpdate> CHeadlessFirmwareUpdate::MakeIfWanted(
    CFirmwareUpdatePresenter::ManagerGetter manager)
{
    const std::string setting = CKyRegistry::FindStringEntry({"Deravu"}, "HeadlessFirmwareUpdate");
    char* end = nullptr;
    const long units = std::strtol(setting.c_str(), &end, 10);
    if (setting.empty() || *end != '\0' || units <= 0 || units > 64)
        return nullptr;
    return std::make_unique<CHeadlessFirmwareUpdate>(std::move(manager), size_t(units));
}

CHeadlessFirmwareUpdate::CHeadlessFirmwareUpdate(CFirmwareUpdatePresenter::ManagerGetter manager, size_t units)
    : presenter_(std::move(manager)), units_(units)
{}

CHeadlessFirmwareUpdate::~CHeadlessFirmwareUpdate()
{
    presenter_.WindowClosed();
}

void CHeadlessFirmwareUpdate::UnitsReported(const std::vector<std::shared_ptr<SurfaceInfo>>& mine)
{
    if (shown_)
        return;
    size_t reported = 0;
    for (const std::shared_ptr<SurfaceInfo>& unit : mine)
        reported += unit->GetFirmwareVersion() != 0 ? 1 : 0;
    if (reported < units_)
        return;
    shown_ = true;
    presenter_.SetUnits(mine);
    presenter_.WindowUp(this);
    if (presenter_.IsUpdateEnabled()) {
        AppNote("Firmware: Update Firmware pressed");
        presenter_.PressUpdate();
    }
}

std::string CHeadlessFirmwareUpdate::OneLine(const std::string& text)
{
    std::string line;
    for (char c : text)
        line += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return line;
}

void CHeadlessFirmwareUpdate::ShowStatusText(const std::string& text)
{
    AppNote("Firmware text: " + OneLine(text));
}

void CHeadlessFirmwareUpdate::ShowProgress(int percent)
{
    if (percent == lastProgress_)
        return;
    lastProgress_ = percent;
    AppNote("Firmware progress: " + std::to_string(percent));
}

void CHeadlessFirmwareUpdate::ShowButtons(bool cancel, bool update, bool done)
{
    auto state = [](bool on) { return on ? "on" : "off"; };
    AppNote(std::string("Firmware buttons: Cancel ") + state(cancel) + ", Update Firmware " + state(update) +
            ", Done " + state(done));
}
