// CColorUnitOLedsWindow: the colour-grading unit's OLED window: six 128x64
// pages side by side, one per display of the unit (CColorUnitOLedsView),
// each showing the colour grader's two text lines for its column while the
// application's colour grader is attached, else a dotted frame. The unit
// object makes it when the unit has screen resources and lets it go at
// teardown.
#pragma once

#include <memory>
#include <string>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQV2ViewlessTextDisplay.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"
#include "surfaceapp/units/base/COLedWindow.h"

class ColorGraderUnitPersonality;

class CColorUnitOLedsView : public COLedView {
public:
    static constexpr float kWidth = 128;
    static constexpr float kHeight = 64;

    CColorUnitOLedsView();

    float GetPageWidth() const override { return kWidth; }
    float GetPageHeight() const override { return kHeight; }

    // UTF-8 text to the upper or the lower line; its area is marked for
    // the next flush.
    void SetLine(bool upper, const std::string& text);
    std::u16string GetLine(bool upper);
    // 1: the two lines; 0: the dotted frame. The page is cleared first.
    void SetLineMode(int32_t mode);
    bool ShowsLines();

protected:
    void BuildItems() override;

private:
    KyLock lock_{"CColorUnitOLedsView"};  // taken while a line changes
    CQV2ViewlessTextDisplay upper_;
    CQV2ViewlessTextDisplay lower_;
    CQV2ViewlessTextDisplay frame_;
};

class CColorUnitOLedsWindow : public COLedWindow {
public:
    static constexpr int kPageCount = 6;
    // The node event after which the window takes the grader's state again.
    static constexpr int32_t kGraderEvent = 50;
    // The grader's items: the lower and the upper line of a column.
    static constexpr int32_t kLowerLineItem = 83;
    static constexpr int32_t kUpperLineItem = 84;

    explicit CColorUnitOLedsWindow(std::shared_ptr<DeravuHWConnection> connection);
    ~CColorUnitOLedsWindow() override;

    // Follows the grader's notices (and the node's events).
    void Start();
    void Stop();
    // The grader's item for page index changed; a page outside the six
    // changes nothing.
    void OnItemChanged(int32_t item, int32_t page);
    void OnNodeNotification(int32_t code);
    void SetLineMode(int32_t mode);
    std::shared_ptr<CColorUnitOLedsView> GetPage(int index);

protected:
    // Page i at (i * 128, 0), each marked for sending whole.
    void CreatePages() override;

private:
    void Subscribe();

    const std::shared_ptr<ColorGraderUnitPersonality> personality_;
    CQV2NodeInfo nodeInfo_;
    KyLock lock_{"CColorUnitOLedsWindow"};  // the connections; a leaf
    CQV2NodeInfo::SigConnection items_ KY_GUARDED_BY(lock_);
    CQV2NodeInfo::SigConnection events_ KY_GUARDED_BY(lock_);
};
