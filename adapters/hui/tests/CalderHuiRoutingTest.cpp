// The bridge's routing: from received MIDI on the four ports, through the
// HUI port objects, to the processors' side; and the shared operations.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "CalderHuiTop.h"
#include "RecordingRoutes.h"
#include "adapters/hui/midi/LoopbackMidiBackend.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The singleton on driver ports 4 to 7 of a loopback backend.
class Bridge : public testing::Test {
protected:
    void SetUp() override
    {
        g_selectedStrip = -1;
        g_sessionState = 0;
        top = CalderHuiTop::GetInstance();
        testing::internal::CaptureStdout();
        top->SetUp("TestDAW", "5");
        ASSERT_TRUE(top->OpenMidi([this](int32_t) {
            auto made = std::make_unique<LoopbackMidiBackend>();
            backend = made.get();
            return made;
        }));
        top->SetRoutes(&routes);
        top->ResetFollowedText();
    }
    void TearDown() override
    {
        CalderHuiTop::DeleteInstance();
        closing = testing::internal::GetCapturedStdout();
    }

    // Delivers messages on a driver port and waits until the routes saw n calls.
    void Deliver(int32_t port, const std::vector<Bytes>& messages)
    {
        for (const Bytes& m : messages) {
            ASSERT_TRUE(backend->DeliverMessage(port, m));
            // Each message is handled before the next is delivered, so that
            // the input ring never runs short of room.
            Settle();
        }
    }
    // Gives the worker time to hand the message on: until the routes saw a
    // new call, or at most 100 ms for one that routes nothing.
    void Settle()
    {
        const size_t before = routes.Calls().size();
        for (int i = 0; i < 50; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (routes.Calls().size() != before)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    int32_t Role()
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        return top->GetPortRole();
    }
    void ClearCalls()
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        routes.calls.clear();
    }
    void Dispatch(int32_t port, const Bytes& m)
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        top->DispatchMidi(port, m.data(), uint32_t(m.size()));
    }

    CalderHuiTop* top = nullptr;
    LoopbackMidiBackend* backend = nullptr;
    RecordingRoutes routes;
    std::string closing;
};

TEST_F(Bridge, PingIsAnsweredOnItsPort)
{
    Deliver(5, {{0x90, 0x00, 0x00}});
    ASSERT_TRUE(backend->WaitOutput(5, 3, 1000));
    EXPECT_EQ(backend->TakeOutput(5), (Bytes{0x90, 0x00, 0x7F}));
    EXPECT_TRUE(routes.Calls().empty());  // a ping on port index 1 routes nothing
    Deliver(4, {{0x90, 0x00, 0x00}});
    EXPECT_EQ(routes.Calls(), std::vector<std::string>{"editping"});
}

TEST_F(Bridge, FirstPortPingsMakeTheFourthThePanner)
{
    for (int32_t port : {4, 5, 6, 4})
        Deliver(port, {{0x90, 0x00, 0x00}});
    EXPECT_EQ(Role(), CalderHuiTop::kPortRolePanner);
    ClearCalls();
    Deliver(7, {{0xB0, 0x00, 0x05}});
    EXPECT_EQ(routes.Calls(), std::vector<std::string>{"pannerled 5 1"});
    Deliver(7, {{0x90, 0x00, 0x00}, {0xB0, 0x0C, 0x05}, {0xB0, 0x2C, 0x41}});
    EXPECT_EQ(Role(), CalderHuiTop::kPortRoleHui);
    EXPECT_EQ(routes.Calls(), (std::vector<std::string>{"pannerled 5 1", "stripled 29 5 1 1"}));
}

TEST_F(Bridge, OtherChannelsAndLengthsCountAsNothing)
{
    Dispatch(4, {0x91, 0x00, 0x00});
    Dispatch(4, {0x91, 0x00, 0x00});
    Dispatch(4, {0xB0, 0x0C});
    Dispatch(4, {0xB1, 0x03, 0x40});
    Dispatch(8, {0x90, 0x00, 0x00});
    Dispatch(3, {0x90, 0x00, 0x00});
    EXPECT_EQ(Role(), CalderHuiTop::kPortRoleUnknown);
    EXPECT_TRUE(routes.Calls().empty());
}

