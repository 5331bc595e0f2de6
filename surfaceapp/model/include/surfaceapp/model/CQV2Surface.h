// CQV2Surface ("/QV"): the root of the process's control tree, the control
// model of every connected unit together. It owns the fader section and the
// two wheel sections, and keeps a registry of every section of the tree by
// registration index and by section type.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "surfaceapp/model/CKeySections.h"
#include "surfaceapp/model/CQV2SurfaceSection.h"
#include "surfaceapp/model/CQV2SurfaceSectionControlWheel.h"
#include "surfaceapp/model/CQV2SurfaceSectionFader.h"

class CQV2Surface : public CQVSurfaceControl {
public:
    static constexpr int32_t kTypeListCount = 18;
    // Sections of one type a registration may place (index in type below it).
    static constexpr int32_t kMaxIndexInType = 256;

    // Builds the three sections, then Reset.
    CQV2Surface();
    ~CQV2Surface() override;

    int GetType() const override { return kTypeRoot; }

    // Under the global application lock: empties the registry, removes the
    // fader strips and registers the fader, transport wheel and control-unit
    // wheel sections as 0, 1 and 2.
    void Reset();
    // Registers section, at indexInType in its type's list when its type is
    // 0 to 17: its registration index, or -1 (nothing registered) for an
    // empty section or an index in type outside 0 to kMaxIndexInType - 1.
    int32_t AddSection(const std::shared_ptr<CQV2SurfaceSection>& section, int32_t indexInType);
    int32_t GetSectionCount() const;
    // Each empty when out of range or not registered.
    std::shared_ptr<CQV2SurfaceSection> GetSection(int32_t registrationIndex) const;
    std::shared_ptr<CQV2SurfaceSection> GetFirstSectionOfType(int32_t type) const;
    std::shared_ptr<CQV2SurfaceSection> GetSectionOfType(int32_t type, int32_t indexInType) const;
    // Every registered section with the soft-key flag, in registration order.
    std::vector<std::shared_ptr<CQV2SurfaceSection>> GetSoftKeySections() const;

    std::shared_ptr<CQV2SurfaceSectionFader> GetFaderSection() const { return fader_; }
    std::shared_ptr<CQV2SurfaceSectionTransportUnitWheel> GetTransportWheelSection() const { return transportWheel_; }
    std::shared_ptr<CQV2SurfaceSectionControlWheel> GetControlWheelSection() const { return controlWheel_; }

    // The process's root, kept by the application from start-up to
    // shut-down; null while there is none.
    static CQV2Surface* Current();
    static void SetCurrent(CQV2Surface* root);

private:
    int32_t sectionCount_ = 0;
    std::array<std::vector<std::shared_ptr<CQV2SurfaceSection>>, kTypeListCount> byType_;
    std::vector<std::shared_ptr<CQV2SurfaceSection>> byIndex_;
    // Children of the root, which never deletes them.
    std::shared_ptr<CQV2SurfaceSectionFader> fader_;
    std::shared_ptr<CQV2SurfaceSectionTransportUnitWheel> transportWheel_;
    std::shared_ptr<CQV2SurfaceSectionControlWheel> controlWheel_;
};
