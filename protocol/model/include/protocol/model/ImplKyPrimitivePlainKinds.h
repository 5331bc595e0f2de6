// The primitive kinds that add little to the primitive control: the
// automation status (its mode is the current index), the slider and the
// text display.
#pragma once

#include <cstdint>

#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyPrimitiveKind.h"

class ImplKyPrimitiveAutomationStatus : public ImplKyPrimitiveKind {
public:
    // Integer attributes 26 ("Automation Write") and 65, 0 at construction.
    static constexpr int32_t kAttrAutomationWrite = 26;
    static constexpr int32_t kAttrAutomation65 = 65;

    explicit ImplKyPrimitiveAutomationStatus(KyPrimitiveControlLegacy* interfaceObject);

    // The table the library gives the kind: five integer entries, 0, 1, 2,
    // 2 and 3, one table for every primitive of the kind until it changes.
    void UseLibraryTable() { UseKindTable(); }

    // The mode is the current index.
    int32_t SetAutomationMode(uint16_t mode) { return SetCurrentIndex(mode, 0); }
    int32_t GetAutomationMode(uint16_t& mode) { return GetCurrentIndex(mode); }

    // Keeps table and index.
    int32_t Reset() override { return KyStatus::kOK; }

protected:
    KyPrimitiveTableRecord* KindTable() override;
    void SetUpKindTable(KyPrimitiveTableRecord& table) override;
};

class ImplKyPrimitiveSlider : public ImplKyPrimitiveKind {
public:
    explicit ImplKyPrimitiveSlider(KyPrimitiveControlLegacy* interfaceObject)
        : ImplKyPrimitiveKind(interfaceObject, kPRM_Slider)
    {}
};

class ImplKyPrimitiveTextDisplay : public ImplKyPrimitiveKind {
public:
    explicit ImplKyPrimitiveTextDisplay(KyPrimitiveControlLegacy* interfaceObject)
        : ImplKyPrimitiveKind(interfaceObject, kPRM_TextDisplay)
    {}
};
