// CKySmartSwitchCommandAdapter: the command adapter of a protocol command on
// a smart key. It routes the command's bind, unbind and key presses to the
// smart-key area that the node serving the key's section keeps for it.
// CKyCommandAdapter is the base of the node's command adapters.
#pragma once

#include <cstdint>
#include <memory>

#include "surfaceapp/commandsets/CQVCommandAdapter.h"

class CQV2SurfaceSection;
class CKyNodeQV2;
class CKySurfaceQV2SmartKeyArea;

class CKyCommandAdapter : public CQVCommandAdapter {};

class CKySmartSwitchCommandAdapter : public CKyCommandAdapter {
public:
    // Statuses.
    static constexpr uint32_t kNothingFound = 0x40000;
    static constexpr uint32_t kBindFailed = 0x40005;
    static constexpr uint32_t kUnbound = 0x40006;

    // For the first section of the surface model of that kind (Rebind).
    explicit CKySmartSwitchCommandAdapter(int32_t sectionKind);
    ~CKySmartSwitchCommandAdapter() override;

    // kNothingFound without node manager, section, node or area; else 0 when
    // the area bound the key, kBindFailed when it could not.
    uint32_t Bind(CQVSurfaceControl* control, const std::u16string& path, int32_t layer) override;
    // kNothingFound as Bind; kUnbound whenever an area was found.
    uint32_t Unbind(CQVSurfaceControl* control, const std::u16string& path, int32_t layer) override;
    // kNothingFound without an area; else 0, having pressed or released the
    // bound application switch when there is one.
    uint32_t Execute(const uint16_t* keyState) override;
    uint32_t Forward() override { return 0; }
    // Finds the section again; true.
    bool Rebind() override;

    // The area of the node that serves the section; null when a step fails.
    CKySurfaceQV2SmartKeyArea* GetArea();
    // The LED of the bound application switch; false when it cannot be read.
    bool GetLedState() override;
    // The area's entry the last Bind or Unbind gave, -1 until then.
    int32_t SwitchIndex() const { return switchIndex_; }

private:
    // Under the global application lock.
    CKySurfaceQV2SmartKeyArea* FindArea(CKyNodeQV2*& node);

    std::shared_ptr<CQV2SurfaceSection> section_;
    int32_t switchIndex_ = -1;
    const int32_t sectionKind_;
};
