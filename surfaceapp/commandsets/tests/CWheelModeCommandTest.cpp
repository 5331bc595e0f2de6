// The wheel-mode command: made from its element's attributes or not at all,
// written with the function name as its only text and read back; its key
// press selects its function on its wheel and counts an application
// function in the wheel's monitor; the list and names of the wheels.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/tests/KyTestSettingsHome.h"
#include "surfaceapp/commandsets/CWheelModeCommand.h"
#include "surfaceapp/commandsets/CWheelModeCommandHost.h"
#include "surfaceapp/commandsets/tests/CommandTestSupport.h"
#include "surfaceapp/config/CFileFormatXML.h"

namespace {

// Make takes surface type, surface index and wheel type in that order, so this is wheel type 0 on
// surface 4 with index 0; the round-trip test below shows the same order in SURFTYPE, SURFIDX and
// WHEELTYPE.
const CWheelModeWheelID kTransportJog = CWheelModeWheelID::Make(4, 0, 0);

// The log lives outside the adapter because a command takes its adapter as a unique_ptr: after
// that the test can still read the calls and flip the switch here.
struct AdapterLog {
    std::vector<uint16_t> states;
    bool switchOn = false;
    int forwards = 0;
};

class RecordingAdapter : public CQVCommandAdapter {
public:
    // The log is held by reference, so it has to outlive the command that owns the adapter; the
    // tests declare it before the command.
    explicit RecordingAdapter(AdapterLog& log) : log_(log) {}
    uint32_t Bind(CQVSurfaceControl*, const std::u16string&, int32_t) override { return 0; }
    uint32_t Unbind(CQVSurfaceControl*, const std::u16string&, int32_t) override { return 0; }
    uint32_t Execute(const uint16_t* keyState) override
    {
        log_.states.push_back(*keyState);
        return 0;
    }
    uint32_t Forward() override
    {
        ++log_.forwards;
        // A result other than 0 lets the test of PerformEx tell a passed-on adapter result from
        // the 0 of a command without an adapter.
        return 2;
    }
    bool GetLedState() override { return log_.switchOn; }

private:
    AdapterLog& log_;
};

// Copies unit by unit into char, which keeps the text only while it is ASCII. That is enough here,
// as it serves failure messages.
std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

TEST(WheelModeCommandMakeTest, AnElementWithoutWheelOrFunctionMakesNoCommand)
{
    // Each row spoils one thing: the surface type is absent, zero or followed by a stray letter
    // ("4x"), or the function is absent, negative or not a number. Numbers must therefore parse to
    // their end, and both attributes are required.
    const CXmlAttributeMap refused[] = {
        {{u"FUNC", u"2"}},
        {{u"SURFTYPE", u"0"}, {u"FUNC", u"2"}},
        {{u"SURFTYPE", u"4"}},
        {{u"SURFTYPE", u"4"}, {u"FUNC", u"-1"}},
        {{u"SURFTYPE", u"4"}, {u"FUNC", u"two"}},
        {{u"SURFTYPE", u"4x"}, {u"FUNC", u"2"}},
    };
    for (const auto& attributes : refused) {
        std::string described;
        for (const auto& [name, value] : attributes)
            described += Narrow(name) + "=" + Narrow(value) + " ";
        // The joined attributes, such as "FUNC=-1 SURFTYPE=4 ", name the failing row, since the
        // loop keeps no index.
        EXPECT_EQ(CWheelModeCommand::Make(5, attributes, 0, -1), nullptr) << described;
    }
}

TEST(WheelModeCommandMakeTest, TheAttributesGiveTheWheelAndFunctionAndOnlyAnApplicationFunctionGetsAnAdapter)
{
    AdapterLog log;
    std::vector<int32_t> madeFor;
    // The maker is static state of CRazevCommand and captures two locals by reference. It must be
    // in place before Make runs, because Make is where the adapter is obtained.
    CRazevCommand::SetAdapterMaker([&](int32_t sectionType) -> std::unique_ptr<CQVCommandAdapter> {
        madeFor.push_back(sectionType);
        return std::make_unique<RecordingAdapter>(log);
    });
    // SURFIDX and ECI are left out on purpose: the checks below expect both to read as 0, unlike a
    // missing WHEELTYPE.
    const auto custom = CWheelModeCommand::Make(
        5, {{u"SURFTYPE", u"4"}, {u"FUNC", u"1"}, {u"WHEELTYPE", u"0"}, {u"FUNCUID", u"U1"}}, 1, 3);
    const auto application =
        CWheelModeCommand::Make(6, {{u"SURFTYPE", u"1"}, {u"FUNC", u"0"}, {u"ECI", u"3"}, {u"SURFIDX", u"2"}}, 0, -1);
    // Reset before the first ASSERT, which returns from the test when it fails and would leave a
    // maker with dangling references for later tests.
    CRazevCommand::SetAdapterMaker(nullptr);

    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->GetType(), CCommand::kWheelMode);
    EXPECT_EQ(custom->GetId(), 5u);
    EXPECT_EQ(custom->GetLayer(), 1);
    EXPECT_TRUE(custom->GetWheel().SameWheel(kTransportJog));
    // The key is compared on its own because SameWheel looks at the numbers of the wheel and not
    // at the key.
    EXPECT_EQ(custom->GetWheel().key, kTransportJog.key);
    EXPECT_EQ(custom->GetMode().function, CWheelMode::kCustomFunction);
    EXPECT_EQ(custom->GetMode().uid, u"U1");
    EXPECT_EQ(custom->GetMode().eci, 0u);
    EXPECT_EQ(custom->GetAdapter(), nullptr);

    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application->GetWheel().surfaceType, 1u);
    EXPECT_EQ(application->GetWheel().surfaceIndex, 2u);
    EXPECT_EQ(application->GetWheel().wheelType, 0xFFFFFFFFu) << "no WHEELTYPE reads as -1";
    EXPECT_EQ(application->GetMode().eci, 3u);
    EXPECT_TRUE(application->GetMode().uid.empty());
    EXPECT_NE(application->GetAdapter(), nullptr);
    // A single entry proves that the maker was asked for the application function and not for the
    // custom one, which a null adapter alone would not show.
    EXPECT_EQ(madeFor, (std::vector<int32_t>{CRazevCommand::kNoSectionType}));
}

