// CInfoView: the 137 x 48 panel of the control unit's touch screen that
// shows, on three pages a touch steps through, the logo with the
// application's and workstation's names, the first two transport texts,
// and the selected track's name.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/KyLock.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"

class CQV2ViewlessAlphaBitmap;
class CQV2ViewlessBase;
class CQV2ViewlessTextDisplay;
class CUnitPersonality;

class CInfoView : public CQDView {
public:
    static constexpr float kWidth = 137;
    static constexpr float kHeight = 48;
    static constexpr uint32_t kPageCount = 3;
    static constexpr uint16_t kLogoImage = 11;
    // The texts: names (page 0), transport (page 1), selected track (page 2).
    enum Text : size_t { kNodeName = 0, kAppName, kTransport1, kTransport2, kTrackLabel, kTrackName, kTextCount };

    explicit CInfoView(std::shared_ptr<CUnitPersonality> personality);
    ~CInfoView() override;
    CInfoView(const CInfoView&) = delete;
    CInfoView& operator=(const CInfoView&) = delete;

    // The control unit's top view's panel: made at the top view's (0, 0)
    // with view flags 1, showing the node's texts now and following them.
    static std::unique_ptr<CInfoView> CreateInTopView(CQDView& top, std::shared_ptr<CUnitPersonality> personality);

    void Create(tDrawPoint origin, CQDView& parent, uint32_t flags);
    bool IsCreated() const { return created_.load(); }
    uint32_t GetPage() const { return page_.load(); }

    void UpdateNodeNames();
    void UpdateTransportTexts(bool first, bool second);
    void UpdateSelectedTrackName();
    // Keeps the texts current from the node manager's events: all three
    // updates when the nodes change (the application, event 50), the
    // selected track's name when the attention moves (event 46).
    void Follow();
    void StopFollowing();
    bool IsFollowing();
    CQV2ViewlessTextDisplay* GetText(Text which) { return texts_[which].get(); }

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override;
    void OnMouseDown(tDrawPoint point, uint32_t keys) override;

private:
    void SetText(Text which, const tString& text);
    // Marks the text's area for drawing when its page is shown (or always).
    void MarkText(Text which, bool always);
    void OnNodeEvent(int32_t code);

    std::unique_ptr<CQV2ViewlessAlphaBitmap> logo_;
    std::array<std::unique_ptr<CQV2ViewlessTextDisplay>, kTextCount> texts_;
    KyLock lock_{"CInfoView"};  // the changed rect and the connection
    tDrawRect changed_ KY_GUARDED_BY(lock_);
    CQV2NodeInfo::SigConnection connection_ KY_GUARDED_BY(lock_);
    std::atomic<uint32_t> page_{0};
    std::atomic<bool> firstDraw_{true};
    std::atomic<bool> changedFlag_{true};
    std::atomic<bool> created_{false};
    CQV2NodeInfo nodeInfo_;
};
