// CTestNode: the bridge's protocol node; it learns the surface family.
#pragma once

#include "client/KyNode.h"

class CalderHuiTop;

class CTestNode : public KyNode {
public:
    explicit CTestNode(CalderHuiTop& top) : m_top(top) {}
    // Event 48 sets the top's surface flags from the attaching surface's family.
    void OnCallback(tEVT event, void* first, void* second, void* third, int32_t& result) override;

private:
    CalderHuiTop& m_top;
};
