// The browser wrapper of one primitive of a remote control.
#pragma once

#include <cstdint>

#include "client/KyBrowser.h"
#include "client/RazevWrapperMethods.h"

class KyPrimitiveControl;

class KyPrimitiveControlBrowser : public KyBrowser {
public:
    KyPrimitiveControlBrowser() = default;
    explicit KyPrimitiveControlBrowser(void* object) : KyBrowser(object) {}
    ~KyPrimitiveControlBrowser() override = default;

    RAZEV_WRAPPER_METHODS(KyPrimitiveControlBrowser);
    // Not provided by the library (5).
    tERR AssignToPrimitiveControl(KyPrimitiveControl& primitive);
};
