// The transport on real controls with the library running: the status
// word on the keys' LEDs, the time code on its display, and the keys'
// triggers to the host.
#include "adapters/kivas/processors/OmTransport.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "adapters/kivas/controls/tests/HostLink.h"
#include "adapters/kivas/processors/tests/EditorParameter.h"
#include "client/KyClientText.h"
#include "client/RazevManager.h"

namespace {

using Sent = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

constexpr int32_t kActive = 6001;
constexpr int32_t kTimeCode = 6002;
constexpr int32_t kInternal = 6004;

class OmTransportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(RazevManager::Initialize(2, kRazevInterfaceRevision), 0); }
    static void TearDownTestSuite() { RazevManager::Destroy(); }
    void TearDown() override { OmKyProcessor::ForgetAdapter(&link_); }

    OmKyControl* Declare(int32_t id, const std::u16string& path, const std::u16string& detail, uint16_t type = 0)
    {
        OmParameterDescriptor d;
        return transport_.BindParameter(Declared(d, id, path, detail, type));
    }
    // The machines and every transport command of the active machine, the
    // internal machine's "Play" and an external machine's "Locate".
    void DeclareSession()
    {
        Declare(kActive, u"Machines|1|1", u"Machines|Active|Transport", 4);
        Declare(kInternal, u"Machines|2|1", u"Machines|Internal|Transport", 4);
        int32_t id = 7001;
        for (const char16_t* label :
             {u"Play", u"Stop", u"Record", u"Pause", u"Fast Rewind", u"Fast Forward", u"Play Reverse"}) {
            const std::u16string order(1, static_cast<char16_t>(u'0' + id - 7000));
            keys_[label] = dynamic_cast<OmKyControlSwitch*>(
                Declare(id, u"Editor|1|" + order, u"Editor|Active Machine|" + std::u16string(label)));
            ++id;
        }
        internalPlay_ = dynamic_cast<OmKyControlSwitch*>(Declare(7101, u"Editor|2|1", u"Editor|Internal Machine|Play"));
        locate_ = dynamic_cast<OmKyControlSwitch*>(Declare(7201, u"Editor|4|1", u"Editor|External Machines|Locate"));
    }
    void Status(OmKyControl& transport, const Bytes& block)
    {
        transport.OnHostBlock(kActive, block.empty() ? nullptr : block.data(), static_cast<uint32_t>(block.size()));
    }
    // The soft keys lit, by label.
    std::vector<std::u16string> LitSoftKeys()
    {
        std::vector<std::u16string> lit;
        for (const auto& [label, key] : keys_)
            if (key != nullptr && SwitchIndex(*key, 1) == 1)
                lit.push_back(label);
        return lit;
    }
    std::vector<std::string> LitHardwareKeys()
    {
        std::vector<std::string> lit;
        const std::pair<const char*, OmKyControlSwitch*> keys[] = {{"Play", &transport_.PlayKey()},
                                                                   {"Stop", &transport_.StopKey()},
                                                                   {"Record", &transport_.RecordKey()},
                                                                   {"FastForward", &transport_.FastForwardKey()},
                                                                   {"Rewind", &transport_.RewindKey()}};
        for (const auto& [name, key] : keys)
            if (SwitchIndex(*key, 1) == 1)
                lit.emplace_back(name);
        return lit;
    }
    std::string Shown()
    {
        KyPrimitiveControl* text = nullptr;
        tString value;
        if (transport_.TimeDisplay().Wrapper().GetPrimitive(0, text) == 0 && text != nullptr)
            text->GetValueAtString(0, value, 2);
        return Utf8FromWide(value);
    }
    void Press(uint32_t controlId, uint32_t member = 0)
    {
        transport_.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, controlId, member, 0, nullptr, 1, nullptr);
    }

    HostLink link_;
    OmTransport transport_{&link_};
    std::map<std::u16string, OmKyControlSwitch*> keys_;
    OmKyControlSwitch* internalPlay_ = nullptr;
    OmKyControlSwitch* locate_ = nullptr;
};