// Writes the command as the only element below the root "AppSet", reads the
// file back as text and reads a command of the same attributes from it.
class WheelModeCommandFileTest : public ::testing::Test {
protected:
    std::string Write(CWheelModeCommand& command) { return CommandTest::WriteBelowAppSet(command, path_); }
    // Follows the order of loading: the attributes make the command, then Deserialize takes the
    // element's text from the same reader, which still stands on that element. Returns null when
    // Make refuses the attributes, so callers assert on it first.
    std::shared_ptr<CWheelModeCommand> Read()
    {
        CFileFormatXML reader(path_, CFileFormatXML::Mode::Read, u"AppSet", false);
        EXPECT_EQ(reader.Result(), CFileFormatXML::ReadResult::Parsed) << reader.Problem();
        EXPECT_EQ(reader.ReadFirstChildElement(), u"Command");
        CXmlAttributeMap attributes;
        reader.ReadAttributes(attributes);
        std::shared_ptr<CWheelModeCommand> command = CWheelModeCommand::Make(9, attributes, 0, -1);
        if (command) {
            EXPECT_EQ(command->Deserialize(reader), 0);
        }
        return command;
    }

    // Must stay declared before path_, whose initializer calls Folder() on it; members are
    // initialized in declaration order.
    KyTestSettingsHome home_;
    const std::string path_ = home_.Folder() + "/set.xml";
};

