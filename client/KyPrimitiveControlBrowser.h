// The browser wrapper of one primitive of a remote control.
#pragma once

#include "client/KyBrowser.h"

class KyPrimitiveControlBrowser : public KyBrowser {
public:
    KyPrimitiveControlBrowser() = default;
    explicit KyPrimitiveControlBrowser(void* object) : KyBrowser(object) {}
};
