// The liveness rule of client objects: 41 without an implementation, 25 once
// it has gone or the client object was detached, 0 with a lease while it
// lives. The check asks the handle table only, so under ASan a check after
// the implementation's destruction shows that nothing freed is read.
#include <gtest/gtest.h>

#include <memory>

#include "KyImplementationCheck.h"
#include "protocol/core/ImplKyObject.h"

namespace {

class Implementation : public ImplKyObject {
public:
    Implementation() : ImplKyObject(kObjectAttributeFlags) { OwnAttributeStore(); }
    ~Implementation() override { CloseToCalls(); }
    int Answer() const { return 7; }
};

TEST(KyImplementationCheck, NoImplementationGives41)
{
    KyObjectCallLease lease;
    EXPECT_EQ(KyCheckImplementation(KyImplementationLink(), lease), 41);
    EXPECT_EQ(KyCheckImplementation(KyImplementationLink(nullptr), lease), 41);
    EXPECT_FALSE(lease);
}

TEST(KyImplementationCheck, ALiveImplementationIsLeasedForTheCall)
{
    auto implementation = std::make_unique<Implementation>();
    const KyImplementationLink link(implementation.get());
    KyObjectCallLease lease;
    int32_t status = -1;
    Implementation* leased = KyLeaseImplementation<Implementation>(link, lease, status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(leased, implementation.get());
    EXPECT_EQ(leased->Answer(), 7);
    EXPECT_EQ(KyObjectCallLease::HeldByThisThread(implementation.get()), 1);
    lease.Release();
    EXPECT_EQ(KyObjectCallLease::HeldByThisThread(implementation.get()), 0);
}

TEST(KyImplementationCheck, AGoneImplementationGives25WithoutBeingRead)
{
    auto implementation = std::make_unique<Implementation>();
    const KyImplementationLink link(implementation.get());
    implementation.reset();
    KyObjectCallLease lease;
    int32_t status = -1;
    EXPECT_EQ(KyLeaseImplementation<Implementation>(link, lease, status), nullptr);
    EXPECT_EQ(status, 25);
    EXPECT_FALSE(lease);

    // A new object in the freed entry is not taken for the old one.
    auto successor = std::make_unique<Implementation>();
    EXPECT_EQ(KyCheckImplementation(link, lease), 25);
    EXPECT_EQ(KyCheckImplementation(KyImplementationLink(successor.get()), lease), 0);
    lease.Release();
}

TEST(KyImplementationCheck, ADetachedClientObjectGives25)
{
    auto implementation = std::make_unique<Implementation>();
    KyImplementationLink link(implementation.get());
    link.Detach();
    KyObjectCallLease lease;
    EXPECT_EQ(KyCheckImplementation(link, lease), 25);
    EXPECT_FALSE(lease);
}

}  // namespace
