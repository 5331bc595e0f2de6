// The "Assign" page's texts and its answers without a node: the unit label
// cut to its part in parentheses, the images of the unit types, the texts
// of the assignment codes with and without track numbers, and a page
// without a node or units that assigns nothing.
#include <gtest/gtest.h>

#include "surfaceapp/hardware/QV2SurfaceList.h"
#include "surfaceapp/settings/presenters/CAssignPresenter.h"
#include "surfaceapp/settings/presenters/tests/SettingsTestUnit.h"

namespace {

TEST(CAssignPresenterTest, TheUnitLabelIsThePartInParenthesesWhenThereIsOne)
{
    const struct {
        const char* text;
        const char* label;
    } cases[] = {
        {"Desk (Left)", "Left"},
        {"Desk (", "Desk ("},
        {"Desk ()", "Desk ()"},
        {"Desk", "Desk"},
        {"A (b (c) d)", "b (c) d"},
        {"A )b(", "A )b("},
        {"(x)", "x"},
        {"", ""},
        {"Desk (Left) (Right)", "Left) (Right"},
        {"Desk )(Left)", "Left"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAssignPresenter::UnitLabel(c.text), c.label) << c.text;
}

TEST(CAssignPresenterTest, EachUnitTypeHasItsImage)
{
    const struct {
        uint32_t type;
        int32_t image;
    } cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {0, 3}, {99, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(CAssignPresenter::ImageOfType(c.type), c.image) << c.type;
}

TEST(CAssignPresenterTest, CodesReadAsTheirTextsAndTracksWithTheirNumbersWhenAsked)
{
    const struct {
        int32_t code;
        const char* name;
        bool numbers;
        const char* text;
    } cases[] = {
        {CAssignPresenter::kAuto, "x", true, "<auto assigned>"},
        {CAssignPresenter::kSelected, "", false, "<attentioned/selected track>"},
        {CAssignPresenter::kBlank, "", true, "<blank strip>"},
        {3, "Kick", true, "[1] - Kick"},
        {3, "Kick", false, "Kick"},
        {7, "", true, "[5]"},
        {7, "", false, ""},
        {52, "Track 50", true, "[50] - Track 50"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CAssignPresenter::CodeText(c.code, c.name, c.numbers), c.text) << c.code << " " << c.name;
}

TEST(CAssignPresenterTest, OnlyTheListedEventsRebuildThePage)
{
    for (const int32_t code : {48, 49, 50, 66, 68})
        EXPECT_TRUE(CAssignPresenter::RebuildsPage(code)) << code;
    for (const int32_t code : {0, 45, 47, 51, 65, 67, 69, 76})
        EXPECT_FALSE(CAssignPresenter::RebuildsPage(code)) << code;
}

TEST(CAssignPresenterTest, WithoutANodeEveryStripIsAutomaticAndNothingIsAssigned)
{
    QV2SurfaceList units;
    CAssignPresenter presenter([&units] { return &units; });
    auto locks = presenter.Locks();
    for (const auto& lock : locks)
        EXPECT_FALSE(lock.enabled) << "no unit: every lock box is disabled";

    auto mix = MakeTestUnit("Mix (Left)", 1, 2);
    units.Add(mix);
    units.Changed();
    locks = presenter.Locks();
    EXPECT_TRUE(locks[0].enabled);
    EXPECT_TRUE(locks[1].enabled);
    EXPECT_FALSE(locks[2].enabled) << "no control unit: no monitor lock";
    EXPECT_EQ(locks[0].text, "(not locked)");

    const std::vector<std::string> choices = presenter.Choices(true);
    EXPECT_EQ(choices, (std::vector<std::string>{"<auto assigned>", "<attentioned/selected track>", "<blank strip>"}));
    EXPECT_FALSE(presenter.Choose(0, 0));
    EXPECT_FALSE(presenter.Choose(0, 3)) << "beyond the choices";
}

}  // namespace
