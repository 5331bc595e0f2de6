// The wheel modes remembered per application: the order of the application
// records, a mode restored when a command set is applied or a surface lock
// changes, none for an application never seen, and nothing while the
// transport group is locked, when modes are kept under the locked
// application.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "surfaceapp/commandsets/CWheelModeCommandHost.h"
#include "surfaceapp/commandsets/CWheelModeMonitor.h"
#include "surfaceapp/commandsets/tests/CommandTestSupport.h"

namespace {

const CWheelModeWheelID kTransportJog = CWheelModeWheelID::Make(4, 0, 0);
// A second wheel on the same surface, there to show that a mode remembered for one wheel does not
// leak to the other.
const CWheelModeWheelID kTransportShuttle = CWheelModeWheelID::Make(4, 0, 1);

// The default process id makes records tie on it, so cases that differ in host or name are decided
// by those alone.
CWheelModeApplication App(std::string host, std::u16string name, uint64_t pid = 1)
{
    return {std::move(host), std::move(name), pid};
}

TEST(WheelModeApplicationTest, RecordsOrderByHostBytesThenNameUnitsThenProcessId)
{
    // Where the host decides, the name often points the other way: "ab" with "Z" must sort before
    // "abc" with "A". Read as signed, \x80 and \xFF41 would be negative and sort first. The last
    // id needs more than 32 bits; cut to a signed 32-bit number it would be -256 and sort before
    // 2.
    const struct {
        CWheelModeApplication lower;
        CWheelModeApplication higher;
    } cases[] = {
        {App("ab", u"Z"), App("abc", u"A")},                // a prefix first
        {App("z", u"Z"), App("\x80", u"A")},                // bytes unsigned
        {App("a", u"Zz"), App("b", u"A")},                  // the host decides first
        {App("a", u"A"), App("a", u"B")},                   // then the name
        {App("a", u"\x7F"), App("a", u"\xFF41")},           // units unsigned
        {App("a", u"Ab"), App("a", u"Abc")},                // a prefix first
        {App("a", u"A", 2), App("a", u"A", 0xFFFFFFFF00)},  // then the id
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.lower < c.higher) << c.lower.host << " " << c.lower.processId;
        // The reverse must be false as well, and equal records must not be less than each other,
        // or the order would not be strict.
        EXPECT_FALSE(c.higher < c.lower) << c.higher.host;
    }
    EXPECT_FALSE(App("a", u"A") < App("a", u"A"));
}

class ApplicationHost : public CommandTest::QuietWheelModeHost {
public:
    bool IsTransportGroupLocked() override { return locked_.has_value(); }
    // A lock replaces the focused application instead of adding to it. This is what makes a mode
    // set during a lock count for the locked application.
    std::optional<CWheelModeApplication> CountingApplication() override { return locked_ ? locked_ : focused_; }

    std::optional<CWheelModeApplication> focused_;
    std::optional<CWheelModeApplication> locked_;
};

class WheelModeApplicationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CWheelModeCommandHost::Publish(host_);
        CreateWheelModeMonitor(kTransportJog, "Transport Unit Jog Wheel");
        CreateWheelModeMonitor(kTransportShuttle, "Transport Unit Shuttle Wheel");
        jog_ = CWheelModeMonitor::FindMonitor(kTransportJog);
        shuttle_ = CWheelModeMonitor::FindMonitor(kTransportShuttle);
        // Listens to the jog wheel alone, so modes_ holds no entries from the shuttle wheel.
        heard_ = jog_->Connect([this](const CWheelMode& mode) { modes_.push_back(mode); });
    }
    void TearDown() override
    {
        // The listener writes to this fixture, so it is let go before the wheels are removed and
        // the fixture goes away.
        heard_.Disconnect();
        RemoveWheelModeMonitor(kTransportJog);
        RemoveWheelModeMonitor(kTransportShuttle);
        CWheelModeCommandHost::Publish(nullptr);
    }
    static CWheelMode Custom(const char16_t* uid)
    {
        CWheelMode mode;
        mode.function = CWheelMode::kCustomFunction;
        mode.uid = uid;
        mode.eci = 0;
        return mode;
    }
    // The application is set before the event is sent because the event does not carry it: the
    // monitors get it from the host while they handle the event.
    void Focus(const CWheelModeApplication& app, int32_t event)
    {
        host_->focused_ = app;
        ForwardNodeEventToWheelModeMonitors(2, event, 0, 0);
    }

    std::shared_ptr<ApplicationHost> host_ = std::make_shared<ApplicationHost>();
    std::shared_ptr<CWheelModeMonitor> jog_;
    std::shared_ptr<CWheelModeMonitor> shuttle_;
    CWheelModeMonitor::Connection heard_;
    std::vector<CWheelMode> modes_;
    const CWheelModeApplication a_ = App("ws1", u"Editor", 10);
    const CWheelModeApplication b_ = App("ws1", u"Mixer", 11);
};

