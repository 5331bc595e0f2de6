// COLedWindow: the screen of a unit with small OLED displays: its host
// window "OLEDWnd" on the unit's link, its pages (page i is display i of
// the unit), and the display type that selects the pixel packing the unit
// wants. A derived window makes its pages. It draws nothing yet.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/COLedView.h"

class DeravuHWConnection;

class COLedWindow {
public:
    static constexpr uint32_t kDefaultFlags = 0xC0000002;

    struct tHostWindow {
        std::string name;
        tDrawRect frame;
        uint32_t flags = 0;
        uint32_t connectionNumber = 0;
    };

    // The unit's link, kept while the window lives.
    explicit COLedWindow(std::shared_ptr<DeravuHWConnection> connection);
    virtual ~COLedWindow();
    COLedWindow(const COLedWindow&) = delete;
    COLedWindow& operator=(const COLedWindow&) = delete;

    // Held to 0..1 and passed to every page.
    void SetDisplayType(int32_t type);
    int32_t GetDisplayType();

    // Creates the host window for the link of that number, then the pages.
    // False (and nothing changed) while a host window exists.
    bool CreateDefault(uint32_t connectionNumber);
    std::optional<tHostWindow> GetHostWindow();
    void StartUpdateProcessing();
    void StopUpdateProcessing();
    bool IsUpdating();
    // Stops update processing and destroys the host window; the pages stay.
    void Close();

    // Lets go of the unit: detaches every page.
    void LetGoOfUnit();
    std::vector<std::shared_ptr<COLedView>> GetPages();
    std::shared_ptr<DeravuHWConnection> GetConnection() const { return connection_; }

protected:
    // The derived window makes its pages, creates each and adds it.
    virtual void CreatePages() = 0;
    // Appends a page; it takes the window's display type.
    void AddPage(std::shared_ptr<COLedView> page);

private:
    const std::shared_ptr<DeravuHWConnection> connection_;
    KyLock lock_{"COLedWindow"};  // every field below; a leaf (never held while calling out)
    std::vector<std::shared_ptr<COLedView>> pages_ KY_GUARDED_BY(lock_);
    int32_t displayType_ KY_GUARDED_BY(lock_) = 1;
    std::optional<tHostWindow> host_ KY_GUARDED_BY(lock_);
    bool updating_ KY_GUARDED_BY(lock_) = false;
};
