// The "Layouts" page's decisions without a node: the name a stored layout
// gets, the events that refresh the page, the buttons a selection enables
// and the calls that do nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "surfaceapp/settings/presenters/CLayoutsPresenter.h"

namespace {

class CLayoutsPresenterTest : public ::testing::Test {
protected:
    CLayoutsPresenterTest()
    {
        const char* zone = std::getenv("TZ");
        if (zone != nullptr)
            zone_ = zone;
        hadZone_ = zone != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~CLayoutsPresenterTest() override
    {
        if (hadZone_)
            setenv("TZ", zone_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string zone_;
    bool hadZone_ = false;
};

TEST_F(CLayoutsPresenterTest, AnUnusedOrEmptyLayoutIsNamedByTheTimeItIsStoredAnotherKeepsItsName)
{
    // 2026-12-29 15:04:05 UTC, a Tuesday; 2027-03-01 09:00:00, a Monday.
    const std::time_t tuesday = 1798556645;
    const std::time_t monday = 1803891600;
    const struct {
        const char* name;
        std::time_t now;
        const char* stored;
    } cases[] = {
        {"<unused>", tuesday, "Layout created on Tue Dec 29 15:04:05 2026"},
        {"", monday, "Layout created on Mon Mar  1 09:00:00 2027"},
        {"Drums", tuesday, "Drums"},
        {"<unused> ", tuesday, "<unused> "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLayoutsPresenter::StoredName(c.name, c.now), c.stored) << c.name;
    char reference[32];
    std::tm local{};
    gmtime_r(&monday, &local);
    ASSERT_NE(asctime_r(&local, reference), nullptr);
    EXPECT_EQ("Layout created on " + std::string(reference, 24), CLayoutsPresenter::StoredName("", monday))
        << "the C library's own form";
}

TEST_F(CLayoutsPresenterTest, OnlyTheListedEventsRefreshThePage)
{
    for (const int32_t code : {48, 49, 50, 65, 66, 68})
        EXPECT_TRUE(CLayoutsPresenter::RefreshesPage(code)) << code;
    for (const int32_t code : {0, 45, 47, 51, 67, 69})
        EXPECT_FALSE(CLayoutsPresenter::RefreshesPage(code)) << code;
}

TEST_F(CLayoutsPresenterTest, WithoutANodeTheListIsEmptyAndNothingIsRenamed)
{
    CLayoutsPresenter presenter;
    EXPECT_TRUE(presenter.Rows().empty());
    const CLayoutsPresenter::Buttons none = presenter.ButtonsFor(-1);
    EXPECT_FALSE(none.recall || none.store || none.clear || none.clearAll);
    const CLayoutsPresenter::Buttons one = presenter.ButtonsFor(3);
    EXPECT_TRUE(one.recall && one.store && one.clear) << "without a node Clear goes by the selection alone";
    EXPECT_FALSE(one.clearAll);
    const uint64_t ticket = presenter.BeginRename();
    EXPECT_FALSE(presenter.Rename(ticket, 3, "Drums"));
    presenter.Rows();
    EXPECT_FALSE(presenter.Rename(ticket, 3, "Drums"));
    presenter.Recall(3);
    presenter.Store(-1, 0);
    presenter.ClearAll(CLayoutsPresenter::kContinue);
}

}  // namespace