TEST_F(WheelModeApplicationsTest, TheFocusComingBackRestoresTheModeLastSetForTheApplication)
{
    for (const int32_t event : {66, 69}) {
        // Applications of their own for each event.
        const CWheelModeApplication a = App("ws1", u"Editor", static_cast<uint64_t>(event));
        const CWheelModeApplication b = App("ws1", u"Mixer", static_cast<uint64_t>(event));
        Focus(a, event);
        jog_->SelectMode(Custom(u"A1"));
        // The second choice replaces the first, and the return to A must bring back A2: one mode
        // is kept per application, the last.
        jog_->SelectMode(Custom(u"A2"));
        Focus(b, event);
        EXPECT_EQ(jog_->GetMode().function, CWheelMode::kNone) << "B was never seen";
        // Set with SetMode instead of SelectMode, to show that both ways are remembered.
        jog_->SetMode(Custom(u"B1"), true);
        // Drops what was heard so far, so the size check below counts just the restoring: one
        // call, not one for clearing and another for setting.
        modes_.clear();
        Focus(a, event);
        EXPECT_EQ(jog_->GetMode(), Custom(u"A2")) << event;
        ASSERT_EQ(modes_.size(), 1u);
        EXPECT_EQ(modes_[0], Custom(u"A2"));
        Focus(b, event);
        EXPECT_EQ(jog_->GetMode(), Custom(u"B1")) << event;
        EXPECT_EQ(shuttle_->GetMode().function, CWheelMode::kNone) << "each wheel keeps its own";
    }
}

TEST_F(WheelModeApplicationsTest, OtherEventsAndNoApplicationLeaveOrClearTheMode)
{
    Focus(a_, 66);
    jog_->SetMode(Custom(u"A1"), true);
    // B has no remembered mode, so following this event would have cleared the wheel; A1 staying
    // shows that it was ignored.
    Focus(b_, 78);
    EXPECT_EQ(jog_->GetMode(), Custom(u"A1")) << "event 78 is not one the wheel follows";
    // The host is still published but names no application, and an event the wheel follows then
    // clears the mode.
    host_->focused_.reset();
    ForwardNodeEventToWheelModeMonitors(0, 69, 0, 0);
    EXPECT_EQ(jog_->GetMode().function, CWheelMode::kNone);
}

TEST_F(WheelModeApplicationsTest, WhileTheTransportGroupIsLockedModesStayAndAreKeptForTheLockedApplication)
{
    Focus(a_, 66);
    jog_->SetMode(Custom(u"A1"), true);
    // From here the counting application is B although A has the focus, so B1 is kept under B and
    // A's A1 stays as it was.
    host_->locked_ = b_;
    jog_->SetMode(Custom(u"B1"), true);
    for (const int32_t event : {66, 69}) {
        Focus(a_, event);
        EXPECT_EQ(jog_->GetMode(), Custom(u"B1")) << event;
    }
    // Unlocking alone sends nothing to the wheels; the mode changes with the next event.
    host_->locked_.reset();
    Focus(a_, 69);
    EXPECT_EQ(jog_->GetMode(), Custom(u"A1")) << "A's mode was not overwritten while locked";
    Focus(b_, 69);
    EXPECT_EQ(jog_->GetMode(), Custom(u"B1")) << "kept under the application locked to";
}

TEST_F(WheelModeApplicationsTest, WithoutAPublishedHostNothingIsRememberedOrRestored)
{
    CWheelModeCommandHost::Publish(nullptr);
    jog_->SetMode(Custom(u"A1"), true);
    ForwardNodeEventToWheelModeMonitors(0, 66, 0, 0);
    // Without a host the event leaves the mode alone, unlike a host that names no application,
    // which clears it.
    EXPECT_EQ(jog_->GetMode(), Custom(u"A1"));
}

}  // namespace
