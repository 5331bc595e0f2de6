// The browser wrapper of a remote node: attaching to it, its processors and surfaces, and data blocks.
#pragma once

#include "client/KyBrowser.h"

class KyNodeBrowser : public KyBrowser {
public:
    KyNodeBrowser() = default;
    explicit KyNodeBrowser(void* object) : KyBrowser(object) {}
};
