// CStripAttention: a protocol node's three strip markers (the attention
// strip the surface works on, the strip selected last on the units, the
// strip whose focus indicator is lit) and its strip notices: the node's
// strip signal and the per-strip channel refresh, both dropped while the
// surface clutch is disengaged. Worker thread, global application lock;
// views call GetAttentionStrip, GetSurfaceSelectedStrip and
// ConnectStripSignal from their own threads: those take that lock themselves.
// A strip that gains or loses the attention refreshes its select LEDs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "surfaceapp/node/CKyNodeQV2.h"
#include "surfaceapp/node/CNodeEventSignal.h"

class CStripAttention {
public:
    using StripPtr = std::shared_ptr<CKyNodeQV2::CChanStripInfo>;
    // Flags bit 0: the change comes from the application or a resync and
    // may select the strip in the application.
    static constexpr uint32_t kFromApplication = 1;
    // Node attribute with the attention strip's persistence ID.
    static constexpr uint32_t kAttrAttentionStrip = 77;
    // Node event: the attention moved (a = 0, b = the strip).
    static constexpr int32_t kEventAttention = 46;
    // Notice code: the strip's selection state changed.
    static constexpr int32_t kSelectionChanged = 15;
    // Strip item: the strip is no longer the selected one.
    static constexpr int32_t kItemSelected = 3;

    explicit CStripAttention(CKyNodeQV2& node);

    // A strip outside the visible strips does nothing.
    void SetAttentionStrip(int32_t strip, uint32_t flags);
    // Always posts SetAttentionStripIfLive(strip, 0) to the worker queue.
    void PostSetAttentionStrip(int32_t strip);
    void SetAttentionStripIfLive(int32_t strip, uint32_t flags);
    // Copies of the markers, taken under the global application lock.
    StripPtr GetAttentionStrip();
    StripPtr GetSurfaceSelectedStrip();
    int32_t FocusStrip();
    // The strip channel 0 shows gets the attention (flags 1).
    void AttendFirstChannelStrip();
    // A visible strip other than the selected one becomes selected; a
    // null or hidden strip clears the selection.
    void SetSurfaceSelectedStrip(const StripPtr& strip);
    void SetFocusStrip(int32_t strip, bool apply);
    // Clears the markers that point to a strip that goes or is hidden.
    void Forget(const CKyNodeQV2::CChanStripInfo& strip);
    // As the node attaches: the strip the application reports selected
    // becomes both the attention and the selected strip, quietly (the
    // strips are not live yet); null clears both.
    void TakeAttachedSelection(const StripPtr& strip);

    void RefreshStripChannels(int32_t strip);
    void FireStripSignal(int32_t strip, int32_t a, int32_t b, int32_t c);
    // The clutch engaged again: the colour grader delivers what it held.
    void FlushHeldStripUpdates();
    CNodeEventConnection ConnectStripSignal(CNodeEventSignal::Listener listener);
    // The node's system-switch signal: the paired system switches changed.
    CNodeEventConnection ConnectSystemSwitchChanged(std::function<void()> listener);
    void FireSystemSwitchChanged();

private:
    bool ClutchEngaged();

    CKyNodeQV2& node_;
    // Written on the worker under the global application lock, read under it.
    StripPtr attention_;
    StripPtr selected_;
    int32_t focus_ = -1;
    CNodeEventSignal stripSignal_;
    CNodeEventSignal systemSwitchSignal_;
};
