// The sections whose controls are keys (smart switches bound by banks): the
// soft-key sections, the colour grader's, and the transport unit's with its
// wheel section ("TU Wheel"), soft-key and numeric-pad sections; and the
// knob-cell section a unit model fills.
#pragma once

#include <cstdint>
#include <vector>

#include "surfaceapp/model/CQV2SurfaceSection.h"

// A key of a table: its number, name and options (bit 1: plain, and bound
// through layer 0 only).
struct tSectionKey {
    int32_t number;
    const char* name;
    uint32_t options;
};

class CKeySection : public CQV2SurfaceSection {
public:
    using CQV2SurfaceSection::CQV2SurfaceSection;
    int GetKeyCount() const override { return static_cast<int>(keys_.size()); }
    // Null out of range.
    CQVSurfaceControlSmartSwitch* GetKey(int i) const override;

protected:
    // Builds the keys of the table, bindable, numbered as the table says and
    // indexed from its first number.
    void AddKeys(const std::vector<tSectionKey>& table);
    // Each key's LED from its commands, for keys first to last (clamped).
    void UpdateKeyLedsOf(int first, int last);

private:
    std::vector<CQVSurfaceControlSmartSwitch*> keys_;  // children
};

class CQV2SurfaceSectionSoftKey : public CKeySection {
public:
    // count keys (clamped to 0..256) named as the type names them
    // (FormatSoftKeyName).
    CQV2SurfaceSectionSoftKey(const char* name, CQVSurfaceControl* parent, int32_t sectionType, int count);
};

class CQV2SurfaceSectionColorGrader : public CKeySection {
public:
    static constexpr int32_t kSectionType = 14;
    explicit CQV2SurfaceSectionColorGrader(CQVSurfaceControl* parent);
    void UpdateKeyLeds() override;
};

class CQV2SurfaceSectionTransportUnitBase : public CKeySection {
public:
    // Keys with a shift layer for the types that have one
    // (SectionTypeHasShiftLayer).
    CQV2SurfaceSectionTransportUnitBase(const char* name, CQVSurfaceControl* parent, int32_t sectionType,
                                        const std::vector<tSectionKey>& keys);
};

class CQV2SurfaceSectionTransportUnitWheel : public CQV2SurfaceSectionTransportUnitBase {
public:
    static constexpr int32_t kSectionType = 12;
    // "WheelSoftKey1" to "WheelSoftKey52", then "Transport Jog Wheel" and
    // "Transport Shuttle Wheel".
    explicit CQV2SurfaceSectionTransportUnitWheel(CQVSurfaceControl* parent);
    // Keys 0 to 6.
    void UpdateKeyLeds() override;
};

class CQV2SurfaceSectionTransportUnitSoftKey : public CQV2SurfaceSectionTransportUnitBase {
public:
    using CQV2SurfaceSectionTransportUnitBase::CQV2SurfaceSectionTransportUnitBase;
    void UpdateKeyLeds() override;
};

class CQV2SurfaceSectionTransportUnitNumpad : public CQV2SurfaceSectionTransportUnitBase {
public:
    using CQV2SurfaceSectionTransportUnitBase::CQV2SurfaceSectionTransportUnitBase;
};

// Filled by its unit model.
class CQV2SurfaceSectionOfKnobCells : public CQV2SurfaceSection {
public:
    CQV2SurfaceSectionOfKnobCells(const char* name, CQVSurfaceControl* parent, int32_t sectionType)
        : CQV2SurfaceSection(name, parent, sectionType, 0, 0, 0)
    {}
};
