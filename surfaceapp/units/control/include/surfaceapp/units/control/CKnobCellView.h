// CKnobCellView: the 70 x 120 cell beside one of the control unit's eight
// screen knobs: a label line, the dial with its ring, a value line and two
// indicator lamps, read from the selected strip's knob items through the
// node accessor; a touch performs the action of one of the knob's lamp
// items.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/KyLock.h"
#include "platform/KyThreadSafety.h"
#include "surfaceapp/draw/CQDView.h"
#include "surfaceapp/nodeinfo/CQV2NodeInfo.h"

class CKnobCellSubviewIndicatorLED;
class CKnobCellSubviewKnobPosition;
class CQV2ViewlessTextDisplay;
class CUnitPersonality;

class CKnobCellView : public CQDView {
public:
    static constexpr float kWidth = 70;
    static constexpr float kHeight = 120;
    // The knob items of surface 0 (the knob number is the sub-index).
    enum Item : int32_t {
        kValueTextItem = 20,
        kRingModeItem = 21,
        kRingValueItem = 22,
        kDialStyleItem = 23,
        kUpperLedItem = 25,
        kLowerLedItem = 26,
        kLabelItem = 27,
        kSecondLabelItem = 28,
        kAllItems = 30,
    };
    // The parts in drawing order; also the index of their bounds.
    enum Part : uint32_t { kLabel = 0, kValueText = 1, kDial = 2, kUpperLed = 3, kLowerLed = 4, kPartCount = 5 };
    // The node selection of a touch's action and of an item change's read.
    static constexpr uint32_t kActionFlags = 7;
    static constexpr uint32_t kItemChangeFlags = 5;

    explicit CKnobCellView(std::shared_ptr<CUnitPersonality> personality);
    ~CKnobCellView() override;
    CKnobCellView(const CKnobCellView&) = delete;
    CKnobCellView& operator=(const CKnobCellView&) = delete;

    // The cell of knob (0 to 7) at position of parent; the right column's
    // cells (knobs 4 to 7) sit 5 pixels further right inside the cell.
    void Create(tDrawPoint position, uint16_t knob, CQDView& parent, uint32_t flags);
    bool IsCreated() const { return created_.load(); }
    uint16_t GetKnobNumber() const { return knob_; }

    // Any thread: each marks what it changed for drawing.
    void SetLabelText(const std::string& text);
    void SetValueText(const std::string& text);
    void SetRingMode(int32_t mode);
    void SetRingValue(int32_t value);
    void SetDialStyle(int32_t style);
    void ResetRingRange();
    void SetUpperLed(bool on);
    void SetLowerLed(bool on);

    // Reads every knob item of the selected strip, or blanks the cell when
    // no strip is selected.
    void RefreshFromNode();
    // A knob item of this cell's knob changed: reads it (item 22 also
    // re-reads 20, 30 reads them all, 24 and 29 nothing) for surface.
    void OnKnobCellItem(int32_t surface, int32_t item);

    std::string GetLabelText();
    std::string GetValueText();
    CKnobCellSubviewKnobPosition& Dial() { return *dial_; }
    CKnobCellSubviewIndicatorLED& UpperLed() { return *upperLed_; }
    CKnobCellSubviewIndicatorLED& LowerLed() { return *lowerLed_; }
    tDrawRect GetPartBounds(Part part) const { return bounds_[part]; }
    bool IsChanged() const { return changed_.load(); }

protected:
    void OnDraw(CQDGraphicsContext& gc, const tDrawRect& clip) override;
    void OnMouseDown(tDrawPoint point, uint32_t keys) override;

private:
    // Stores text as the part's and gives it to its display; true when it
    // differed.
    bool StoreText(std::string& stored, CQV2ViewlessTextDisplay& display, const std::string& text);
    void InvalidatePart(Part part);
    std::string ReadText(int32_t surface, int32_t item, uint32_t flags);
    void DrawSeparator(CQDGraphicsContext& gc);

    std::unique_ptr<CQV2ViewlessTextDisplay> label_;
    std::unique_ptr<CQV2ViewlessTextDisplay> valueText_;
    std::unique_ptr<CKnobCellSubviewKnobPosition> dial_;
    std::unique_ptr<CKnobCellSubviewIndicatorLED> upperLed_;
    std::unique_ptr<CKnobCellSubviewIndicatorLED> lowerLed_;
    std::array<tDrawRect, kPartCount> bounds_{};
    CQV2NodeInfo nodeInfo_;
    // Asked for the texts of the knob set the cell shows, which the node's
    // strip items leave empty.
    std::weak_ptr<CUnitPersonality> personality_;
    uint16_t knob_ = 0;
    std::atomic<bool> changed_{true};
    std::atomic<bool> created_{false};
    // The texts last set, written on the node's thread, read by drawing's
    // callers and the tests.
    KyLock lock_{"knob cell"};
    std::string labelText_ KY_GUARDED_BY(lock_);
    std::string valueTextValue_ KY_GUARDED_BY(lock_);
};
