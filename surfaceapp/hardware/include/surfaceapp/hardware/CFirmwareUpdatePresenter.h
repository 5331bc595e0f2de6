// CFirmwareUpdatePresenter: the firmware update dialog without its window.
// Given the known units it compares each unit's firmware with the image the
// application carries, lists what would change and keeps the units to
// update; on "Update Firmware" it starts the update manager with them and,
// as its listener, passes texts, progress and button states to the view
// while the window is up (storing them while it is not). It outlives the
// run: its end detaches it from the manager first.
#pragma once

#include "surfaceapp/hardware/CFirmwareProgressUpdater.h"
#include "surfaceapp/hardware/CFirmwareUpdateView.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CFirmwareUpdateManager;
class SurfaceInfo;

class CFirmwareUpdatePresenter final : public CFirmwareProgressUpdater {
public:
    // The application's manager, made on first use.
    using ManagerGetter = std::function<std::shared_ptr<CFirmwareUpdateManager>()>;
    // The setting "AlwaysUpdateFirmware" as text.
    using SettingReader = std::function<std::string()>;

    // readSetting null: the setting of the application's key "Deravu".
    CFirmwareUpdatePresenter(ManagerGetter manager, SettingReader readSetting = nullptr);
    ~CFirmwareUpdatePresenter() override;
    CFirmwareUpdatePresenter(const CFirmwareUpdatePresenter&) = delete;
    CFirmwareUpdatePresenter& operator=(const CFirmwareUpdatePresenter&) = delete;

    // Builds the comparison text and the list of units to update. Once,
    // before the window comes up.
    void SetUnits(const std::vector<std::shared_ptr<SurfaceInfo>>& units);

    // The window's events. WindowUp shows what is stored on view (kept, not
    // owned, until WindowClosed). The buttons answer whether the dialog ends.
    void WindowUp(CFirmwareUpdateView* view);
    void WindowClosed();
    bool PressUpdate();
    bool PressCancel();
    bool PressDone();

    // What the dialog holds (for its window and for tests).
    std::string GetStatusText() const;
    bool IsCancelEnabled() const;
    bool IsUpdateEnabled() const;
    bool IsDoneEnabled() const;
    bool IsRunning() const;
    size_t UnitsToUpdate() const;

    void OnStateChanged(const CFirmwareUpdateManager& manager) override;
    void SetProgress(double percent) override;
    void SetStatusText(const std::string& text) override;

private:
    void ShowButtonsLocked();

    ManagerGetter getManager_;
    SettingReader readSetting_;
    std::shared_ptr<CFirmwareUpdateManager> manager_;
    mutable std::mutex mutex_;
    CFirmwareUpdateView* view_ = nullptr;  // while the window is up
    bool running_ = false;
    bool cancelEnabled_ = true;
    bool doneEnabled_ = true;
    bool updateEnabled_ = true;
    std::vector<std::shared_ptr<SurfaceInfo>> units_;
    std::string statusText_;
};
