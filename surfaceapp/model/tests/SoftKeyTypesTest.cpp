// The soft-key section types: key counts, shifted layers and key names, and
// the sections built from them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "surfaceapp/model/CKeySections.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/model/SoftKeyTypes.h"

namespace {

struct tTypeCase {
    int32_t type;
    int keys;
    bool shifted;
};

// Every type from below the first to above the last, so that a shifted
// boundary or a count that runs over into the neighbouring type shows.
constexpr tTypeCase kTypes[] = {
    {-1, 0, false}, {0, 16, false}, {1, 12, false},  {2, 0, false},    {3, 24, false}, {4, 0, false},
    {5, 0, false},  {6, 0, false},  {7, 0, false},   {8, 0, false},    {9, 0, false},  {10, 6, true},
    {11, 16, true}, {12, 52, true}, {13, 0, false},  {14, 9, true},    {15, 10, true}, {16, 18, true},
    {17, 4, true},  {18, 0, false}, {255, 0, false}, {-100, 0, false},
};

TEST(SoftKeyTypesTest, EachTypeHasItsKeyCountAndShiftLayer)
{
    for (const tTypeCase& c : kTypes) {
        EXPECT_EQ(SoftKeyCountForType(c.type), c.keys) << "type " << c.type;
        EXPECT_EQ(SectionTypeHasShiftLayer(c.type), c.shifted) << "type " << c.type;
    }
}

TEST(SoftKeyTypesTest, KeyNamesCountFromOneWithTheTypesPrefix)
{
    struct tNameCase {
        int32_t type;
        int index;
        const char* name;
    };
    const tNameCase cases[] = {
        {11, 0, "NumpadSoftKey1"}, {11, 15, "NumpadSoftKey16"}, {12, 0, "WheelSoftKey1"}, {12, 51, "WheelSoftKey52"},
        {1, 0, "SoftKey1"},        {3, 23, "SoftKey24"},        {10, 5, "SoftKey6"},      {14, 8, "SoftKey9"},
        {13, 1, "SoftKey2"},       {-1, 0, "SoftKey1"},
    };
    for (const tNameCase& c : cases)
        EXPECT_EQ(FormatSoftKeyName(c.type, c.index), c.name) << "type " << c.type << " key " << c.index;
}

// The sections name their keys and give them a shifted layer as their type
// says, so a binding stored under a key's name finds the key.
TEST(SoftKeyTypesTest, SectionsNameAndLayerTheirKeysByType)
{
    CQV2Surface root;
    const auto grader = std::make_shared<CQV2SurfaceSectionColorGrader>(&root);
    const auto wheel = std::make_shared<CQV2SurfaceSectionTransportUnitWheel>(&root);
    const auto pad = std::make_shared<CQV2SurfaceSectionTransportUnitNumpad>(
        "Pad", &root, 11, std::vector<tSectionKey>{{0, "NumpadSoftKey1", 0}, {1, "NumpadSoftKey2", 0}});
    const auto lcd = std::make_shared<CQV2SurfaceSectionSoftKey>("LCD", &root, 3, SoftKeyCountForType(3));
    const auto physical = std::make_shared<CQV2SurfaceSectionSoftKey>("Phy", &root, 1, SoftKeyCountForType(1));
    EXPECT_EQ(grader->GetKeyCount(), SoftKeyCountForType(CQV2SurfaceSectionColorGrader::kSectionType));
    EXPECT_EQ(wheel->GetKeyCount(), SoftKeyCountForType(CQV2SurfaceSectionTransportUnitWheel::kSectionType));
    EXPECT_EQ(lcd->GetKeyCount(), 24);
    for (const std::shared_ptr<CKeySection>& section :
         std::vector<std::shared_ptr<CKeySection>>{grader, wheel, pad, lcd, physical}) {
        const int32_t type = section->GetSectionType();
        ASSERT_GT(section->GetKeyCount(), 0) << "type " << type;
        // Key 0 of each takes the section's layers (the wheel's later keys
        // are plain).
        EXPECT_EQ(section->GetKey(0)->GetHighestLayer(), SectionTypeHasShiftLayer(type) ? 1 : 0) << "type " << type;
        for (int i = 0; i < section->GetKeyCount(); ++i)
            EXPECT_EQ(section->GetKey(i)->GetName(), FormatSoftKeyName(type, i)) << "type " << type;
    }
}

}  // namespace
