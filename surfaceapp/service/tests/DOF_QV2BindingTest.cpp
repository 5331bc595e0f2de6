// Binding to one workstation at a time, visiting another, and adding and
// removing workstations, against workstations that answer as told. Each
// workstation call notes the short-receive time-out it ran with.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "surfaceapp/service/tests/QVServiceFixture.h"

namespace {

using Steps = std::vector<std::string>;

class QVBindingTest : public QVServiceTest {
protected:
    void SetUp() override
    {
        QVServiceTest::SetUp();
        std::string error;
        ASSERT_TRUE(Start(error)) << error;
        for (const char* key : {"A", "B", "C"})
            app.workstations.Add(key);
        app.binding.Take();
    }
    FakeWorkstation& W(const char* key) { return *app.workstations.Get(key); }
    // Binds A and forgets the steps.
    void BindA()
    {
        ASSERT_EQ(service->Bind("A"), 0);
        app.binding.Take();
    }
};

TEST_F(QVBindingTest, BindsAFreeWorkstationWithTheServicesName)
{
    EXPECT_EQ(service->Bind("A"), 0);
    EXPECT_EQ(app.binding.Take(),
              (Steps{"A.IsConnectedAndBound 1500", "A.Bind 333", "Current A", "RouteInput A remote"}));
    EXPECT_EQ(W("A").boundTo, service->GetInstanceName());
    EXPECT_EQ(service->BoundKey(), "A");
}

TEST_F(QVBindingTest, RefusedBindsKeepTheCurrentBinding)
{
    BindA();
    struct Case {
        const char* what;
        const char* key;
        bool boundElsewhere;
        bool bindAnswer;
        int32_t status;
        Steps steps;
    } const cases[] = {
        {"unknown key", "X", false, true, DOF_QV2::kNoSuchWorkstation, {}},
        {"bound to another surface application",
         "B",
         true,
         true,
         DOF_QV2::kBindRefused,
         {"B.IsConnectedAndBound 1500"}},
        {"refuses the bind", "B", false, false, DOF_QV2::kBindRefused, {"B.IsConnectedAndBound 1500", "B.Bind 333"}},
        {"the bound one, answering", "A", true, true, DOF_QV2::kBindRefused, {"A.IsConnectedAndBound 1500"}},
    };
    for (const Case& c : cases) {
        if (FakeWorkstation* w = app.workstations.Get(c.key)) {
            w->boundElsewhere = c.boundElsewhere;
            w->bindAnswer = c.bindAnswer;
        }
        EXPECT_EQ(service->Bind(c.key), c.status) << c.what;
        EXPECT_EQ(app.binding.Take(), c.steps) << c.what;
        EXPECT_EQ(service->BoundKey(), "A") << c.what;
    }
    EXPECT_TRUE(QLSCapture::Logged("DOF_QV2: bind to remote ws FAILED!"));
}

TEST_F(QVBindingTest, BindingAnotherUnbindsTheBoundOneAndClearsTheFocus)
{
    BindA();
    proxy.Unbind();
    ASSERT_TRUE(Connect());
    proxy.AppFocusChange(u"host-A", u"Editor", 3, "", 0, u"");
    bool alive = false;
    proxy.Ping(alive);
    app.worker->Drain();
    CAppInfo focused;
    service->GetFocusedAppInfo(focused);
    ASSERT_EQ(focused.application, u"Editor");

    EXPECT_EQ(service->Bind("B"), 0);
    EXPECT_EQ(app.binding.Take(),
              (Steps{"B.IsConnectedAndBound 1500", "B.Bind 333", "A.Unbind 333", "Current none",
                     "DeactivateFocusedNode", "RouteInput none local", "Current B", "RouteInput B remote"}));
    EXPECT_EQ(service->BoundKey(), "B");
    service->GetFocusedAppInfo(focused);
    EXPECT_EQ(focused.application, u"");
}

TEST_F(QVBindingTest, VisitingSendsInputElsewhereUntilTheVisitEnds)
{
    BindA();
    // Visiting the bound workstation while nothing is visited hands input
    // back to this computer.
    service->Visit("A");
    EXPECT_EQ(app.binding.Take(), (Steps{"RouteInput A local"}));
    service->Visit("B");
    EXPECT_EQ(app.binding.Take(), (Steps{"RouteInput B remote"}));
    EXPECT_EQ(service->VisitedKey(), "B");
    // The bound one again: back to it.
    service->Visit("A");
    EXPECT_EQ(app.binding.Take(), (Steps{"RouteInput A remote"}));
    EXPECT_EQ(service->VisitedKey(), "");
    EXPECT_EQ(service->BoundKey(), "A");
}

TEST_F(QVBindingTest, BindNextTriesTheWorkstationAfterOneThatRefuses)
{
    BindA();
    W("B").bindAnswer = false;
    EXPECT_EQ(service->BindNext(), 0);
    EXPECT_EQ(service->BoundKey(), "C");
    const Steps steps = app.binding.Take();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "B.Bind 333"), 1);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "C.Bind 333"), 1);
}

TEST_F(QVBindingTest, RemovingAndAddingWorkstations)
{
    BindA();
    EXPECT_EQ(service->RemoveWorkstation("X"), DOF_QV2::kNoContext);
    app.worker->Drain();
    EXPECT_TRUE(app.binding.Take().empty()) << "nothing posted for a key without a context";

    EXPECT_EQ(service->RemoveWorkstation("A"), DOF_QV2::kWorkstationRemoved);
    app.worker->Drain();
    EXPECT_EQ(app.binding.Take(), (Steps{"A.Unbind 333", "Current none", "DeactivateFocusedNode",
                                         "RouteInput none local", "list.Remove A", "RemoveNodesOfHost host-A"}));
    EXPECT_EQ(service->BoundKey(), "");

    EXPECT_EQ(service->AddWorkstation("D"), 0);
    app.workstations.refuseAdd = true;
    EXPECT_EQ(service->AddWorkstation("E"), DOF_QV2::kListRefused);
}

TEST_F(QVBindingTest, ReleaseAllUnbindsReloadsAndClearsTheNodes)
{
    BindA();
    service->ReleaseAll();
    EXPECT_EQ(app.binding.Take(), (Steps{"A.Unbind 333", "Current none", "DeactivateFocusedNode",
                                         "RouteInput none local", "ReloadCommandSet 0", "ClearAllNodes"}));
}

TEST_F(QVBindingTest, NothingBindsWithoutANodeManager)
{
    app.nodeManager = false;
    EXPECT_EQ(service->Bind("A"), 0);
    EXPECT_TRUE(app.binding.Take().empty());
    EXPECT_EQ(service->BoundKey(), "");
}

}  // namespace