TEST_F(OmTransportTest, TheStatusWordsTopByteLightsTheKeysOfItsBits)
{
    DeclareSession();
    const struct {
        Bytes block;
        std::vector<std::u16string> soft;
        std::vector<std::string> hardware;
    } rows[] = {
        {{0, 0, 0, 0x01}, {u"Play"}, {"Play"}},
        {{0, 0, 0, 0x41}, {u"Play Reverse"}, {}},
        {{0, 0, 0, 0}, {u"Stop"}, {"Stop"}},
        {{0, 0, 0, 0x12}, {u"Fast Forward", u"Record"}, {"Record", "FastForward"}},
        {{0xff, 0xff, 0xff, 0x0c}, {u"Fast Rewind", u"Pause"}, {"Rewind"}},
        // Bit 0x20 belongs to no command.
        {{0, 0, 0, 0x20}, {}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.block[3]));
        Status(transport_.ActiveTransport(), row.block);
        EXPECT_EQ(LitSoftKeys(), row.soft);
        EXPECT_EQ(LitHardwareKeys(), row.hardware);
    }
}

// A word with the last top byte again changes no LED, whatever its lower
// bytes; a block too short for the word changes nothing.
TEST_F(OmTransportTest, OnlyANewTopByteOfAWholeWordTouchesTheLeds)
{
    DeclareSession();
    // Before any word, three bytes of a stopped word light no stop pair.
    Status(transport_.ActiveTransport(), {0, 0, 0});
    EXPECT_EQ(LitHardwareKeys(), (std::vector<std::string>{}));

    Status(transport_.ActiveTransport(), {0, 0, 0, 1});
    ASSERT_EQ(LitHardwareKeys(), (std::vector<std::string>{"Play"}));
    ShowIndex(transport_.PlayKey(), 1, 0);
    ShowIndex(*keys_[u"Play"], 1, 0);
    Status(transport_.ActiveTransport(), {0x12, 0x34, 0x56, 1});
    EXPECT_EQ(LitHardwareKeys(), (std::vector<std::string>{}));
    EXPECT_EQ(LitSoftKeys(), (std::vector<std::u16string>{}));
    // Three bytes of a stopped word: not a word.
    Status(transport_.ActiveTransport(), {0, 0, 0});
    EXPECT_EQ(LitHardwareKeys(), (std::vector<std::string>{}));
    transport_.ActiveTransport().OnHostBlock(kActive, nullptr, 4);
    EXPECT_EQ(LitHardwareKeys(), (std::vector<std::string>{}));
    Status(transport_.ActiveTransport(), {0, 0, 0, 0});
    EXPECT_EQ(LitHardwareKeys(), (std::vector<std::string>{"Stop"}));
}

// The internal machine's "Play" follows the internal transport and has no
// hardware key; "Locate" of the external machines is a plain soft key.
TEST_F(OmTransportTest, TheInternalMachinesPlayFollowsItsOwnStatusAndLocateIsAPlainKey)
{
    DeclareSession();
    ASSERT_NE(internalPlay_, nullptr);
    ASSERT_NE(locate_, nullptr);
    Status(transport_.InternalTransport(), {0, 0, 0, 1});
    EXPECT_EQ(SwitchIndex(*internalPlay_, 1), 1);
    EXPECT_EQ(LitSoftKeys(), (std::vector<std::u16string>{}));
    EXPECT_EQ(LitHardwareKeys(), (std::vector<std::string>{}));
    Status(transport_.ActiveTransport(), {0, 0, 0, 1});
    Status(transport_.InternalTransport(), {0, 0, 0, 0});
    EXPECT_EQ(SwitchIndex(*internalPlay_, 1), 0);
    EXPECT_EQ(LitHardwareKeys(), (std::vector<std::string>{"Play"}));
    EXPECT_EQ(SwitchIndex(*locate_, 1), 0);

    const OmSoftKeyGroup* external = transport_.FindGroup(u"External Machines");
    ASSERT_NE(external, nullptr);
    ASSERT_EQ(external->keys.size(), 1u);
    EXPECT_EQ(external->keys[0].get(), locate_);
    EXPECT_EQ(locate_->SwitchMode(), OmKyControlSwitch::kTrigger);
    ASSERT_NE(transport_.FindGroup(u"Internal Machine"), nullptr);
    EXPECT_EQ(transport_.FindGroup(u"Internal Machine")->keys.size(), 1u);
}

TEST_F(OmTransportTest, TheKeysSendTheirCommandsAsTriggersOfType6)
{
    DeclareSession();
    transport_.OnParametersComplete();
    link_.Take();
    // Hardware keys by control id: Play 1, Stop 2, Record 3, FastForward 4,
    // Rewind 5.
    for (uint32_t control : {1u, 2u, 3u, 4u, 5u})
        Press(control);
    EXPECT_EQ(link_.Take(), (Sent{"1 7001 6 -", "1 7002 6 -", "1 7003 6 -", "1 7006 6 -", "1 7005 6 -"}));
    const OmSoftKeyGroup* active = transport_.FindGroup(u"Active Machine");
    ASSERT_NE(active, nullptr);
    Press(static_cast<uint32_t>(active->groupId), keys_[u"Play"]->memberIndex);
    Press(static_cast<uint32_t>(transport_.FindGroup(u"External Machines")->groupId), locate_->memberIndex);
    EXPECT_EQ(link_.Take(), (Sent{"1 7001 6 -", "1 7201 0 -"}));
}

