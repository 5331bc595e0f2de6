// CLCDFixedTopView: the touch screen's top strip: the information panel
// at its left and four channel views of consecutive strips, set apart by
// bevelled lines.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "surfaceapp/draw/CQDView.h"

class CChannelInfoView;
class CInfoView;
class CUnitPersonality;

class CLCDFixedTopView : public CQDView {
public:
    static constexpr int kChannelCount = 4;

    explicit CLCDFixedTopView(std::shared_ptr<CUnitPersonality> personality);
    ~CLCDFixedTopView() override;

    // A child of parent at rect with its panel and channel views.
    void Create(const tDrawRect& rect, CQDView& parent, uint32_t flags);
    // Channel view i shows strip first + i, read again.
    void SetFirstStrip(uint16_t first);
    uint16_t GetFirstStrip() const { return firstStrip_.load(); }
    void ApplyFirstStrip();
    // Every channel view drops its node subscription, then all subscribe
    // again.
    void ResubscribeChannels();
    void DisconnectChannels();
    // Lets go of the node: the channel views' subscriptions and the
    // information panel's.
    void Disconnect();
    // Shows the channel views once after the window showed them at start.
    void ShowChannelsIfPending();
    void RefreshChannels();
    bool AreChannelsCreated();
    CChannelInfoView* GetChannel(int i) const;
    CInfoView* GetInfoView() const { return info_.get(); }
    // The bevelled lines under the strip and between its channels, drawn
    // into gc (the view's coordinates); answers whether the view is hidden.
    bool DrawFrameLines(CQDGraphicsContext& gc);

protected:
    // The channel views, then the frame lines over them.
    void DrawChildren(CQDGraphicsContext& gc, const tDrawRect& clip) override;

private:
    const std::shared_ptr<CUnitPersonality> personality_;
    std::unique_ptr<CInfoView> info_;
    std::array<std::unique_ptr<CChannelInfoView>, kChannelCount> channels_;
    std::atomic<uint16_t> firstStrip_{0};
    std::atomic<bool> created_{false};
    std::atomic<int32_t> showingPending_{0};
};
