// The members every primitive kind class declares alike: a constructor that
// creates the library primitive of the kind (owned), one that adopts a
// primitive the library reported (not owned), a destructor that destroys an
// owned primitive through the kind's destructor export, and the kind's type
// code. Their bodies are written once, per kind, in KyPrimitiveKinds.cpp.
#pragma once

#include "client/KyPrimitiveControl.h"

#define KY_PRIMITIVE_KIND_MEMBERS(Kind) \
public:                                 \
    Kind();                             \
    explicit Kind(void* object);        \
    ~Kind() override;                   \
    tERR GetType(int32_t& type) override;
