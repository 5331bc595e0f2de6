// The workstation lists' operations the settings window uses: a copy in
// list order, a look-up and a removal by instance id (every record of it,
// the others keeping their order), and an add that refuses only the very
// record object already listed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "surfaceapp/app/CWorkstationList.h"

namespace {

std::shared_ptr<RazevWSInfo> Record(const std::string& instanceId, const std::string& hostId)
{
    auto record = std::make_shared<RazevWSInfo>();
    record->instanceId = instanceId;
    record->hostId = hostId;
    return record;
}

std::vector<std::string> Instances(const WSList& list)
{
    std::vector<std::string> instances;
    for (const auto& record : list.CopyRecords())
        instances.push_back(record->instanceId + "/" + record->hostId);
    return instances;
}

TEST(WSListOperationsTest, AddIfAbsentRefusesOnlyTheSameObjectAndRemoveInstanceTakesEveryRecordOfIt)
{
    WSList list;
    const auto a = Record("RAZEV_Workstation a", "06-00-00-00-00-0A");
    const auto b = Record("RAZEV_Workstation b", "06-00-00-00-00-0B");
    // The same instance under another host id: another record.
    const auto aAgain = Record("RAZEV_Workstation a", "06-00-00-00-00-AA");
    const auto c = Record("RAZEV_Workstation c", "06-00-00-00-00-0C");
    list.AddIfAbsent(a);
    list.AddIfAbsent(b);
    list.AddIfAbsent(a);
    list.AddIfAbsent(aAgain);
    list.AddIfAbsent(c);
    list.AddIfAbsent(nullptr);
    EXPECT_EQ(Instances(list), (std::vector<std::string>{
                                   "RAZEV_Workstation a/06-00-00-00-00-0A", "RAZEV_Workstation b/06-00-00-00-00-0B",
                                   "RAZEV_Workstation a/06-00-00-00-00-AA", "RAZEV_Workstation c/06-00-00-00-00-0C"}));
    RazevWSInfo probe;
    probe.instanceId = "RAZEV_Workstation a";
    EXPECT_TRUE(list.ContainsInstance(probe));
    probe.instanceId = "RAZEV_Workstation d";
    EXPECT_FALSE(list.ContainsInstance(probe));

    // Given one of the list's own records.
    list.RemoveInstance(*a);
    EXPECT_EQ(Instances(list), (std::vector<std::string>{"RAZEV_Workstation b/06-00-00-00-00-0B",
                                                         "RAZEV_Workstation c/06-00-00-00-00-0C"}));
    EXPECT_FALSE(list.ContainsInstance(*aAgain));
    EXPECT_TRUE(a->SameInstance(*aAgain));
    EXPECT_FALSE(a->SameInstance(*b));
}

}  // namespace
