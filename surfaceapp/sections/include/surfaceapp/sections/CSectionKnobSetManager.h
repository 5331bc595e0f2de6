// CSectionKnobSetManager: what the per-strip and the global knob-set managers
// share as the managers of a section surface of a protocol node: the node
// and the section they serve, the operations whose bodies are the same for
// both (frozen state, the knob cells' value, walks and array updates posted
// through the section's queue helper, the knob divisor), and the knob
// display update; and CPagingButtons, the paging-button state of which each
// kind of manager keeps one set for the whole process.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "surfaceapp/knobsets/CKyKnobSetManager.h"

class CKySurfaceBase;
class CSectionNode;

class CPagingButtons {
public:
    // Flags as the paging builds them (kPagePressed, kPageNext): records the
    // button's state, sets kPageBothHeld while both are held and
    // kPageLatched from the event after both were held until both are up.
    // Worker thread.
    void Combine(uint32_t& flags);
    void Reset();

private:
    std::atomic<bool> previousHeld_{false};
    std::atomic<bool> nextHeld_{false};
    std::atomic<bool> latched_{false};
};

class CSectionKnobSetManager : public CKyKnobSetManager {
public:
    // The knob divisor of the sections' knobs.
    static constexpr int32_t kSectionKnobDivisor = 48;

    CKnobSetNode* GetNodeManager() override;
    void BeforeViewSwitch(CStripContext*) override {}
    // True when the section or the node is frozen.
    bool IsFrozen(uint32_t event, uint32_t flags, uint32_t controlIndex) override;
    int32_t Reserved7() override { return 0; }
    KySurface* GetSection() override;
    void ResetKnobStates() override {}
    bool CanGoUpToRoot() override { return true; }
    // The index modulo the cells of a page.
    int32_t PositionOnPage(const CRecord& record, CStripContext* c, int32_t index) override;
    // The value index of the knob cell at a position, read or requested when
    // the application initialised its value; kNothingFound otherwise.
    tERR GetCellValueIndex(CStripContext* c, int32_t position, int32_t& index) override;
    tERR SetCellValueIndex(CStripContext* c, int32_t position, int32_t index) override;
    void OnKnobTouched(CStripContext*, int32_t, bool, bool) override {}
    bool UsesExtendedPress() override { return false; }
    // Posted through the section's queue helper: run on the worker under the
    // global application lock, cancelled when the section is disabled.
    void PostGoToKnobCell(CStripContext* c, const std::string& path, bool configuration,
                          const std::vector<uint8_t>& toggles, int32_t page, uint32_t flags) override;
    void PostUpdateArray(CEditBatch& batch) override;
    int32_t GetKnobDivisor() override { return kSectionKnobDivisor; }
    std::shared_ptr<KyNodeBrowser> GetApplicationNode() override;
    void OnPageState(CStripContext*, uint32_t, bool) override {}

protected:
    // `section` outlives the manager and shares its lock with it.
    CSectionKnobSetManager(CSectionNode* node, CKySurfaceBase& section, std::shared_ptr<KyProcessorBrowser> processor,
                           bool global);

    // Tells the personalities that the knob cell shown at `position` of
    // context `c` changed: (first, index, c's array id, member id, 30, 0,
    // flags). With kMemberIndexes `position` is a member index within the
    // part the context's mode shows, and a peer reports its base's index;
    // in configuration mode the index counts from the first configuration
    // member. Nothing for a member index that names no member.
    void ReportKnobDisplay(int32_t first, CStripContext* c, int32_t position, uint32_t flags);

    CSectionNode* Node() const { return node_; }

private:
    // The value primitive of the knob cell at a position of `c`, when the
    // application initialised it.
    KyPrimitiveControl* ModelledValue(CStripContext& c, int32_t position);

    CSectionNode* const node_;
    CKySurfaceBase& section_;
};