TEST_F(Bridge, ReportsReachTheirProcessors)
{
    Dispatch(6, {0xB0, 0x03, 0x40});
    Dispatch(6, {0xB0, 0x23, 0x60});
    Dispatch(5, {0xA0, 0x05, 0x1C});
    Dispatch(4, {0xB0, 0x0C, 0x02});
    Dispatch(4, {0xB0, 0x2C, 0x44});  // auto LED of strip 2
    Dispatch(5, {0xB0, 0x0C, 0x0E});
    Dispatch(5, {0xB0, 0x2C, 0x41});  // zone 14 from port 1: ignored
    Dispatch(4, {0xB0, 0x0C, 0x0E});
    Dispatch(4, {0xB0, 0x2C, 0x41});
    Dispatch(4, {0xB0, 0x0C, 0x0D});
    Dispatch(4, {0xB0, 0x2C, 0x42});
    Dispatch(7, {0xB0, 0x1A, 0x65});  // ring 10 without a selection: nothing
    EXPECT_EQ(routes.Calls(),
              (std::vector<std::string>{"fader 19 259", "meter 13 1 0 0 12", "autoled 2 0 1", "globalled 14 1 1",
                                        "transportled 14 1 1", "editled 13 2 1", "globalled 13 2 1"}));
    ClearCalls();
    top->SelectStrip(5);
    Dispatch(7, {0xB0, 0x1A, 0x65});
    Dispatch(4, {0xB0, 0x0C, 0x1C});
    Dispatch(4, {0xB0, 0x2C, 0x43});
    top->SelectStrip(5);
    top->SelectStrip(9);
    EXPECT_EQ(routes.Calls(),
              (std::vector<std::string>{"select 5", "ring 5 10 1 2 5", "globalled 28 3 1", "transportled 28 3 1",
                                        "stripled 5 28 3 1", "deselect 5", "select 9"}));
    EXPECT_EQ(top->GetSelectedStripView(), 2);
}

TEST_F(Bridge, StripEightsNameReachesEveryStrip)
{
    auto name = [](const char* text) {
        return Bytes{0xF0,
                     0x00,
                     0x00,
                     0x66,
                     0x05,
                     0x00,
                     0x10,
                     0x08,
                     uint8_t(text[0]),
                     uint8_t(text[1]),
                     uint8_t(text[2]),
                     uint8_t(text[3]),
                     0xF7};
    };
    Dispatch(6, name("SndB"));
    EXPECT_EQ(top->GetHuiPort(2)->assignMode, 1);
    const auto calls = routes.Calls();
    ASSERT_EQ(calls.size(), 32u);
    EXPECT_EQ(calls[0], "name 0 8 'SndB'");
    EXPECT_EQ(calls[31], "name 31 8 'SndB'");
    // The knob sets' assign view follows the first port's assign mode only,
    // and a name that is no assign mode leaves it.
    struct Case {
        int32_t driverPort;
        const char* text;
        int32_t view;
    };
    const Case cases[] = {{6, "SndB", 9}, {4, "SndB", 4}, {4, "Pan ", 5}, {4, "Vol ", 5}, {4, "PanR", 5}};
    for (const Case& c : cases) {
        Dispatch(c.driverPort, name(c.text));
        KyScopedLock hold(CalderHuiTop::GetLock());
        EXPECT_EQ(top->GetKnobShared().assignView, c.view) << c.driverPort << " " << c.text;
    }
}

TEST_F(Bridge, SwitchClickGoesToEveryHuiPort)
{
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        top->SendSwitchClickToAllPorts(13, 5);
    }
    const Bytes click = {0xB0, 0x0F, 0x0D, 0xB0, 0x2F, 0x45, 0xB0, 0x0F, 0x0D, 0xB0, 0x2F, 0x05};
    for (int32_t port = 4; port < 8; ++port)
        EXPECT_EQ(backend->TakeOutput(port), click) << port;
    Dispatch(4, {0x90, 0x00, 0x00});
    Dispatch(4, {0x90, 0x00, 0x00});
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        top->SendSwitchClickToAllPorts(13, 5);
    }
    EXPECT_EQ(backend->TakeOutput(4), click);
    EXPECT_TRUE(backend->TakeOutput(7).empty());
}

