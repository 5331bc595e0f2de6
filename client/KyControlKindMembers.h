// The members every control kind class declares alike, single controls and
// arrays: its life and type, its primitives by index (and by member and
// index), and its contained controls. Each kind writes the bodies: the single
// kinds from one table in KyControlKinds.cpp, the arrays in
// KyControlArrays.cpp; the operations a kind does not support answer 5.
#pragma once

#include <cstdint>
#include <vector>

#include "client/KyControl.h"

#define KY_CONTROL_KIND_MEMBERS(Kind)                                                            \
public:                                                                                          \
    Kind();                                                                                      \
    ~Kind() override;                                                                            \
    Kind(const Kind&) = delete;                                                                  \
    Kind& operator=(const Kind&) = delete;                                                       \
    int GetPrimitiveCount() override;                                                            \
    tERR GetType(int32_t& type) override;                                                        \
    tERR GetPrimitive(uint32_t member, uint32_t index, KyPrimitiveControl*& primitive) override; \
    tERR GetPrimitive(uint32_t index, KyPrimitiveControl*& primitive) override;                  \
    tERR GetContainedPrimitives(std::vector<KyPrimitiveControl*>& primitives) override;          \
    tERR GetControl(uint32_t index, KyControl*& control) override;                               \
    tERR GetContainedControls(std::vector<KyControl*>& controls) override;
