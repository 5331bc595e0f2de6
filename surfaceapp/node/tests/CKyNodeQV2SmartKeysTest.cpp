// The node's smart-key areas without the protocol library: one area per
// soft-key section of the surface model at the section's index, the item
// look-up by section name, and the statuses of the smart-switch adapter.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/src/CKySmartSwitchCommandAdapter.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"
#include "surfaceapp/sections/CKySurfaceQV2SmartKeyArea.h"

namespace {

using namespace NodeTest;

const CAppInfo kApp = App("ws1", u"Alpha", 10);
constexpr int32_t kKeySectionType = 3;
constexpr int32_t kKeyCount = 12;

class NodeSmartKeysTest : public ::testing::Test {
protected:
    NodeSmartKeysTest() : fixture_(CNodeManagerSettings{FakeMakers(journal_, {}), "", nullptr}) {}
    ~NodeSmartKeysTest() override
    {
        fixture_.DestroyManager();
        CQV2Surface::SetCurrent(nullptr);
    }

    // Soft-key sections named "Keys <n>", registered in order; their indexes.
    std::vector<int32_t> AddKeySections(int count)
    {
        std::vector<int32_t> indexes;
        for (int i = 0; i < count; ++i) {
            names_.push_back(std::string("Keys ") + std::to_string(names_.size()));
            auto section =
                std::make_shared<CQV2SurfaceSectionSoftKey>(names_.back().c_str(), &model_, kKeySectionType, kKeyCount);
            indexes.push_back(model_.AddSection(section, i));
            sections_.push_back(std::move(section));
        }
        return indexes;
    }

    // Sections without smart keys, to move the next index on.
    void AddPlainSections(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto section = std::make_shared<CQV2SurfaceSection>("Plain", &model_, 5, 0, 0, 0);
            ASSERT_GE(model_.AddSection(section, i), 0);
            sections_.push_back(std::move(section));
        }
    }

    CKyNodeQV2* AssignApp()
    {
        CQV2Surface::SetCurrent(&model_);
        fixture_.Assign(kApp, std::make_shared<AppNodeState>());
        return fixture_.NodeOf(0);
    }

    Journal journal_;
    ManagerFixture fixture_;
    CQV2Surface model_;
    std::vector<std::string> names_;
    std::vector<std::shared_ptr<CQV2SurfaceSection>> sections_;
};

TEST_F(NodeSmartKeysTest, EverySoftKeySectionGetsAnAreaAtItsIndex)
{
    std::vector<int32_t> indexes = AddKeySections(1);
    AddPlainSections(5);
    indexes.push_back(AddKeySections(1).front());
    ASSERT_EQ(indexes, (std::vector<int32_t>{3, 9}));
    CKyNodeQV2* node = AssignApp();
    ASSERT_NE(node, nullptr);
    fixture_.OnWorker([&] {
        // The vector reaches 8 slots beyond the highest index.
        EXPECT_EQ(node->SmartKeyAreaSlots(), 17u);
        for (size_t i = 0; i < indexes.size(); ++i) {
            CKySurfaceQV2SmartKeyArea* area = node->GetSmartKeyArea(indexes[i]);
            ASSERT_NE(area, nullptr);
            EXPECT_EQ(area->GetName(), names_[i]) << i;
            EXPECT_EQ(area->SectionIndex(), indexes[i]);
        }
        // The fader and plain sections hold no smart keys; no index beyond the vector.
        EXPECT_EQ(node->GetSmartKeyArea(0), nullptr);
        EXPECT_EQ(node->GetSmartKeyArea(5), nullptr);
        EXPECT_EQ(node->GetSmartKeyArea(17), nullptr);
        EXPECT_EQ(node->GetSmartKeyArea(-1), nullptr);

        // A rebuild makes new areas, without the old ones' switches.
        KyControl* item = nullptr;
        ASSERT_EQ(node->GetSmartKeyArea(indexes[0])->FindControlByPath(u"SoftKey3_1_0", item), 0);
        ASSERT_EQ(node->GetSmartKeyArea(indexes[0])->EntryCount(), 3);
        node->RebuildSmartKeyAreas();
        ASSERT_NE(node->GetSmartKeyArea(indexes[0]), nullptr);
        EXPECT_EQ(node->GetSmartKeyArea(indexes[0])->EntryCount(), 0);
    });
}

TEST_F(NodeSmartKeysTest, AnItemIsFoundThroughItsSectionsName)
{
    AddKeySections(2);
    CKyNodeQV2* node = AssignApp();
    ASSERT_NE(node, nullptr);
    fixture_.OnWorker([&] {
        KyControl* item = nullptr;
        EXPECT_EQ(node->FindSectionItem(u"Keys 1/SoftKey3_1_0", item), 0);
        EXPECT_NE(item, nullptr);
        EXPECT_EQ(node->FindSectionItem(u"Keys 1/SoftKey_1_0", item), 0x40003);
        EXPECT_EQ(item, nullptr);
        EXPECT_EQ(node->FindSectionItem(u"Keys 7/SoftKey3_1_0", item), 0x40000);
        EXPECT_EQ(node->FindSectionItem(u"Keys 1", item), 0x40003);
    });
}

TEST_F(NodeSmartKeysTest, TheAdapterAnswersByWhatItFinds)
{
    AddKeySections(1);
    CKyNodeQV2* node = AssignApp();
    ASSERT_NE(node, nullptr);
    CKySmartSwitchCommandAdapter adapter(kKeySectionType);
    ASSERT_NE(adapter.GetArea(), nullptr);
    const uint16_t pressed = 1;
    // Before any bind: nothing to press, and no error.
    EXPECT_EQ(adapter.Execute(&pressed), 0u);
    EXPECT_EQ(adapter.SwitchIndex(), -1);
    EXPECT_FALSE(adapter.GetLedState());
    // A key that was never bound.
    CQVSurfaceControl* key = sections_[0]->GetKey(2);
    EXPECT_EQ(adapter.Unbind(key, u"*/Mix/Solo", 0), CKySmartSwitchCommandAdapter::kUnbound);
    EXPECT_EQ(adapter.Forward(), 0u);
    EXPECT_TRUE(adapter.Rebind());

    // No section of its kind: nothing found, whatever it is asked.
    CKySmartSwitchCommandAdapter nowhere(kKeySectionType + 40);
    EXPECT_EQ(nowhere.GetArea(), nullptr);
    EXPECT_EQ(nowhere.Bind(key, u"*/Mix/Solo", 0), CKySmartSwitchCommandAdapter::kNothingFound);
    EXPECT_EQ(nowhere.Unbind(key, u"*/Mix/Solo", 0), CKySmartSwitchCommandAdapter::kNothingFound);
    EXPECT_EQ(nowhere.Execute(&pressed), CKySmartSwitchCommandAdapter::kNothingFound);

    // Without a node manager there is no area either.
    fixture_.DestroyManager();
    EXPECT_EQ(adapter.GetArea(), nullptr);
    EXPECT_EQ(adapter.Execute(&pressed), CKySmartSwitchCommandAdapter::kNothingFound);
}

}  // namespace