TEST_F(WheelModeCommandFileTest, OnlyAnApplicationFunctionKeepsItsNameAsTheElementsText)
{
    // The numbers stand for application function, custom function, assignable knob and control
    // room volume, in that order.
    for (const uint32_t function : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(function);
        CWheelModeCommand written(5, CWheelModeWheelID::Make(4, 0, 1), function, u"U1", 2, nullptr);
        // Sets the name for all four functions, so its absence from the file is a decision of the
        // writing and not of missing data. The characters &, < and > check that the text is
        // escaped on writing and restored on reading.
        written.SetFunction(function, 2, u"*/Edit/Scrub & <Zoom>", function == 1 ? u"U1" : u"");
        const std::string text = Write(written);
        for (const char* attribute :
             {"ID=\"5\"", "TYPE=\"WheelMode\"", "SURFTYPE=\"4\"", "SURFIDX=\"0\"", "ECI=\"2\"", "WHEELTYPE=\"1\""})
            EXPECT_NE(text.find(attribute), std::string::npos) << attribute << " in " << text;
        EXPECT_NE(text.find("FUNC=\"" + std::to_string(function) + "\""), std::string::npos) << text;
        // Compares two truth values: "Scrub" must be found for function 0 and must be absent for
        // 1, 2 and 3.
        EXPECT_EQ(text.find("Scrub") != std::string::npos, function == 0) << text;

        const std::shared_ptr<CWheelModeCommand> read = Read();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetMode(), written.GetMode());
        // Checked separately because modes compare equal whatever their eci; the line above would
        // pass with a lost group.
        EXPECT_EQ(read->GetMode().eci, 2u);
        EXPECT_TRUE(read->GetWheel().SameWheel(written.GetWheel()));
        EXPECT_EQ(read->GetFunctionName(), function == 0 ? u"*/Edit/Scrub & <Zoom>" : u"");
        EXPECT_EQ(read->GetCommandText(), read->GetFunctionName());
    }
}

TEST_F(WheelModeCommandFileTest, TheTextOfAnotherFunctionsElementIsIgnored)
{
    // The stream is a temporary that closes the file at the end of this statement, so the text is
    // complete on disk before Read opens it.
    std::ofstream(path_, std::ios::binary)
        << "<AppSet><Command ID=\"9\" TYPE=\"WheelMode\" SURFTYPE=\"4\" FUNC=\"2\">*/Edit/Scrub</Command></AppSet>";
    const std::shared_ptr<CWheelModeCommand> read = Read();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetFunctionName(), u"");
    EXPECT_EQ(read->GetCommandText(), u"");
}

class WheelModeCommandMonitorTest : public ::testing::Test {
protected:
    // Takes the wheel out of the process-wide registry so that the next test starts with a new
    // monitor, free of this one's mode and counts.
    ~WheelModeCommandMonitorTest() override { RemoveWheelModeMonitor(kTransportJog); }

    // The constructor has a parameter for the UID but none for the name, so SetFunction supplies
    // it before the command is attached and counted under that name. A null log gives a command
    // without an adapter.
    static std::shared_ptr<CWheelModeCommand> Application(const std::u16string& name, AdapterLog* log)
    {
        auto command =
            std::make_shared<CWheelModeCommand>(1, kTransportJog, CWheelMode::kApplicationFunction, u"", 0,
                                                log != nullptr ? std::make_unique<RecordingAdapter>(*log) : nullptr);
        command->SetFunction(CWheelMode::kApplicationFunction, 0, name, u"");
        return command;
    }

    static std::shared_ptr<CWheelModeMonitor> Registered()
    {
        CreateWheelModeMonitor(kTransportJog, "Transport Unit Jog Wheel");
        return CWheelModeMonitor::FindMonitor(kTransportJog);
    }

    // Initialized before the test body runs, so the wheel already has its monitor when a command
    // binds. Tests of an unmonitored wheel must use another wheel.
    const std::shared_ptr<CWheelModeMonitor> monitor_ = Registered();
};

