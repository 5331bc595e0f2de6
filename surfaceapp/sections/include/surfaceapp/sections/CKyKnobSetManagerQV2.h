// CKyKnobSetManagerQV2: the knob-set manager of one channel strip. It mirrors
// the knob-cell arrays of the strip's channel processor on the strip's own
// surface, reports knob-cell changes to the unit personalities through the
// node, posts walks and array updates through the strip's queue helper, and
// keeps the paging-button state that every strip's manager shares.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "surfaceapp/knobsets/CKyKnobSetManager.h"

class CKySurfaceQV2ChanStrip;
class CSectionNode;

class CKyKnobSetManagerQV2 : public CKyKnobSetManager {
public:
    // The knob divisor of the strips' knobs.
    static constexpr int32_t kStripKnobDivisor = 48;

    CKyKnobSetManagerQV2(CSectionNode* node, CKySurfaceQV2ChanStrip* strip,
                         std::shared_ptr<KyProcessorBrowser> processor);
    ~CKyKnobSetManagerQV2() override;

    void UpdateKnobDisplay(CStripContext* c, int32_t position, uint32_t flags) override;
    CKnobSetNode* GetNodeManager() override;
    void BeforeViewSwitch(CStripContext*) override {}
    bool IsFrozen(uint32_t event, uint32_t flags, uint32_t controlIndex) override;
    int32_t Reserved7() override { return 0; }
    KySurface* GetSection() override;
    void ResetKnobStates() override {}
    bool CanGoUpToRoot() override { return true; }
    void GetContexts(std::vector<CStripContext*>& out) override;
    int32_t PositionOnPage(const CRecord& record, CStripContext* c, int32_t index) override;
    bool IsContextCurrent(CStripContext* c) override;
    int32_t GetStripIndex() override;
    tERR GetCellValueIndex(CStripContext* c, int32_t position, int32_t& index) override;
    tERR SetCellValueIndex(CStripContext* c, int32_t position, int32_t index) override;
    void OnKnobTouched(CStripContext*, int32_t, bool, bool) override {}
    bool AppDrivesNavigation() override;
    void PressStripNavigationSwitch(bool first, bool pressed) override;
    bool UsesExtendedPress() override { return false; }
    void PostGoToKnobCell(CStripContext* c, const std::string& path, bool configuration,
                          const std::vector<uint8_t>& toggles, int32_t page, uint32_t flags) override;
    void PostUpdateArray(CEditBatch& batch) override;
    int32_t GetKnobDivisor() override { return kStripKnobDivisor; }
    std::shared_ptr<KyNodeBrowser> GetApplicationNode() override;
    void CombinePagingButtons(CStripContext* c, uint32_t& flags) override;
    void OnPageState(CStripContext*, uint32_t, bool) override {}
    virtual void Spare33() {}

    // The paging-button state all strips' managers share: clears it.
    static void ResetPagingButtons();

private:
    // Primitive 4 of the member at a position when the application set it up.
    KyPrimitiveControl* ValuePrimitive(CStripContext* c, int32_t position);

    CSectionNode* const node_;
    CKySurfaceQV2ChanStrip* const strip_;
};
