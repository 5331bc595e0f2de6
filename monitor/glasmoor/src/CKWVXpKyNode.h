// CKWVXpKyNode: the monitor controller's protocol node "KWX-MonitorNode",
// which holds the monitor processor; its node events do nothing.
#pragma once

#include "client/KyNode.h"

class CKWVXpKyNode final : public KyNode {
public:
    void OnCallback(tEVT, void*, void*, void*, int32_t&) override {}
};
