// The node learns the attaching surface's family from event 48.
#include <gtest/gtest.h>

#include <cstring>

#include "CTestNode.h"
#include "CalderHuiTop.h"
#include "client/KyCallbackArgForms.h"

namespace {

void Attach(CTestNode& node, const char* family, tEVT event = kEVT_NODE_SurfaceID)
{
    KyTwoTextsForm form;
    std::memcpy(form.bytes.data(), &family, sizeof family);
    int32_t result = 0;
    node.OnCallback(event, &form, nullptr, nullptr, result);
}

TEST(CTestNode, SurfaceFamilySetsOneFlag)
{
    CalderHuiTop* top = CalderHuiTop::GetInstance();
    {
        CTestNode node(*top);
        Attach(node, "Zozivi");
        EXPECT_TRUE(top->isZoziviSurface);
        EXPECT_FALSE(top->isR7QVSurface || top->isMosaicSurface);
        Attach(node, "Mosaic");
        EXPECT_FALSE(top->isZoziviSurface || top->isR7QVSurface);
        EXPECT_TRUE(top->isMosaicSurface);
        Attach(node, "R7QV", kEVT_PRIM_StateChange);  // another event: nothing
        EXPECT_TRUE(top->isMosaicSurface);
        Attach(node, "R7QVx");  // the whole text is compared
        EXPECT_FALSE(top->isZoziviSurface || top->isR7QVSurface || top->isMosaicSurface);
        Attach(node, nullptr);
        int32_t result = 0;
        node.OnCallback(kEVT_NODE_SurfaceID, nullptr, nullptr, nullptr, result);
    }
    testing::internal::CaptureStdout();
    CalderHuiTop::DeleteInstance();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CalderHui Controller closed\n");
}

}  // namespace
