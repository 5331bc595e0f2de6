// CLCDFixedSideView: one of the touch screen's side columns, four knob
// cells of consecutive knobs (0 to 3 on the left, 4 to 7 on the right).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "surfaceapp/draw/CQDView.h"

class CKnobCellView;
class CUnitPersonality;

class CLCDFixedSideView : public CQDView {
public:
    static constexpr int kCellCount = 4;
    static constexpr float kCellHeight = 120;

    explicit CLCDFixedSideView(std::shared_ptr<CUnitPersonality> personality);
    ~CLCDFixedSideView() override;
    CLCDFixedSideView(const CLCDFixedSideView&) = delete;
    CLCDFixedSideView& operator=(const CLCDFixedSideView&) = delete;

    // A child of parent at rect whose cell i shows knob firstKnob + i, each
    // with its ring range reset; answers IsCreated.
    bool Create(const tDrawRect& rect, CQDView& parent, uint16_t firstKnob);
    // Whether the four cells are created; once they are, the whole column
    // is marked for drawing.
    bool IsCreated();
    uint16_t GetFirstKnob() const { return firstKnob_.load(); }
    // Each cell's whole rectangle is marked, unless the column is hidden.
    void InvalidateCells();
    // Each cell reads all its items again.
    void RefreshCells();
    // The cell of that knob (first knob + 0 to 3), else null.
    CKnobCellView* GetCellOfKnob(int32_t knob) const;
    CKnobCellView* GetCell(int i) const;

private:
    const std::shared_ptr<CUnitPersonality> personality_;
    std::array<std::unique_ptr<CKnobCellView>, kCellCount> cells_;
    std::atomic<bool> created_{false};
    std::atomic<uint16_t> firstKnob_{0};
};
