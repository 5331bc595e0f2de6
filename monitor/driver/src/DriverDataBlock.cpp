#include "DriverDataBlock.h"

#include <atomic>
#include <cstring>

void DriverPublishSwitch(DriverDataBlock& block, const ASIOTime& time, int32_t index, int32_t directProcess)
{
    static_assert(sizeof(ASIOTime) % sizeof(uint32_t) == 0);
    uint32_t words[sizeof(ASIOTime) / sizeof(uint32_t)];
    std::memcpy(words, &time, sizeof words);
    auto* target = reinterpret_cast<uint32_t*>(&block.time);
    for (std::size_t k = 0; k < sizeof words / sizeof words[0]; ++k)
        std::atomic_ref<uint32_t>(target[k]).store(words[k], std::memory_order_relaxed);
    std::atomic_ref<int32_t>(block.bufferIndex).store(index, std::memory_order_relaxed);
    std::atomic_ref<int32_t>(block.directProcess).store(directProcess, std::memory_order_relaxed);
}

void DriverReadSwitch(const DriverDataBlock& block, int32_t& index, int32_t& directProcess)
{
    auto& mutableBlock = const_cast<DriverDataBlock&>(block);
    index = std::atomic_ref<int32_t>(mutableBlock.bufferIndex).load(std::memory_order_relaxed);
    directProcess = std::atomic_ref<int32_t>(mutableBlock.directProcess).load(std::memory_order_relaxed);
}
