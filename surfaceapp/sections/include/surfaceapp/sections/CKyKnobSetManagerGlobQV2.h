// CKyKnobSetManagerGlobQV2: the knob-set manager of the system section, one
// per protocol node, for the knob-cell arrays the application publishes in
// its system processor (root array of layout name 31). It belongs to no
// strip: no strip index, no contexts of its own, no navigation driven by the
// application; and it keeps a paging-button state of its own, apart from
// the per-strip managers'. Made before the section has a processor, it is
// handed one when the processor walk attaches the section; a walk before
// that shows the stand-in root.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "surfaceapp/knobsets/CKyKnobSetManager.h"

class CKySurfaceQV2System;
class CSectionNode;

class CKyKnobSetManagerGlobQV2 : public CKyKnobSetManager {
public:
    static constexpr int32_t kGlobalKnobDivisor = 48;

    CKyKnobSetManagerGlobQV2(CSectionNode* node, CKySurfaceQV2System* section);
    ~CKyKnobSetManagerGlobQV2() override;

    // Reports the position itself, not a strip index, as the first value.
    void UpdateKnobDisplay(CStripContext* c, int32_t position, uint32_t flags) override;
    CKnobSetNode* GetNodeManager() override;
    void BeforeViewSwitch(CStripContext*) override {}
    bool IsFrozen(uint32_t event, uint32_t flags, uint32_t controlIndex) override;
    int32_t Reserved7() override { return 0; }
    KySurface* GetSection() override;
    void ResetKnobStates() override {}
    bool CanGoUpToRoot() override { return true; }
    // Leaves `out` untouched: no context is walked back after an array edit.
    void GetContexts(std::vector<CStripContext*>&) override {}
    int32_t PositionOnPage(const CRecord& record, CStripContext* c, int32_t index) override;
    bool IsContextCurrent(CStripContext*) override { return true; }
    int32_t GetStripIndex() override { return 0; }
    tERR GetCellValueIndex(CStripContext* c, int32_t position, int32_t& index) override;
    tERR SetCellValueIndex(CStripContext* c, int32_t position, int32_t index) override;
    void OnKnobTouched(CStripContext*, int32_t, bool, bool) override {}
    bool AppDrivesNavigation() override { return false; }
    void PressStripNavigationSwitch(bool, bool) override {}
    bool UsesExtendedPress() override { return false; }
    void AfterExtendedPress() override {}
    void PostGoToKnobCell(CStripContext* c, const std::string& path, bool configuration,
                          const std::vector<uint8_t>& toggles, int32_t page, uint32_t flags) override;
    void PostUpdateArray(CEditBatch& batch) override;
    int32_t GetKnobDivisor() override { return kGlobalKnobDivisor; }
    std::shared_ptr<KyNodeBrowser> GetApplicationNode() override;
    void CombinePagingButtons(CStripContext* c, uint32_t& flags) override;
    void OnPageState(CStripContext*, uint32_t, bool) override {}
    void AfterSwitch() override {}
    void Spare32() override {}
    virtual void Spare33() {}

    // The paging-button state the global managers share: clears it.
    static void ResetPagingButtons();

private:
    CSectionNode* const node_;
    CKySurfaceQV2System* const section_;
};
