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
#include <vector>

#include "surfaceapp/sections/CSectionKnobSetManager.h"

class CKySurfaceQV2System;

class CKyKnobSetManagerGlobQV2 : public CSectionKnobSetManager {
public:
    CKyKnobSetManagerGlobQV2(CSectionNode* node, CKySurfaceQV2System* section);
    ~CKyKnobSetManagerGlobQV2() override;

    // Reports the position itself, not a strip index, as the first value.
    void UpdateKnobDisplay(CStripContext* c, int32_t position, uint32_t flags) override;
    // Leaves `out` untouched: no context is walked back after an array edit.
    void GetContexts(std::vector<CStripContext*>&) override {}
    bool IsContextCurrent(CStripContext*) override { return true; }
    int32_t GetStripIndex() override { return 0; }
    bool AppDrivesNavigation() override { return false; }
    void PressStripNavigationSwitch(bool, bool) override {}
    void AfterExtendedPress() override {}
    void CombinePagingButtons(CStripContext* c, uint32_t& flags) override;
    void AfterSwitch() override {}
    void Spare32() override {}
    virtual void Spare33() {}

    // The paging-button state the global managers share: clears it.
    static void ResetPagingButtons();
};