TEST_F(WheelModeCommandMonitorTest, AnAttachedApplicationFunctionIsCountedInItsWheelsMonitorUntilDetached)
{
    const auto first = Application(u"*/Edit/Scrub", nullptr);
    const auto second = Application(u"*/Edit/Scrub", nullptr);
    EXPECT_EQ(first->Attach(nullptr), 0);
    EXPECT_EQ(second->Attach(nullptr), 0);
    EXPECT_EQ(first->GetMonitor(), monitor_);
    // Both commands carry the same name and are counted once each: the count goes 2, 1, 0 as they
    // detach, so one command leaving does not end the function for the other.
    EXPECT_EQ(monitor_->ApplicationFunctionCount(u"*/Edit/Scrub"), 2);
    EXPECT_FALSE(first->BindToMonitor()) << "bound already";
    EXPECT_EQ(first->Detach(), 0);
    EXPECT_EQ(first->GetMonitor(), nullptr);
    EXPECT_EQ(monitor_->ApplicationFunctionCount(u"*/Edit/Scrub"), 1);
    EXPECT_EQ(second->Detach(), 0);
    EXPECT_EQ(monitor_->ApplicationFunctionCount(u"*/Edit/Scrub"), 0);
}

TEST_F(WheelModeCommandMonitorTest, APressSelectsTheFunctionAndASecondPressSelectsNone)
{
    CWheelModeCommand knob(2, kTransportJog, CWheelMode::kAssignableKnob, u"", 0, nullptr);
    // A value of 0 is a release. The knob is never attached here, so its binding to the monitor
    // has to come from Perform.
    knob.SetValue(0);
    EXPECT_EQ(knob.Perform(), 0);
    EXPECT_EQ(monitor_->GetMode().function, CWheelMode::kNone) << "a release selects nothing";
    knob.SetValue(1);
    EXPECT_EQ(knob.Perform(), 0);
    EXPECT_EQ(knob.GetMonitor(), monitor_) << "bound by its first run";
    EXPECT_EQ(monitor_->GetMode().function, CWheelMode::kAssignableKnob);
    // The value is still 1, so this run counts as a second press. The wheel already shows the knob
    // function, and selecting it again switches back to none.
    EXPECT_EQ(knob.Perform(), 0);
    EXPECT_EQ(monitor_->GetMode().function, CWheelMode::kNone);

    // The fixture registers no monitor for surface type 1. Perform still returns 0, so its result
    // does not tell whether a function was selected.
    CWheelModeCommand unmonitored(3, CWheelModeWheelID::Make(1, 0, 0), CWheelMode::kAssignableKnob, u"", 0, nullptr);
    unmonitored.SetValue(1);
    EXPECT_EQ(unmonitored.Perform(), 0) << "a wheel without monitor leaves the command unbound";
    EXPECT_EQ(unmonitored.GetMonitor(), nullptr);
}

// Counts the LEDs the commands send.
class CountingHost : public CWheelModeCommandHost {
public:
    void SetKeyLed(CQVSurfaceControl*, bool, bool, int32_t) override { ++leds; }
    int32_t CurrentCommandLayer() override { return 0; }
    void SelectTransportWheel(int32_t) override {}
    std::u16string SwitchDisplayName(const std::u16string&) override { return {}; }
    int leds = 0;
};

// A listener heard before the command's may destroy the command, whose
// connection goes with it.
TEST_F(WheelModeCommandMonitorTest, ACommandDestroyedByAnEarlierListenerIsNotToldTheMode)
{
    // Kept in a local pointer so the LED count can still be read after the host is unpublished.
    const auto host = std::make_shared<CountingHost>();
    CWheelModeCommandHost::Publish(host);
    auto command = std::make_unique<CWheelModeCommand>(2, kTransportJog, CWheelMode::kAssignableKnob, u"", 0, nullptr);
    int heard = 0;
    // Connected before Attach because listeners are called in the order they connected; the other
    // way round the command would be told first and the test would prove nothing.
    CWheelModeMonitor::Connection first = monitor_->Connect([&](const CWheelMode&) {
        ++heard;
        command.reset();
    });
    ASSERT_EQ(command->Attach(nullptr), 0);
    CWheelMode knob;
    knob.function = CWheelMode::kAssignableKnob;
    // The round calls the first listener, which destroys the command. The command's connection
    // ends with it, so the round must skip that entry instead of calling into a destroyed object.
    monitor_->SetMode(knob, false);
    CWheelModeCommandHost::Publish(nullptr);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(command, nullptr);
    EXPECT_EQ(host->leds, 0);
}

