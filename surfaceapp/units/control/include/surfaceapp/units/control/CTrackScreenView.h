// CTrackScreenView: the LCD page under TRACKS: the grid of track tiles, the
// column of operations that decides what a touched tile does, and the two
// arrows that scroll the grid by a row, or with Shift by a page.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "surfaceapp/draw/CQDView.h"

class CArrowButton;
class CTrackButtonsView;
class CTrackScreenOperationButtonsView;
class CUnitPersonality;

class CTrackScreenView : public CQDView {
public:
    static constexpr int32_t kBackArrow = 0;
    static constexpr int32_t kForwardArrow = 1;
    // The node event of a newly focused application or attached node.
    static constexpr int32_t kNodeAttachedEvent = 50;

    explicit CTrackScreenView(std::shared_ptr<CUnitPersonality> personality);
    ~CTrackScreenView() override;
    CTrackScreenView(const CTrackScreenView&) = delete;
    CTrackScreenView& operator=(const CTrackScreenView&) = delete;

    void Create(const tDrawRect& frame, CQDView& parent, uint32_t flags);
    bool AreChildrenCreated() const { return created_.load(); }
    // The window's full refresh, with the node event's code.
    void OnNodeEvent(int32_t code);
    // The grid drops its subscriptions.
    void Disconnect();

    void OnArrowEvent(CQDView* sender, CQDEventInfo* info, tQDEvent event);
    void OnOperationEvent(CQDView* sender, CQDEventInfo* info, tQDEvent event);
    int32_t GetMode() const { return mode_.load(); }

    CTrackButtonsView& Grid() { return *grid_; }
    CTrackScreenOperationButtonsView& Column() { return *column_; }
    CArrowButton& Arrow(int32_t id) { return id == kBackArrow ? *back_ : *forward_; }

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override;

private:
    // The arrows' states for the grid's window.
    void UpdateArrows();

    std::atomic<bool> created_{false};
    std::unique_ptr<CTrackButtonsView> grid_;
    std::unique_ptr<CTrackScreenOperationButtonsView> column_;
    std::unique_ptr<CArrowButton> back_;
    std::unique_ptr<CArrowButton> forward_;
    std::atomic<int32_t> mode_{3};
    std::shared_ptr<CUnitPersonality> personality_;
};
