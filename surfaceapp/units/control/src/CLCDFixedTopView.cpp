/*
 * Lays out the strip along the top of the screen: an info view, a row of channel views, and the
 * lines that frame them. Moving to other strips takes two steps, SetFirstStrip to store the number
 * and ApplyFirstStrip to hand it to the channel views. The channel views are shown once after
 * Create, by the first ShowChannelsIfPending, and both kinds of view are disconnected before the
 * strip goes.
 */
#include "surfaceapp/units/control/CLCDFixedTopView.h"

#include <utility>

#include "CInfoView.h"
#include "surfaceapp/draw/CQDGraphicsContext.h"
#include "surfaceapp/units/base/CChannelInfoView.h"

namespace {

// The channel views' places, 131 apart; the line between two lies 3 to
// their left.
constexpr float kFirstChannelX = 139;
constexpr float kChannelStep = 131;
constexpr float kChannelY = 3;
constexpr float kFirstLineX = 136;

}  // namespace

CLCDFixedTopView::CLCDFixedTopView(std::shared_ptr<CUnitPersonality> personality) : personality_(std::move(personality))
{}

CLCDFixedTopView::~CLCDFixedTopView()
{
    // The views stop following the node while they all still exist, before the members are
    // destroyed.
    Disconnect();
}

void CLCDFixedTopView::Create(const tDrawRect& rect, CQDView& parent, uint32_t flags)
{
    CreateIn(parent, rect, flags | 1u);
    info_ = CInfoView::CreateInTopView(*this, personality_);
    for (int i = 0; i < kChannelCount; ++i) {
        auto channel = std::make_unique<CChannelInfoView>(CChannelInfoView::kTouchScreen, uint16_t(i), personality_);
        // The views start at x 139, 270, 401 and so on.
        channel->Create({kFirstChannelX + kChannelStep * float(i), kChannelY}, *this, 1, 1);
        channels_[size_t(i)] = std::move(channel);
    }
    ApplyFirstStrip();
    // Asks for one showing, which the next ShowChannelsIfPending carries out.
    showingPending_.store(1);
    AreChannelsCreated();
}

void CLCDFixedTopView::SetFirstStrip(uint16_t first)
{
    // Nothing moves on screen until ApplyFirstStrip runs.
    firstStrip_.store(first);
}

void CLCDFixedTopView::ApplyFirstStrip()
{
    const uint16_t first = firstStrip_.load();
    for (int i = 0; i < kChannelCount; ++i)
        if (CChannelInfoView* channel = GetChannel(i)) {
            // With first strip 8, view 2 gets channel 10. The channel is set before the refresh,
            // which would otherwise read the old strip.
            channel->SetChannel(first + i);
            channel->RefreshFromNode();
        }
}

void CLCDFixedTopView::ResubscribeChannels()
{
    // Dropping the old connections first keeps a view from being connected twice.
    DisconnectChannels();
    for (const std::unique_ptr<CChannelInfoView>& channel : channels_)
        if (channel)
            channel->Connect();
}

void CLCDFixedTopView::Disconnect()
{
    DisconnectChannels();
    // There is no info view if Create never ran, and the destructor comes through here too.
    if (info_)
        info_->StopFollowing();
}

void CLCDFixedTopView::DisconnectChannels()
{
    for (const std::unique_ptr<CChannelInfoView>& channel : channels_)
        if (channel)
            channel->Disconnect();
}

void CLCDFixedTopView::ShowChannelsIfPending()
{
    // The exchange takes the request, so of several callers only one shows the channels.
    if (showingPending_.exchange(0) == 0)
        return;
    for (const std::unique_ptr<CChannelInfoView>& channel : channels_)
        if (channel)
            channel->Show(true);
}

void CLCDFixedTopView::RefreshChannels()
{
    for (const std::unique_ptr<CChannelInfoView>& channel : channels_)
        if (channel)
            channel->RefreshFromNode();
}

bool CLCDFixedTopView::AreChannelsCreated()
{
    if (created_.load())
        return true;
    bool all = true;
    for (const std::unique_ptr<CChannelInfoView>& channel : channels_)
        all = all && channel && channel->IsCreated();
    created_.store(all);
    return all;
}

CChannelInfoView* CLCDFixedTopView::GetChannel(int i) const
{
    return i >= 0 && i < kChannelCount ? channels_[size_t(i)].get() : nullptr;
}

void CLCDFixedTopView::DrawChildren(CQDGraphicsContext& gc, const tDrawRect& clip)
{
    // The children are drawn first, so that the lines end up on top of them.
    CQDView::DrawChildren(gc, clip);
    DrawFrameLines(gc);
}

// Answers true when the view is not shown and nothing was drawn, false after drawing.
bool CLCDFixedTopView::DrawFrameLines(CQDGraphicsContext& gc)
{
    if (!IsShown())
        return true;
    gc.SaveState();
    gc.SetAntialias(false);
    gc.SetLineWidth(1);
    // Three lines under the strip, light to dark.
    const uint32_t under[] = {0xFF6D6D6Du, 0xFF4C4C4Cu, 0xFF1F1F1Fu};
    for (int k = 0; k < 3; ++k) {
        gc.SetLineColor(under[k]);
        gc.DrawLine({0, 58.0f + float(k)}, {660, 58.0f + float(k)});
    }
    // A groove of three columns left of each channel view.
    const uint32_t groove[] = {0xFF1F1F1Fu, 0xFF4C4C4Cu, 0xFF1F1F1Fu};
    for (int i = 0; i < kChannelCount; ++i)
        for (int k = 0; k < 3; ++k) {
            // For view 1 the groove covers x 267 to 269, just left of the view's edge at 270. It
            // ends at y 57, above the first horizontal line at 58.
            const float x = kFirstLineX + kChannelStep * float(i) + float(k);
            gc.SetLineColor(groove[k]);
            gc.DrawLine({x, 0}, {x, 57});
        }
    gc.RestoreState();
    return false;
}
