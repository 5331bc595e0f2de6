// CKyKnobSetManagerQV2: the knob-set manager of one channel strip. It mirrors
// the knob-cell arrays of the strip's channel processor on the strip's own
// surface, reports knob-cell changes to the unit personalities through the
// node, posts walks and array updates through the strip's queue helper, and
// keeps the paging-button state that every strip's manager shares.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "surfaceapp/sections/CSectionKnobSetManager.h"

class CKySurfaceQV2ChanStrip;

class CKyKnobSetManagerQV2 : public CSectionKnobSetManager {
public:
    // The knob divisor of the strips' knobs.
    static constexpr int32_t kStripKnobDivisor = kSectionKnobDivisor;

    CKyKnobSetManagerQV2(CSectionNode* node, CKySurfaceQV2ChanStrip* strip,
                         std::shared_ptr<KyProcessorBrowser> processor);
    ~CKyKnobSetManagerQV2() override;

    // Reports the strip's index as the first value.
    void UpdateKnobDisplay(CStripContext* c, int32_t position, uint32_t flags) override;
    void GetContexts(std::vector<CStripContext*>& out) override;
    bool IsContextCurrent(CStripContext* c) override;
    int32_t GetStripIndex() override;
    bool AppDrivesNavigation() override;
    void PressStripNavigationSwitch(bool first, bool pressed) override;
    void CombinePagingButtons(CStripContext* c, uint32_t& flags) override;
    virtual void Spare33() {}

    // The paging-button state all strips' managers share: clears it.
    static void ResetPagingButtons();

private:
    CKySurfaceQV2ChanStrip* const strip_;
};
