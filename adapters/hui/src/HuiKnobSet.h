// HuiKnobSet: a strip's knob set: a protocol knob-cell array of eight cells
// with back, page and view switches, and the 24 bridge cells behind them,
// eight shown at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "HuiKnobCell.h"
#include "HuiKnobShared.h"
#include "HuiKyControlKnobCell.h"
#include "HuiKyControlRawSwitch.h"
#include "HuiPlugInCatalogue.h"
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

    // Page modes.
    static constexpr int32_t kPageStripKnob = 0;
    static constexpr int32_t kPageInsertEdit = 1;
    static constexpr int32_t kPageParameters = 2;
    static constexpr int32_t kPageInsertAssign = 3;
    static constexpr int32_t kPageChannelEdit = 4;
    static constexpr int32_t kPageEqPlugIn = 5;
    static constexpr int32_t kPageDynamicsPlugIn = 6;
    static constexpr int32_t kPageViewSelector = 7;
    static constexpr int32_t kPageNone = 8;
    // Plug-in recognition states.
    static constexpr int32_t kPlugInNone = 0;
    static constexpr int32_t kPlugInWaitStrip = 1;
    static constexpr int32_t kPlugInWaitFirstInserts = 2;
    static constexpr int32_t kPlugInSearch = 3;
    static constexpr int32_t kPlugInOpen = 4;

    // A view switch, selector cell or the back switch: shows that view
    // and presses what the application needs to follow.
    virtual void SelectView(int32_t view, uint16_t press, uint32_t controlId);
    virtual void Back();
    // A view by number from the strip: 6 re-opens channel edit.
    virtual void SelectViewByNumber(int32_t view);
    virtual void OnKnobSwitch(HuiKnobCell& cell);
    virtual void AddProtocolCell(HuiKyControlKnobCell& control);
    // A page switch (position 0 left, 1 right); both down toggle the
    // insert page modes, a release steps.
    void OnPageSwitch(int32_t position, uint16_t press);

    // Page modes and their layouts.
    void SetPageMode(int32_t mode);
    void ShowViewSelector();
    void ShowView(int32_t pageMode);
    void ApplyAssignMode(int32_t mode);
    void FollowAssignMode();
    void OnStripName(int32_t position, const std::u16string& text);
    void OnStripSelected();
    void OnStripDeselected();
    void Reset();
    void StartPlugInView(int32_t pageMode);

    // HUI port 0's main display (80 characters; a shorter text reads as
    // blanks) for the selected strip's set.
    void OnMainDisplay(const std::u16string& text);
    void InterpretDisplay(const std::u16string& text);
    void UpdateInsertPageLeds(const std::u16string& text);
    void UpdateParameterPageLeds(const std::u16string& text);

    // The plug-in follower of the dynamics and EQ views.
    void FollowPlugIn(const std::u16string& text);
    void ReadItemValues(const std::u16string& text, PlugInPageItem& item);
    void OnCellTouch(int32_t page, int32_t touch, HuiKnobCell& cell);
    void StepHuiPage();
    void OnPing();
    void PressParameterSwitch(int32_t page, uint8_t port);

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
    int32_t GetPageMode() const { return m_pageMode; }
    int32_t GetPlugInState() const { return m_plugInState; }
    int32_t GetSeekMode() const { return m_seekMode; }
    int32_t GetScanning() const { return m_scanning; }
    int32_t GetCountdown() const { return m_countdown; }
    const PlugInPageDescriptor* GetPlugIn() const { return m_plugIn; }
    size_t GetTouchedCount() const { return m_touched.size(); }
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
    static void SetLed(HuiKyControlRawSwitch& control, bool on);
    static bool IsPlugInView(int32_t view) { return view == 2 || view == 3; }
    // The current view becomes view, its switch lit.
    void MoveToView(int32_t view);
    void InputOrOutputView(uint8_t assignPort, const char16_t* const (&texts)[3]);
    void InputOutputLayout(const char16_t* const (&texts)[3]);
    void PanLayout();
    void SendLayout();
    void TwoSwitchAction();
    void ClickOnFirst(uint8_t zone, uint8_t port);
    void SeekPage(int32_t page);
    void RecognisePlugIn(const std::u16string& text);
    void FollowPages(const std::u16string& text);
    void RunLayout(const PlugInLayout& layout);
    // Forgets the touched cells, whose release may never come.
    void ForgetTouches();
    int32_t AssignMode() const;
    bool IsSelectedStrip() const;
    int32_t FirstDisplayPage() const;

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
    int32_t m_pageMode = kPageNone;
    std::array<uint8_t, 2> m_swallow{};
    // Plug-in recognition and page following.
    const HuiPlugInMap* m_plugInMap = nullptr;
    PlugInPageDescriptor* m_plugIn = nullptr;
    int32_t m_plugInState = kPlugInNone;
    int32_t m_currentHuiPage = -1;
    int32_t m_pageLeftMarker = -1;
    int32_t m_seekMode = 0;
    int32_t m_direction = 1;
    int32_t m_targetPage = 0;
    int32_t m_scanning = 0;
    int32_t m_scanBudget = 0;
    int32_t m_countdown = 0;
    int32_t m_pendingPress = 0;
    uint8_t m_pendingPort = 0;
    std::vector<HuiKnobCell*> m_touched;
    int32_t m_protocolPage = 0;
    int32_t m_protocolPageCount = 1;
};

// Clicks the DSP section's Insert, at most once in 2 s (the first always).
void ClickDspInsert(CalderHuiTop& top);
// The knob-set view of a HUI assign mode; 9 for none.
int32_t AssignModeToView(int32_t mode);
// The shared assign view from HUI port 0's assign mode, when it has one.
void UpdateAssignView(CalderHuiTop& top);
// True when text begins "Page" and holds a "/": the page and page count.
bool ParsePageCounter(const std::u16string& text, int32_t& page, int32_t& pages);