TEST_F(WheelModeCommandMonitorTest, AnApplicationFunctionsKeyReachesItsAdapterUnlessAnotherFunctionShowsWhileItsOn)
{
    AdapterLog log;
    const auto command = Application(u"*/Edit/Scrub", &log);
    command->SetValue(1);
    EXPECT_EQ(command->Perform(), 0);
    command->SetValue(0);
    EXPECT_EQ(command->Perform(), 0);
    // The press and the release both arrive, in order, as the adapter's switch is off at this
    // point.
    EXPECT_EQ(log.states, (std::vector<uint16_t>{1, 0}));
    EXPECT_EQ(monitor_->GetMode().name, u"*/Edit/Scrub");

    // From here the adapter reports its switch as on, which makes the outcome depend on what the
    // wheel shows.
    log.switchOn = true;
    command->SetValue(0);
    EXPECT_EQ(command->Perform(), 0);
    EXPECT_EQ(log.states.size(), 3u) << "the wheel shows the function: the switch is let go";
    CWheelMode knob;
    knob.function = CWheelMode::kAssignableKnob;
    // Changes the wheel behind the command's back, so the next press meets a switch that is on
    // while another function shows. That key state is held back from the adapter, and the count
    // stays at 3.
    monitor_->SetMode(knob, false);
    command->SetValue(1);
    EXPECT_EQ(command->Perform(), 0);
    EXPECT_EQ(log.states.size(), 3u) << "the switch is on while the wheel shows the knob";
    EXPECT_EQ(monitor_->GetMode().name, u"*/Edit/Scrub") << "the press still selects the function";

    // PerformEx hands on the result of the adapter's Forward, here 2. The knob command below has
    // no adapter and answers 0.
    EXPECT_EQ(command->PerformEx(), 2);
    EXPECT_EQ(log.forwards, 1);
    CWheelModeCommand knobCommand(2, kTransportJog, CWheelMode::kAssignableKnob, u"", 0, nullptr);
    EXPECT_EQ(knobCommand.PerformEx(), 0);
}

TEST(WheelModeCommandNamesTest, TheWheelsAndTheirNamesAndTheFunctionsShownNames)
{
    std::vector<std::shared_ptr<CWheelModeWheelID>> wheels;
    CWheelModeCommand::BuildWheelList(wheels);
    // The order matters, as the list is compared by index: both transport wheels come before the
    // control wheel.
    const CWheelModeWheelID expected[] = {CWheelModeWheelID::Make(4, 0, 0), CWheelModeWheelID::Make(4, 0, 1),
                                          CWheelModeWheelID::Make(1, 0, 0)};
    ASSERT_EQ(wheels.size(), 3u);
    for (size_t i = 0; i < wheels.size(); ++i) {
        EXPECT_TRUE(wheels[i]->SameWheel(expected[i])) << i;
        // SameWheel ignores the key, so a wrongly built key would go unnoticed without this line.
        EXPECT_EQ(wheels[i]->key, expected[i].key) << i;
    }
    EXPECT_EQ(CWheelModeCommand::GetWheelName(*wheels[0]), u"Jog");
    EXPECT_EQ(CWheelModeCommand::GetWheelName(*wheels[1]), u"Shuttle");
    EXPECT_EQ(CWheelModeCommand::GetWheelName(CWheelModeWheelID::Make(4, 0, 7)), u"Unknown");

    // No host is published in this test, so the names come from the command itself. A custom
    // function without a known name falls back to "Custom", and a number outside the known
    // functions gives an empty name.
    const std::pair<uint32_t, std::u16string> shown[] = {
        {CWheelMode::kCustomFunction, u"Custom"},
        {CWheelMode::kAssignableKnob, u"Assignable Knob"},
        {CWheelMode::kControlRoomVolume, u"Control Room Volume"},
        {7, u""},
        {CWheelMode::kApplicationFunction, u""},  // no host knows the switch
    };
    for (const auto& [function, name] : shown)
        EXPECT_EQ(CWheelModeCommand(1, kTransportJog, function, u"", 0, nullptr).GetDisplayName(), name) << function;
}

}  // namespace
