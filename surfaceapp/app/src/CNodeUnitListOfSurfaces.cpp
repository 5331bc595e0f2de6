#include "surfaceapp/app/CNodeUnitListOfSurfaces.h"

#include <utility>
#include <vector>

namespace {

class UnitListOfSurfaces : public CNodeUnitList {
public:
    explicit UnitListOfSurfaces(QV2SurfaceList& list) : list_(list) {}

    int32_t TotalChannelCount() override { return list_.GetTotalStripCount(); }
    std::vector<uint32_t> UnitTypes() override
    {
        std::vector<std::shared_ptr<SurfaceInfo>> units;
        list_.CopyUnderLock(units);
        std::vector<uint32_t> types;
        types.reserve(units.size());
        for (const auto& unit : units)
            types.push_back(unit->GetType());
        return types;
    }
    bool IsUnifiedBanking() override { return true; }
    int32_t SeparateBankingType() override { return -1; }
    int32_t FirstChannelOfType(uint32_t type) override
    {
        return list_.CountOfType(type) > 0 ? list_.GetFirstIndexOfType(int(type)) : -1;
    }
    int32_t ChannelCountOfType(uint32_t type) override { return list_.GetStripCountOfType(int(type)); }
    Connection ConnectListChanged(std::function<void()> listener) override
    {
        return list_.ConnectListChanged(std::move(listener), 0);
    }
    Connection ConnectBankingModeChanged(std::function<void(bool)>) override { return nullptr; }

private:
    QV2SurfaceList& list_;
};

}  // namespace

std::shared_ptr<CNodeUnitList> MakeNodeUnitList(QV2SurfaceList& mySurfaces)
{
    return std::make_shared<UnitListOfSurfaces>(mySurfaces);
}
