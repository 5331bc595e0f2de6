// CFaderUnitOLedMgr: the display manager of a mix unit, the kit window
// "FaderOLEDWnd" over the unit's eight channel displays: the strip pages,
// numbered from the unit's first channel, a channel view drawn at each
// page's place, the node events that refresh them, and the flush that
// sends each changed area to the display it belongs to. The unit object
// makes it when the unit has screen resources and lets it go at teardown.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/draw/CQDWindow.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"
#include "surfaceapp/units/base/CChannelInfoView.h"
#include "surfaceapp/units/base/CFaderUnitStripPage.h"

class DeravuHWConnection;
class SurfaceInfo;
class SurfacePersonality;

class CFaderUnitOLedMgr : public CQDWindow {
public:
    static constexpr uint64_t kDefaultFlags = 0xC0000002;
    // The control of a channel display's section that takes its bodies.
    static constexpr uint32_t kDisplayControl = 6;

    struct tHostWindow {
        std::string name;
        tDrawRect frame;
        uint32_t connectionNumber = 0;
    };

    // The unit's link, kept without keeping it alive, and the personality
    // of the unit's type.
    CFaderUnitOLedMgr(const std::shared_ptr<DeravuHWConnection>& connection,
                      std::shared_ptr<SurfacePersonality> personality);
    ~CFaderUnitOLedMgr() override;
    CFaderUnitOLedMgr(const CFaderUnitOLedMgr&) = delete;
    CFaderUnitOLedMgr& operator=(const CFaderUnitOLedMgr&) = delete;

    // 0 pixel rows, 1 pixel columns (the default); other values are held
    // to 0..1.
    void SetDisplayType(int32_t type);
    int32_t GetDisplayType();

    // Creates the host window for the link of that number, then the eight
    // pages at their places, numbered from the first channel. False (and
    // nothing changed) while a host window exists.
    bool CreateDefault(uint32_t connectionNumber);
    std::optional<tHostWindow> GetHostWindow();
    void StartUpdateProcessing();
    void StopUpdateProcessing();
    bool IsUpdating();
    // Stops update processing and closes the window; the pages stay.
    void Close();
    // The close box hides the window, which stays alive: false.
    bool QueryClose() override;

    // Lets go of the unit: drops the personality (the views ask as no
    // unit type), the node events and detaches every page.
    void LetGoOfUnit();

    // The channel view of page index; null outside 0 to 7 or before the
    // window was created. The views live as long as the manager.
    CChannelInfoView* GetView(int index);
    // The meter of view index, unless it shows the unit's information;
    // view indexes outside 0 to 7 are dropped.
    void SetMeterLevel(int32_t view, int32_t meter, int32_t value);
    void SetMeterPeak(int32_t view, int32_t meter, int32_t value);
    void SetMeterClip(int32_t view, int32_t meter, bool clip);
    // The unit's information on view 0 (hiding shows every view again).
    void ShowUnitInfo(bool show, const SurfaceInfo* unit);
    bool IsShowingUnitInfo();
    // Node event code (its surface and arguments do not matter): the views
    // reconnect, take the node's modes and refresh, by the code's group.
    void OnNodeChange(int32_t code);
    void DisconnectAll();
    void ReconnectAll();
    // Numbers the pages n to n + 7 (16-bit) and tells each.
    void SetFirstChannelNumber(uint16_t first);
    uint16_t GetFirstChannelNumber();
    // Lays out page index again and marks it for drawing; an index outside
    // 0 to 7, or before the pages exist, is ignored.
    void RefreshStripPage(int index);
    // The display indexes (1 to 8) of the pages marked for drawing, in page
    // order, their marks cleared: what the next drawing covers.
    std::vector<int> TakePagesToRedraw();

    // A copy of page index; empty outside 0 to 7 or before the pages exist.
    std::optional<CFaderUnitStripPage> GetPage(int index);
    std::shared_ptr<DeravuHWConnection> GetConnection() const { return connection_.lock(); }
    std::shared_ptr<SurfacePersonality> GetPersonality();

    // Where display index d (1 to 8) lies in the window's picture.
    static tDrawPoint DisplayOrigin(int32_t display);

protected:
    // Each entry of displays 1 to 8 goes to its display (section d - 1,
    // control 6) in the display's own coordinates, through the 1-bit
    // reader of the display type, cut where it reaches above or left of
    // the display's origin; other entries are skipped.
    void Flush(const std::vector<CQDDirtyRect>& list) override;

private:
    void ApplyStripOffset() KY_REQUIRES(lock_);
    void CreateViews();
    // The node's active, configuration and selection state on every view.
    void UpdateState();
    void RefreshAll();
    // The batched meter levels of the strips the views show
    // (CBatchMeterLevels, by the meter numbers of the last refresh), those
    // changed since the last read set on the views' meters. The flush
    // reads them: they show at the next.
    void TakeBatchedLevels();
    // Each view's meter number from the node (meterNumbers_).
    void TakeMeterNumbers();
    std::shared_ptr<CQV2NodeInfo> Info();

    const std::weak_ptr<DeravuHWConnection> connection_;
    // The number of the meter of each view's strip (-1: none), taken at
    // each refresh and at a flush that finds the application lock free.
    std::array<std::atomic<int32_t>, CFaderUnitStripPage::kCount> meterNumbers_{-1, -1, -1, -1, -1, -1, -1, -1};
    // The meter and serial of the batched levels each view took last (-2:
    // none yet); on the main thread only.
    struct TakenLevels {
        int32_t meter = -2;
        uint64_t serial = 0;
    };
    std::array<TakenLevels, CFaderUnitStripPage::kCount> takenLevels_{};
    // The views' parent, the window's root; then the views, made once by
    // the first creation (before the node events are connected) and kept.
    CQDView root_;
    std::array<std::unique_ptr<CChannelInfoView>, CFaderUnitStripPage::kCount> views_;
    KyLock lock_;  // every field below; a leaf
    std::shared_ptr<SurfacePersonality> personality_ KY_GUARDED_BY(lock_);
    std::optional<std::array<CFaderUnitStripPage, CFaderUnitStripPage::kCount>> pages_ KY_GUARDED_BY(lock_);
    uint16_t firstChannel_ KY_GUARDED_BY(lock_) = 0;
    int32_t displayType_ KY_GUARDED_BY(lock_) = 1;
    std::optional<tHostWindow> host_ KY_GUARDED_BY(lock_);
    bool updating_ KY_GUARDED_BY(lock_) = false;
    bool unitInfoShown_ KY_GUARDED_BY(lock_) = false;
    std::shared_ptr<CQV2NodeInfo> nodeInfo_ KY_GUARDED_BY(lock_);
    CQV2NodeInfo::SigConnection nodeEvents_ KY_GUARDED_BY(lock_);
};
