/*
 * Decides which units need other firmware and drives the update dialog. SetUnits compares versions
 * and prepares the text, the list and the buttons; PressUpdate passes the list to the manager,
 * whose run then calls back with states, progress and texts. Everything shown except the progress
 * is also kept here under mutex_, so a window that comes up later gets the current text and
 * buttons. The view is called with mutex_ held and must not call back into the locking methods
 * from there. The manager's listener lock is taken before mutex_, never the other way round.
 */
#include "surfaceapp/hardware/CFirmwareUpdatePresenter.h"

#include "platform/CKyRegistry.h"
#include "surfaceapp/hardware/CFirmwareUpdateManager.h"
#include "surfaceapp/hardware/SurfaceInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tuple>

CFirmwareUpdateView::~CFirmwareUpdateView() = default;

namespace {

using Version = std::tuple<uint32_t, uint32_t, uint32_t>;

// A decimal number other than 0; anything else counts as 0.
bool IsSetNonZero(const std::string& text)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return end != nullptr && *end == '\0' && value != 0;
}

// The format must hold exactly three %s. The first snprintf only measures; the second may write
// one byte past size(), since that is the string's own terminator and receives a zero. A
// formatting error gives an empty text.
std::string Fill(const char* format, const std::string& name, const std::string& unit, const std::string& image)
{
    const int length = std::snprintf(nullptr, 0, format, name.c_str(), unit.c_str(), image.c_str());
    std::string text(size_t(std::max(length, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, format, name.c_str(), unit.c_str(), image.c_str());
    return text;
}

}  // namespace

CFirmwareUpdatePresenter::CFirmwareUpdatePresenter(ManagerGetter manager, SettingReader readSetting)
    : getManager_(std::move(manager)), readSetting_(std::move(readSetting))
{
    // The registry entry is the default; a reader passed in replaces it.
    if (!readSetting_)
        readSetting_ = [] { return CKyRegistry::FindStringEntry({"Deravu"}, "AlwaysUpdateFirmware"); };
}

// Ends the callbacks before the members go. mutex_ must not be held here: ForgetListener may wait
// for a callback that is itself waiting for mutex_.
CFirmwareUpdatePresenter::~CFirmwareUpdatePresenter()
{
    if (manager_)
        manager_->ForgetListener(this);
}

void CFirmwareUpdatePresenter::SetUnits(const std::vector<std::shared_ptr<SurfaceInfo>>& units)
{
    manager_ = getManager_ ? getManager_() : nullptr;
    std::string text;
    std::vector<std::shared_ptr<SurfaceInfo>> update;
    for (const std::shared_ptr<SurfaceInfo>& unit : units) {
        const CFirmwareImage* image = manager_ ? manager_->GetImage(unit->GetType()) : nullptr;
        const Version imageVersion =
            image != nullptr ? Version(image->Major(), image->Minor(), image->Build()) : Version(0, 0, 0);
        const std::string imageText = manager_ ? manager_->GetVersionString(unit->GetType()) : "0.0.0";
        const uint32_t firmware = unit->GetFirmwareVersion();
        // The version sits in the upper three bytes and the lowest is ignored: 0x01020304 is
        // 1.2.3. Tuples compare number by number, so 1.9.0 is below 1.10.0, which a comparison of
        // the texts would get wrong.
        const Version unitVersion(firmware >> 24, (firmware >> 16) & 0xFF, (firmware >> 8) & 0xFF);
        // Appended piece by piece: g++ 12 at -O3 warns of a false overlap in
        // a literal joined to a temporary string.
        std::string unitText(1, ' ');
        unitText.append(std::to_string(std::get<0>(unitVersion))).append(1, '.');
        unitText.append(std::to_string(std::get<1>(unitVersion))).append(1, '.');
        unitText.append(std::to_string(std::get<2>(unitVersion))).append(1, ' ');
        if (unitVersion < imageVersion) {
            text += Fill("%s\r\ncurrent version: %s \r\nupgrade to %s\r\n\r\n", unit->GetName(), unitText, imageText);
            update.push_back(unit);
        } else if (imageVersion < unitVersion) {
            // A unit newer than the image is put on the list as well, so the image's version wins
            // in both directions.
            text += Fill("%s\r\ncurrent version: %s \r\ndowngrade to %s\r\n\r\n", unit->GetName(), unitText, imageText);
            update.push_back(unit);
        } else {
            text += Fill("%s\r\ncurrent version: %s \r\nalready at version %s\r\n\r\n", unit->GetName(), unitText,
                         imageText);
            // With equal versions the unit is listed only if the setting is a number other than 0.
            // The setting is read anew for each such unit.
            if (IsSetNonZero(readSetting_())) {
                text += "updating anyway.\r\n\r\n";
                update.push_back(unit);
            } else {
                text += "won't upgrade.\r\n\r\n";
            }
        }
    }
    // Locked only now: the units, the manager and the setting are asked without the lock, and the
    // results are then published together.
    std::lock_guard<std::mutex> held(mutex_);
    if (update.empty()) {
        text += "All surfaces are up to date.  Click 'Done' to exit.";
        cancelEnabled_ = updateEnabled_ = false;
    } else if (update.size() == 1) {
        text += "Change firmware on the following unit?\r\n\r\n";
        text +=
            "Click 'Update Firmware' to update the unit. Status messages are displayed as the unit is updated.  DO "
            "NOT POWER OFF UNIT unless instructed to do so.\r\n";
        cancelEnabled_ = updateEnabled_ = true;
    } else {
        text += "Change firmware on the following units?\r\n\r\n";
        text +=
            "Click 'Update Firmware' to begin update. Each unit will be updated in order. Status messages are "
            "displayed as each unit is updated.  DO NOT POWER OFF UNITS unless instructed to do so.\r\n";
        cancelEnabled_ = updateEnabled_ = true;
    }
    doneEnabled_ = true;
    units_ = std::move(update);
    statusText_ = std::move(text);
    if (view_ != nullptr)
        view_->ShowStatusText(statusText_);
    ShowButtonsLocked();
}

// Brings a new view up to date at once; the progress restarts at 0 because its last value isn't
// stored. The view is not owned, and null just detaches the old one.
void CFirmwareUpdatePresenter::WindowUp(CFirmwareUpdateView* view)
{
    std::lock_guard<std::mutex> held(mutex_);
    view_ = view;
    if (view_ == nullptr)
        return;
    view_->ShowStatusText(statusText_);
    view_->ShowProgress(0);
    ShowButtonsLocked();
}

void CFirmwareUpdatePresenter::WindowClosed()
{
    std::lock_guard<std::mutex> held(mutex_);
    view_ = nullptr;
}

// Returns false in every case, as the dialog stays open for the run; the presses that return true
// also let go of the view.
bool CFirmwareUpdatePresenter::PressUpdate()
{
    std::vector<std::shared_ptr<SurfaceInfo>> units;
    {
        std::lock_guard<std::mutex> held(mutex_);
        if (!updateEnabled_ || running_)
            return false;
        // Copied, so that the lock can be released before Start.
        units = units_;
    }
    if (!manager_)
        manager_ = getManager_ ? getManager_() : nullptr;
    // Not under the dialog's lock: the run calls back under the manager's.
    if (!manager_ || !manager_->Start(units, this))
        return false;
    // Set only after Start accepted the run; a refused one leaves running_ as it was.
    std::lock_guard<std::mutex> held(mutex_);
    running_ = true;
    return false;
}

// Without a run, lets go of the view and returns true. During a run, the first press asks the
// manager to cancel, if that is still allowed, and keeps the view; since running_ is then false,
// the next press returns true even if the run hasn't ended yet.
bool CFirmwareUpdatePresenter::PressCancel()
{
    std::lock_guard<std::mutex> held(mutex_);
    if (!running_) {
        view_ = nullptr;
        return true;
    }
    // Asking under mutex_ is possible because RequestCancel takes no lock; one that took the
    // manager's listener lock could deadlock with a callback.
    if (manager_ && manager_->IsCancellable())
        manager_->RequestCancel();
    running_ = false;
    return false;
}

// Only detaches the view; a run that is still going on is not stopped.
bool CFirmwareUpdatePresenter::PressDone()
{
    std::lock_guard<std::mutex> held(mutex_);
    view_ = nullptr;
    return true;
}

std::string CFirmwareUpdatePresenter::GetStatusText() const
{
    std::lock_guard<std::mutex> held(mutex_);
    return statusText_;
}

bool CFirmwareUpdatePresenter::IsCancelEnabled() const
{
    std::lock_guard<std::mutex> held(mutex_);
    return cancelEnabled_;
}

bool CFirmwareUpdatePresenter::IsUpdateEnabled() const
{
    std::lock_guard<std::mutex> held(mutex_);
    return updateEnabled_;
}

bool CFirmwareUpdatePresenter::IsDoneEnabled() const
{
    std::lock_guard<std::mutex> held(mutex_);
    return doneEnabled_;
}

bool CFirmwareUpdatePresenter::IsRunning() const
{
    std::lock_guard<std::mutex> held(mutex_);
    return running_;
}

size_t CFirmwareUpdatePresenter::UnitsToUpdate() const
{
    std::lock_guard<std::mutex> held(mutex_);
    return units_.size();
}

// Called by the run with the manager's listener lock held. All three flags are read again,
// whichever of them changed, so one callback brings the buttons fully up to date.
void CFirmwareUpdatePresenter::OnStateChanged(const CFirmwareUpdateManager& manager)
{
    std::lock_guard<std::mutex> held(mutex_);
    cancelEnabled_ = manager.IsCancellable();
    doneEnabled_ = manager.IsDone();
    updateEnabled_ = manager.IsStartable();
    ShowButtonsLocked();
}

// The limit is applied before the cast, because converting a double beyond the range of int is
// undefined. 99.9 gives 99, 250 gives 100.
void CFirmwareUpdatePresenter::SetProgress(double percent)
{
    // Converted to a whole number within 0 to 100 (not a number counts as 0).
    const int position = percent >= 0.0 ? int(std::min(percent, 100.0)) : 0;
    std::lock_guard<std::mutex> held(mutex_);
    if (view_ != nullptr)
        view_->ShowProgress(position);
}

void CFirmwareUpdatePresenter::SetStatusText(const std::string& text)
{
    std::lock_guard<std::mutex> held(mutex_);
    // Stored even without a view, for WindowUp to show later.
    statusText_ = text;
    if (view_ != nullptr)
        view_->ShowStatusText(statusText_);
}

// The caller must hold mutex_, which guards view_ and the three button states.
void CFirmwareUpdatePresenter::ShowButtonsLocked()
{
    if (view_ != nullptr)
        view_->ShowButtons(cancelEnabled_, updateEnabled_, doneEnabled_);
}
