// The browser wrapper of a control of a remote processor or surface: its type, primitives, members and assignment.
#pragma once

#include "client/KyBrowser.h"

class KyControlBrowser : public KyBrowser {
public:
    KyControlBrowser() = default;
    explicit KyControlBrowser(void* object) : KyBrowser(object) {}
};
