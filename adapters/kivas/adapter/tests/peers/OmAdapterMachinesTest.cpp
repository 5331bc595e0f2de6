// The adapter's edit controllers, transport and key commands with the
// protocol library running, declared and driven by host messages: what
// reaches the host for a tick and for the surface's keys, what the host's
// status, time and mode values show, and what a stop leaves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "adapters/kivas/adapter/OmAdapter.h"
#include "adapters/kivas/adapter/tests/KivasRecorder.h"
#include "adapters/kivas/processors/OmFixedProcessors.h"
#include "client/KyCallbackArgForms.h"
#include "client/KyClientText.h"

namespace {

// One parameter as the host declares it. SetUp sends each row as three messages: path, detail,
// then the type as a float, the form in which OnSystem reads it.
struct Declared {
    uint32_t id;
    const char* path;
    const char* detail;
    float type;
};

// The machines and the editor of Session A.
constexpr Declared kMachines[] = {
    {6001, "Machines|1|1", "Machines|Active|Transport", 4},
    {6002, "Machines|1|2", "Machines|Active|TimeCode", 4},
    {6003, "Machines|1|3", "Machines|Active|Jog Set Position", 2},
    {6004, "Machines|2|1", "Machines|Internal|Transport", 4},
    {7001, "Editor|1|1", "Editor|Active Machine|Play", 0},
    {7002, "Editor|1|2", "Editor|Active Machine|Stop", 0},
    {7011, "Editor|2|1", "Editor|Internal Machine|Play", 0},
    {7201, "Editor|5|1", "Editor|Controllers|Jog-Wheel Mode - Jog", 8},
    {7202, "Editor|5|2", "Editor|Controllers|Jog-Wheel Mode - Shuttle", 8},
    {7203, "Editor|5|3", "Editor|Controllers|Jog-Wheel Mode - Loop", 8},
    {7204, "Editor|5|4", "Editor|Controllers|Jog-Wheel Mode - Navigate", 8},
    {7205, "Editor|5|5", "Editor|Controllers|Jog-Wheel Mode - Off", 8},
    {7302, "Editor|6|2", "Editor|Edit|Accept Current Edit", 0},
    {7100, "Editor|3|12", "Editor|Edit Menu|Undo", 0},
};

// A class 3 message as "code id type", with the data in hexadecimal after
// a colon when there is any.
std::string Line(const KivasRecord& record)
{
    std::string line = std::to_string(record.header.code) + " " + std::to_string(record.header.parameterId) + " " +
                       std::to_string(record.header.valueType);
    // The colon follows the data pointer, not the length, so "1 7001 6" means the sink was given
    // null data.
    if (record.hadData) {
        line += ":";
        for (uint8_t byte : record.data) {
            char two[3];
            std::snprintf(two, sizeof two, "%02x", byte);
            line += two;
        }
    }
    return line;
}

// Gives each test a started adapter with the rows of kMachines declared and a recorder in place of
// the host. Tests push host messages with Send and surface events with Event, then compare the
// lines from Taken, which empties the recorder.
class OmAdapterMachinesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps parallel runs in separate directories.
        const auto home = std::filesystem::temp_directory_path() / ("kivas-machines-" + std::to_string(getpid()));
        std::filesystem::create_directories(home);
        setenv("DODOREZE_HOME", home.c_str(), 1);
    }

    void SetUp() override
    {
        adapter_ = std::make_unique<OmAdapter>();
        // Set before Start, which already sends to the sink.
        adapter_->SetSink(&sink_);
        {
            KyScopedLock hold(OmAdapter::AdapterLock());
            adapter_->Start();
        }
        Send(KivasMessage::Of(1, 1, 0, 0, {}));
        // Each path message binds the row before it; the end message binds the last row, Undo.
        for (const Declared& d : kMachines) {
            Send(KivasMessage::Text(1, 3, d.id, d.path));
            Send(KivasMessage::Text(1, 4, 0, d.detail));
            Send(KivasMessage::Float(1, 6, 0, d.type));
        }
        Send(KivasMessage::Of(1, 2, 0, 0, {}));
        // Drops what the start and the list sent, so a test sees only its own traffic.
        sink_.Take();
    }
    // The destructor takes the lock itself and its stop still sends a message, so it runs without
    // a hold and while sink_ is alive.
    void TearDown() override { adapter_.reset(); }

    void Send(const KivasMessage& message)
    {
        KyScopedLock hold(OmAdapter::AdapterLock());
        adapter_->Dispatch(&message.header, message.Data());
    }
    std::vector<std::string> Taken()
    {
        std::vector<std::string> lines;
        for (const KivasRecord& record : sink_.Take())
            lines.push_back(Line(record));
        return lines;
    }
    template <class Processor>
    Processor& Fixed(size_t at)
    {
        // The index is the place in the adapter's processor list: 0 the left edit controller, 2
        // the transport, 6 the commands.
        auto* processor = dynamic_cast<Processor*>(adapter_->Processors().at(at));
        EXPECT_NE(processor, nullptr);
        return *processor;
    }
    OmEditController& Left() { return Fixed<OmEditController>(0); }
    OmTransport& Transport() { return Fixed<OmTransport>(2); }
    // A surface's event on the processor, as the library delivers it.
    static void Event(OmKyProcessor& processor, uint32_t control, uint32_t member, uint16_t value,
                      void* request = nullptr)
    {
        // Called without the adapter lock, since the library's handlers ask for it themselves.
        processor.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, control, member, 0, nullptr, value, request);
    }
    static uint16_t Index(KyControl& control, uint32_t primitive)
    {
        KyPrimitiveControl* p = nullptr;
        // No test expects 9999, so a primitive that cannot be found fails the comparison and does
        // not pass as 0.
        uint16_t index = 9999;
        if (control.GetPrimitive(primitive, p) == 0 && p != nullptr)
            p->GetCurrentIndex(index);
        return index;
    }

    KivasRecorder sink_;
    std::unique_ptr<OmAdapter> adapter_;
};

