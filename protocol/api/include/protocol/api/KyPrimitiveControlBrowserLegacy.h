// KyPrimitiveControlBrowserLegacy: a snapshot of one primitive of a control
// of another node, taken when the control's browser listed its primitives.
// It has no handle and no connection: every question is answered from the
// attributes it was given, and it never asks the network.
#pragma once

#include <cstdint>

#include "protocol/api/KyBrowserLegacy.h"
#include "protocol/api/exports/RazevLegacyMethods.h"

class KyPrimitiveControlBrowserLegacy : public KyBrowserLegacy {
public:
    // An empty local store, filled by the lister through Store().
    KyPrimitiveControlBrowserLegacy();
    ~KyPrimitiveControlBrowserLegacy() override;

    int32_t GetBrowserKind() const override { return kPrimitiveControlKind; }
    // The store the snapshot's attributes live in.
    KyAttributes& Store() { return MakeLocalStore(); }

    // GetPrimitiveControlType: A snapshot does not know its primitive's type: 41, type untouched.
    RAZEV_LEGACY_METHODS(KyPrimitiveControlBrowserLegacy);
};
