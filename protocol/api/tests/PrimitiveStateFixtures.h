// Test pieces for the state transfer of primitives: a kind that keeps its
// extra state as given, and the shared tables of the process's registry.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "protocol/api/KyPrimitiveTableLegacy.h"
#include "protocol/api/KyTableManagerLegacy.h"
#include "protocol/model/ImplKyPrimitiveControl.h"

namespace primitive_state_test {

// A slider-like kind whose extra state is whatever was last set.
class StatePrimitive : public ImplKyPrimitiveControl {
public:
    StatePrimitive() : ImplKyPrimitiveControl(nullptr)
    {
        SetKind(kPRM_Slider);
        Attributes().SetAttribute2(kAttrSpecificType, kPRM_Slider, false);
    }
    int32_t GetType(tPRM& type) override
    {
        type = kPRM_Slider;
        return 0;
    }
    int32_t GetExtraState(KyPrimitiveExtraState& state) override
    {
        state = extra;
        return 0;
    }
    int32_t SetExtraState(const KyPrimitiveExtraState& state) override
    {
        extra = state;
        ++extraStateSets;
        return 0;
    }
    int32_t OnSurfaceIndexSet(int32_t index, uint32_t) override
    {
        surfaceIndexSets.push_back(index);
        return 0;
    }

    KyPrimitiveExtraState extra;
    int32_t extraStateSets = 0;
    std::vector<int32_t> surfaceIndexSets;
};

inline std::vector<uint8_t> Marshalled(ImplKyPrimitiveControl& primitive)
{
    std::vector<uint8_t> bytes;
    EXPECT_EQ(primitive.MarshalState(bytes), 0);
    return bytes;
}

// A shared table as the node's transfer registers it in the process's
// registry: an integer table 0, 10, ... of the given size (or of the given
// type, unloaded). It lives until the registry is dropped.
inline KyPrimitiveTableLegacy* Register(const tString& tuid, uint16_t size, int32_t type = kTYP_Integer)
{
    std::unique_ptr<KyPrimitiveTableLegacy> table = std::make_unique<KyPrimitiveTableLegacy>();
    table->Record().SetTableTUID(tuid);
    EXPECT_EQ(table->Initialize(type, size), 0);
    if (type == kTYP_Integer) {
        EXPECT_EQ(table->LoadValueTableInterpolated(0, 10 * (size - 1)), 0);
    }
    table->Record().SetFlag(KyPrimitiveTableRecord::kShared, true);
    KyPrimitiveTableLegacy* raw = table.release();
    EXPECT_EQ(KyTableManagerLegacy::GetInstance().Registry().AddReceivedTable(tuid, raw, u"peer"), 0);
    return raw;
}

// Sharing is active; the registry is dropped at the end of a test.
class SharedTableTest : public ::testing::Test {
protected:
    void SetUp() override { KyPrimitiveTableRecord::SetSharingActive(); }
    void TearDown() override { KyTableManagerLegacy::DestroyInstance(); }
};

}  // namespace primitive_state_test
