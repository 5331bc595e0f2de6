// The numbers that the protocol's client callbacks and objects share: the
// event codes (tEVT) passed first to every client callback, the control
// types (tCTL) and the primitive types (tPRM), named once in the public
// constants that clients include too.
#pragma once

#include <cstdint>

#include "protocol/api/public/Razev2Types.h"
