// COLedWindow: the screen of a unit with small OLED displays, a kit window
// "OLEDWnd" on the unit's link: its pages (page i is display i of the
// unit, a view of the window's root view), and the display type that
// selects the pixel packing the unit wants. Its flush sends each page's
// own changed area to its display. A derived window makes its pages and
// hears the node events.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"
#include "surfaceapp/units/base/COLedView.h"

class DeravuHWConnection;

class COLedWindow : public CQDWindow {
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
    ~COLedWindow() override;
    COLedWindow(const COLedWindow&) = delete;
    COLedWindow& operator=(const COLedWindow&) = delete;

    // Held to 0..1 and passed to every page.
    void SetDisplayType(int32_t type);
    int32_t GetDisplayType();

    // Creates the window for the link of that number, then the pages.
    // False (and nothing changed) while the window exists. Closing it
    // (CQDWindow::Close) keeps the pages.
    bool CreateDefault(uint32_t connectionNumber);
    // The window as created; nothing while it does not exist.
    std::optional<tHostWindow> GetHostWindow();

    // The close box hides the window, which stays alive: false.
    bool QueryClose() override;

    // Lets go of the unit: detaches every page.
    void LetGoOfUnit();
    std::vector<std::shared_ptr<COLedView>> GetPages();
    std::shared_ptr<DeravuHWConnection> GetConnection() const { return connection_; }

    // Subscribes OnNodeEvent to the node manager's events (in place of an
    // earlier subscription); nothing while there is no node manager.
    // CreateDefault calls it after the pages are made.
    void ConnectNodeEvents();
    void DisconnectNodeEvents();
    bool IsConnectedToNodeEvents();
    // A node event (surface, code, a, b), on the thread that raised it.
    virtual void OnNodeEvent(int32_t /*surface*/, int32_t /*code*/, int32_t /*a*/, int32_t /*b*/) {}

protected:
    // The derived window makes its pages, creates each in PageParent and
    // adds it.
    virtual void CreatePages() = 0;
    CQDView& PageParent() { return root_; }
    // Ignores the list: each page's changed area is drawn now and sent to
    // its display, through the 1-bit reader of the display type, in the
    // display's own coordinates (on the main thread).
    void Flush(const std::vector<CQDDirtyRect>& list) override;
    // Appends a page; it takes the window's display type.
    void AddPage(std::shared_ptr<COLedView> page);

private:
    // Sends area of the picture to display as one or more display bodies
    // at (x, y) of the display.
    void SendPage(const tDrawRect& area, uint32_t x, uint32_t y, uint32_t display);

    const std::shared_ptr<DeravuHWConnection> connection_;
    // Before the pages, which leave it as they go.
    CQDView root_;
    KyLock lock_{"COLedWindow"};  // every field below; a leaf (never held while calling out)
    std::vector<std::shared_ptr<COLedView>> pages_ KY_GUARDED_BY(lock_);
    CQV2NodeInfo::SigConnection nodeEvents_ KY_GUARDED_BY(lock_);
    int32_t displayType_ KY_GUARDED_BY(lock_) = 1;
    uint32_t connectionNumber_ KY_GUARDED_BY(lock_) = 0;
};
