// CNodeUnitList: "My Surfaces" as the protocol nodes see it: the channel
// count, the units' types, the banking mode and the two signals a node
// follows. The application publishes one while the list exists; without one
// a node sees no units.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CNodeUnitList {
public:
    // Held by the listener; the listener is not called once it is dropped.
    using Connection = std::shared_ptr<void>;

    virtual ~CNodeUnitList();
    // The channels of every unit of the list.
    virtual int32_t TotalChannelCount() = 0;
    // The type of every unit of the list, in list order.
    virtual std::vector<uint32_t> UnitTypes() = 0;
    // Whether every unit type banks with the others.
    virtual bool IsUnifiedBanking() = 0;
    // The unit type that banks on its own while banking is not unified; -1
    // when none does.
    virtual int32_t SeparateBankingType() = 0;
    // The first channel of the type and the number of its channels; -1 and
    // 0 when the list holds no unit of it.
    virtual int32_t FirstChannelOfType(uint32_t type) = 0;
    virtual int32_t ChannelCountOfType(uint32_t type) = 0;
    // Raised on the thread that changes the list, which may hold the list's
    // lock: a listener only posts.
    virtual Connection ConnectListChanged(std::function<void()> listener) = 0;
    virtual Connection ConnectBankingModeChanged(std::function<void(bool unified)> listener) = 0;
};

// The published list; null while there is none.
std::shared_ptr<CNodeUnitList> NodeUnitList();
void PublishNodeUnitList(std::shared_ptr<CNodeUnitList> list);
