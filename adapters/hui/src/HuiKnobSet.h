// HuiKnobSet: a strip's knob set: a protocol knob-cell array of eight cells
// with back, page and view switches, and the 24 bridge cells behind them,
// eight shown at a time.
#pragma once

#include <array>
#include <cstdint>

#include "HuiKnobCell.h"
#include "HuiKnobShared.h"
#include "HuiKyControlKnobCell.h"
#include "HuiKyControlRawSwitch.h"
#include "client/KyControlArrays.h"

class CalderHuiTop;
class HuiKyProcessor;

class HuiKnobSet {
public:
    static constexpr int32_t kShownCells = 8;
    static constexpr int32_t kCells = 24;
    static constexpr int32_t kViews = 8;
    static constexpr int32_t kNoView = HuiKnobShared::kNoView;

    explicit HuiKnobSet(CalderHuiTop& top);
    virtual ~HuiKnobSet();
    HuiKnobSet(const HuiKnobSet&) = delete;
    HuiKnobSet& operator=(const HuiKnobSet&) = delete;

    // Publishes the array and its switches on owner, the processor of strip
    // stripIndex, and shows cells 0 to 7.
    void Setup(uint32_t arrayId, uint32_t backId, uint32_t pageLeftId, uint32_t pageRightId,
               const std::array<uint32_t, kViews>& viewIds, HuiKyProcessor* owner, int32_t stripIndex);

    // Shows a view: its switch lit, the one before dark.
    virtual void SelectView(int32_t view, uint16_t press, uint32_t controlId);
    virtual void Back();
    // A view by number: 0 to 8 act as a press of that view.
    virtual void SelectViewByNumber(int32_t view);
    virtual void OnKnobSwitch(HuiKnobCell& cell);
    virtual void AddProtocolCell(HuiKyControlKnobCell& control);
    // A page switch's press (position 0 left, 1 right) steps the protocol page.
    void OnPageSwitch(int32_t position, uint16_t press);

    void MoveViewLed(int32_t view);
    void OnHuiRing(uint8_t vpot, uint8_t centre, int32_t mode, int32_t position);
    void OnHuiLed(uint8_t zone, uint8_t port, bool on);
    void UpdatePageLeds();
    void StepProtocolPage(int32_t direction);
    void SetProtocolPageCount(int32_t count) { m_protocolPageCount = count; }
    void OpenInsertOnHui();

    CalderHuiTop& GetTop() const { return m_top; }
    int32_t GetStripIndex() const { return m_stripIndex; }
    int32_t GetView() const { return m_view; }
    int32_t GetCurrentHuiPage() const { return m_currentHuiPage; }
    int32_t GetProtocolPage() const { return m_protocolPage; }
    HuiKnobCell& GetCell(int32_t index) { return m_cells[size_t(index)]; }
    HuiKyControlKnobCell& GetProtocolCell(int32_t index) { return m_protocolCells[size_t(index)]; }
    KyControlKnobCellArray& GetArray() { return m_array; }
    HuiKyControlRawSwitch& GetBackSwitch() { return m_back; }
    HuiKyControlRawSwitch& GetPageSwitch(int32_t position) { return m_pages[size_t(position)]; }
    HuiKyControlRawSwitch& GetViewSwitch(int32_t view) { return m_views[size_t(view)]; }

private:
    // Cells 0 to 7, or in the plug-in views those of the current HUI page.
    template <typename Each>
    void ForReportCells(Each each);

    CalderHuiTop& m_top;
    KyControlKnobCellArray m_array;
    uint32_t m_arrayId = 0;
    HuiKyProcessor* m_owner = nullptr;
    int32_t m_stripIndex = 0;
    std::array<HuiKyControlKnobCell, kShownCells> m_protocolCells;
    std::array<HuiKnobCell, kCells> m_cells;
    int32_t m_view = kNoView;
    HuiKyControlBackSwitch m_back;
    std::array<HuiKyControlPageSwitch, 2> m_pages;
    std::array<HuiKyControlFocusSwitch, kViews> m_views;
    int32_t m_currentHuiPage = 0;
    int32_t m_protocolPage = 0;
    int32_t m_protocolPageCount = 1;
};

// Clicks the DSP section's Insert, at most once in 2 s (the first always).
void ClickDspInsert(CalderHuiTop& top);
// The knob-set view of a HUI assign mode; 9 for none.
int32_t AssignModeToView(int32_t mode);
// The shared assign view from HUI port 0's assign mode, when it has one.
void UpdateAssignView(CalderHuiTop& top);