using Lines = std::vector<std::string>;

TEST_F(OmAdapterMachinesTest, ATickAsksForTheActiveMachinesModesThenTheTimeCodeAndBothTransports)
{
    // The adapter ticks the edit controllers before the transport, hence the five mode ids ahead
    // of the time code and the two transports.
    Send(KivasMessage::Of(4, 0, 0, 0, {}));
    EXPECT_EQ(Taken(),
              (Lines{"2 7201 0", "2 7202 0", "2 7203 0", "2 7204 0", "2 7205 0", "2 6002 0", "2 6001 0", "2 6004 0"}));
}

TEST_F(OmAdapterMachinesTest, TheSurfacesKeysAndWheelReachTheHost)
{
    Event(Transport(), 1, 0, 1);  // the hardware Play key
    KyIntValuesForm turn;
    turn.values = {0, 3};
    turn.count = 2;
    Event(Left(), 0, 0, 0, &turn);
    Event(Left(), 4, 0, 0);  // Shuttle released
    OmCommand& commands = Fixed<OmCommand>(6);
    // The middle part of the detail text names the group, and Undo is the only row under Edit
    // Menu, hence one key.
    const OmSoftKeyGroup* menu = commands.FindGroup(u"Edit Menu");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->keys.size(), 1u);
    Event(commands, static_cast<uint32_t>(menu->groupId), menu->keys[0]->memberIndex, 1);
    // Play goes out as 7001 without data. The turn of 3 becomes the float 0x3dc30c31, about
    // 0.0952, lowest byte first. Releasing Shuttle selects 7205, the Off mode, and the menu key
    // sends 7100.
    EXPECT_EQ(Taken(), (Lines{"1 7001 6", "1 6003 2:310cc33d", "1 7205 8", "1 7100 0"}));
}

TEST_F(OmAdapterMachinesTest, TheHostsStatusTimeAndModeShowOnTheControls)
{
    // The status is a word of four bytes: here a last byte of 1 shows Play, and all zeros show
    // Stop.
    Send(KivasMessage::Of(3, 1, 6001, kKivasValueBlock, {0, 0, 0, 1}));
    EXPECT_EQ(Index(Transport().PlayKey().Switch(), 1), 1);
    EXPECT_EQ(Index(Transport().StopKey().Switch(), 1), 0);
    // Three bytes reach the transport as a block too short for its word.
    Send(KivasMessage::Of(3, 1, 6001, kKivasValueBlock, {0, 0, 0}));
    EXPECT_EQ(Index(Transport().PlayKey().Switch(), 1), 1);
    Send(KivasMessage::Of(3, 1, 6001, kKivasValueBlock, {0, 0, 0, 0}));
    EXPECT_EQ(Index(Transport().StopKey().Switch(), 1), 1);

    // The first block has 13 bytes, of which bytes 1 to 4, counted from 0, are the time shown. The
    // second has 12 and must leave the display as it was.
    Send(KivasMessage::Of(3, 1, 6002, kKivasValueBlock, {0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}));
    Send(KivasMessage::Of(3, 1, 6002, kKivasValueBlock, {0, 9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0}));
    KyPrimitiveControl* text = nullptr;
    tString shown;
    ASSERT_EQ(Transport().TimeDisplay().Wrapper().GetPrimitive(0, text), 0);
    text->GetValueAtString(0, shown, 2);
    EXPECT_EQ(Utf8FromWide(shown), "01:02:03:04");

    Send(KivasMessage::Of(3, 1, 7202, kKivasValueBool, {1}));
    EXPECT_EQ(Index(Left().ModeKey(1).Switch(), 0), 1);
}

TEST_F(OmAdapterMachinesTest, AStopLeavesNoModeKeyInTheParameterMap)
{
    // Checked before the stop, since otherwise the nulls after it would prove nothing.
    for (uint32_t id = 7201; id <= 7205; ++id)
        ASSERT_NE(adapter_->FindParameterControl(id), nullptr) << id;
    {
        KyScopedLock hold(OmAdapter::AdapterLock());
        adapter_->Stop();
    }
    for (uint32_t id = 7201; id <= 7205; ++id)
        EXPECT_EQ(adapter_->FindParameterControl(id), nullptr) << id;
    // A host value for a mode after the stop reaches nothing.
    Send(KivasMessage::Of(3, 1, 7202, kKivasValueBool, {1}));
    // The one line is the not-ready message from Stop: code 7, the id for no parameter, type bool
    // and the byte 0.
    EXPECT_EQ(Taken(), (Lines{"7 4294967295 1:00"}));
}

}  // namespace
