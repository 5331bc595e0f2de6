// KyPrimitiveControlBrowserLegacy: a snapshot of one primitive of a control
// of another node, taken when the control's browser listed its primitives.
// It has no handle and no connection: every question is answered from the
// attributes it was given, and it never asks the network.
#pragma once

#include <cstdint>

#include "protocol/api/KyBrowserLegacy.h"

class KyPrimitiveControlBrowserLegacy : public KyBrowserLegacy {
public:
    // An empty local store, filled by the lister through Store().
    KyPrimitiveControlBrowserLegacy() : KyBrowserLegacy(nullptr, tRemoteHandleSpec{}, true) { MakeLocalStore(); }

    int32_t GetBrowserKind() const override { return kPrimitiveControlKind; }
    // The store the snapshot's attributes live in.
    KyAttributes& Store() { return MakeLocalStore(); }
};
