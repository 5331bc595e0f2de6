// CTrackButtonView: one 66 x 66 tile of the track screen for one strip of
// the application: its name, number and colour and its mute, solo, record,
// select and fifth states, read through the node accessor; a press tells
// the grid through the tile's event signal.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"

class CQV2ViewlessTextDisplay;
class CTrackButtonsView;
class CUnitPersonality;

class CTrackButtonView : public CQDView {
public:
    static constexpr float kSize = 66;
    static constexpr uint32_t kStartColor = 0xFFCC3333u;
    // The strip items a tile shows.
    enum Item : int32_t {
        kMutedItem = 0,
        kSoloedItem = 1,
        kRecordItem = 2,
        kSelectedItem = 3,
        kNameItem = 4,
        kNumberItem = 5,
        kFifthItem = 15,
        kColorItem = 16,
    };
    // The node selection of the tile's reads: the strip by its position.
    static constexpr uint32_t kReadFlags = 5;

    // What the drawing shows, copied under the tile's lock.
    struct Look {
        bool hasContent = false;
        bool muted = false;
        bool soloed = false;
        bool recordArmed = false;
        bool selected = false;
        bool fifth = false;
        bool lightText = true;
        std::string name;
        std::string number;
    };

    explicit CTrackButtonView(std::shared_ptr<CUnitPersonality> personality);
    ~CTrackButtonView() override;
    CTrackButtonView(const CTrackButtonView&) = delete;
    CTrackButtonView& operator=(const CTrackButtonView&) = delete;

    void Create(tDrawPoint position, CQDView& parent, uint32_t flags);
    bool IsCreated() const { return created_.load(); }
    void SetIndex(uint16_t index) { index_ = index; }
    uint16_t GetIndex() const { return index_; }
    void SetOwner(CTrackButtonsView* owner) { owner_ = owner; }

    // Any thread; each marks the tile for drawing when it changed.
    void SetStripNumber(int16_t number);
    int16_t GetStripNumber() const { return strip_.load(); }
    void SetHasContent(bool has);
    void SetNameText(const std::string& text);
    void SetNumberText(const std::string& text);
    void SetColor(uint32_t argb);
    uint32_t GetColor();
    void SetMuted(bool on);
    void SetSoloed(bool on);
    void SetRecordArmed(bool on);
    void SetSelected(bool on);
    void SetFifthFlag(bool on);

    // Reads every item of its strip, or shows nothing for a strip the node
    // does not have.
    void Update();
    // One item of its strip changed: items 0 to 3, 15 and 16 and the name
    // (4) are read again; any other is ignored. True when it was handled.
    bool OnItemChanged(int32_t item, int32_t value);

    Look GetLook();
    void ConnectEvent(tQDEventCallback callback) { CQDView::ConnectEvent(events_, std::move(callback)); }

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override;
    void OnMouseDown(tDrawPoint point, uint32_t keys) override;

private:
    // Stores value in field under the lock and marks the tile when it
    // changed.
    void Store(bool Look::*field, bool value);
    void ApplyColor(int32_t rgb);
    void ChooseTextFont();

    std::unique_ptr<CQV2ViewlessTextDisplay> name_;
    std::unique_ptr<CQV2ViewlessTextDisplay> number_;
    CQV2NodeInfo nodeInfo_;
    CTrackButtonsView* owner_ = nullptr;
    tQDEventSignal events_;
    uint16_t index_ = 0;
    std::atomic<int16_t> strip_{-1};
    std::atomic<bool> created_{false};
    std::atomic<bool> changed_{true};
    std::atomic<bool> pressed_{false};
    // The states and texts, written on the node's thread, read by drawing.
    KyLock lock_{"track tile"};
    Look look_ KY_GUARDED_BY(lock_);
    // The colour, copied for drawing under its own lock.
    KyLock colourLock_{"track tile colour"};
    uint32_t colour_ KY_GUARDED_BY(colourLock_) = kStartColor;
};