std::string Screen(const std::string& start, size_t at = 0, const std::string& more = "")
{
    std::string text(80, ' ');
    text.replace(0, start.size(), start);
    text.replace(at, more.size(), more);
    return text;
}

Bytes DisplayMessage(const std::string& text)
{
    Bytes m = {0xF0, 0x00, 0x00, 0x66, 0x05, 0x00, 0x12};
    for (uint8_t zone = 0; zone < 8; ++zone) {
        m.push_back(zone);
        m.insert(m.end(), text.begin() + zone * 10, text.begin() + zone * 10 + 10);
    }
    m.push_back(0xF7);
    return m;
}

TEST_F(Bridge, SessionReadyClearsTheSelectionOnce)
{
    Dispatch(4, DisplayMessage(Screen("Reruraz")));
    Dispatch(4, DisplayMessage(Screen("No Reruraz session is currently open.")));
    EXPECT_EQ(g_sessionState, 1);
    Dispatch(4, DisplayMessage(Screen("Session loading, please wait...")));
    EXPECT_EQ(g_sessionState, 2);
    ClearCalls();
    const std::string ready = Screen("Press a channel strip's INSERT switch   to assign an insert.");
    Dispatch(4, DisplayMessage(ready));
    Dispatch(4, DisplayMessage(ready));
    EXPECT_EQ(g_sessionState, 3);
    int cleared = 0;
    for (const std::string& call : routes.Calls())
        cleared += call.rfind("clear ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(cleared, 32);
}

TEST_F(Bridge, TrackNameShownTwiceFocusesTheBestStrip)
{
    routes.scores = {{3, 0.5}, {7, 0.75}, {9, 0.75}};
    const Bytes page = DisplayMessage(Screen("Insert     ", 14, "Guitar Left      "));
    Dispatch(4, page);
    EXPECT_EQ(top->GetHuiPort(0)->displayPage, HUIReruraz::kPageInsert);
    auto focused = [&] {
        int n = 0;
        for (const std::string& call : routes.Calls())
            n += call == "focus 7" ? 1 : 0;
        return n;
    };
    EXPECT_EQ(focused(), 0);
    Dispatch(4, page);
    EXPECT_EQ(focused(), 1);
    EXPECT_EQ(routes.lastAbbreviation, u"GtrL");
    Dispatch(4, page);
    EXPECT_EQ(focused(), 1);
}

TEST(AbbreviateToFour, ClassByClassFromTheRight)
{
    const struct {
        const char16_t* text;
        const char16_t* abbreviation;
    } cases[] = {{u"Guitar Left", u"GtrL"}, {u"MIDI Out", u"MdOt"},  {u"Bass", u"Bass"},
                 {u"Vox 1", u"Vox1"},       {u"a.b-c,d#e", u"abcd"}, {u"", u""},
                 {u"AEIOUXYZ", u"AEIO"},    {u"Kick In", u"KckI"}};
    for (const auto& c : cases)
        EXPECT_EQ(AbbreviateToFour(c.text), c.abbreviation);
}

TEST(HuiPingReplyFilter, AnswersOnlyAPing)
{
    uint8_t reply[8] = {};
    uint32_t length = 8;
    const uint8_t ping[3] = {0x90, 0x00, 0x00};
    EXPECT_TRUE(HuiPingReplyFilter(4, ping, 3, reply, length));
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(Bytes(reply, reply + 3), (Bytes{0x90, 0x00, 0x7F}));
    length = 2;
    EXPECT_FALSE(HuiPingReplyFilter(4, ping, 3, reply, length));
    EXPECT_EQ(length, 0u);
    const uint8_t note[3] = {0x90, 0x00, 0x01};
    length = 8;
    EXPECT_FALSE(HuiPingReplyFilter(4, note, 3, reply, length));
    EXPECT_FALSE(HuiPingReplyFilter(4, ping, 2, reply, length));
}

}  // namespace