TEST_F(OmTransportTest, TheTimeRecordShowsAsHoursMinutesSecondsFrames)
{
    ASSERT_EQ(Declare(kTimeCode, u"Machines|1|2", u"Machines|Active|TimeCode", 4), &transport_.TimeDisplay());
    EXPECT_EQ(Shown(), "00:00:00:00");
    const auto Show = [&](const Bytes& record) {
        transport_.TimeDisplay().OnHostBlock(kTimeCode, record.data(), static_cast<uint32_t>(record.size()));
        return Shown();
    };
    EXPECT_EQ(Show({0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}), "01:02:03:04");
    // Byte 0, the word at 8 and the byte at 12 are not shown.
    EXPECT_EQ(Show({9, 1, 2, 3, 4, 0, 0, 0, 7, 7, 7, 7, 7}), "01:02:03:04");
    EXPECT_EQ(Show({0, 23, 59, 59, 29, 0, 0, 0, 0, 0, 0, 0, 0}), "23:59:59:29");
    // Twelve bytes are not a record.
    EXPECT_EQ(Show({0, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0}), "23:59:59:29");
    // Nineteen characters at most.
    EXPECT_EQ(Show({0, 1, 2, 3, 0xff, 0xff, 0xff, 0x7f, 0, 0, 0, 0, 0}), "01:02:03:2147483647");
    EXPECT_EQ(Show({0, 1, 2, 3, 0, 0, 0, 0x80, 0, 0, 0, 0, 0}), "01:02:03:-214748364");
    EXPECT_EQ(Show({0, 255, 255, 255, 0, 0, 0, 0x80, 0, 0, 0, 0, 0}), "255:255:255:-214748");
}

TEST_F(OmTransportTest, TheSameTimeAgainSendsNoText)
{
    Declare(kTimeCode, u"Machines|1|2", u"Machines|Active|TimeCode", 4);
    const Bytes record{0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    transport_.TimeDisplay().OnHostBlock(kTimeCode, record.data(), 13);
    KyPrimitiveControl* text = nullptr;
    ASSERT_EQ(transport_.TimeDisplay().Wrapper().GetPrimitive(0, text), 0);
    ASSERT_EQ(text->ChangeText(u"changed", 0), 0);
    transport_.TimeDisplay().OnHostBlock(kTimeCode, record.data(), 13);
    EXPECT_EQ(Shown(), "changed");
}

TEST_F(OmTransportTest, ATickAsksForTheBoundTimeCodeAndTransports)
{
    transport_.OnHostTick();
    EXPECT_EQ(link_.Take(), Sent{});
    DeclareSession();
    transport_.OnHostTick();
    EXPECT_EQ(link_.Take(), (Sent{"2 6001 0 -", "2 6004 0 -"}));
    Declare(kTimeCode, u"Machines|1|2", u"Machines|Active|TimeCode", 4);
    transport_.OnHostTick();
    EXPECT_EQ(link_.Take(), (Sent{"2 6002 0 -", "2 6001 0 -", "2 6004 0 -"}));
}

TEST_F(OmTransportTest, OtherPagesAndNamesAreNotTheTransports)
{
    EXPECT_EQ(Declare(1, u"Mixer|1|Transport", u"Machines|Active|Transport"), nullptr);
    EXPECT_EQ(Declare(2, u"Machines|1|1", u"Machines|Active|Position"), nullptr);
    EXPECT_EQ(Declare(3, u"Editor|1|1", u"Editor|Edit Menu|Undo"), nullptr);
    EXPECT_EQ(Declare(4, u"Machines|1|1", u"Editor|Remote|Play"), nullptr);
    // A command outside the table is a plain soft key of its group.
    auto* key = dynamic_cast<OmKyControlSwitch*>(Declare(5, u"Editor|1|9", u"Editor|Active Machine|Eject"));
    ASSERT_NE(key, nullptr);
    Status(transport_.ActiveTransport(), {0, 0, 0, 0xff});
    EXPECT_EQ(SwitchIndex(*key, 1), 0);
}

}  // namespace
