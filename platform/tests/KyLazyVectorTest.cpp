// The lazy list: empty, it reads as an empty vector; inserted into at any
// place, it keeps the order a vector would; cleared, it is empty again.
#include "platform/KyLazyVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

std::vector<int> Items(const KyLazyVector<std::unique_ptr<int>>& list)
{
    std::vector<int> items;
    for (const std::unique_ptr<int>& item : list)
        items.push_back(*item);
    return items;
}

}  // namespace

TEST(KyLazyVector, InsertsWhereAVectorWouldAndEmptiesAgain)
{
    KyLazyVector<std::unique_ptr<int>> list;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    EXPECT_EQ(list.EraseIf([](const std::unique_ptr<int>&) { return true; }), 0u);

    EXPECT_EQ(**list.insert(list.end(), std::make_unique<int>(2)), 2);
    list.insert(list.begin(), std::make_unique<int>(0));
    list.insert(list.end(), std::make_unique<int>(3));
    const auto* two =
        std::find_if(list.begin(), list.end(), [](const std::unique_ptr<int>& item) { return *item == 2; });
    list.insert(two, std::make_unique<int>(1));
    EXPECT_EQ(Items(list), (std::vector<int>{0, 1, 2, 3}));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(*list[3], 3);

    EXPECT_EQ(list.EraseIf([](const std::unique_ptr<int>& item) { return *item % 2 == 1; }), 2u);
    EXPECT_EQ(Items(list), (std::vector<int>{0, 2}));
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());
    list.insert(list.begin(), std::make_unique<int>(5));
    EXPECT_EQ(Items(list), (std::vector<int>{5}));
}
