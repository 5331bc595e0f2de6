// The adapter with the protocol library running: what it sends the host for
// each message, and what reaches a control bound to a parameter.
#include "adapters/kivas/adapter/OmAdapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <span>

#include "adapters/kivas/adapter/tests/KivasRecorder.h"
#include "adapters/kivas/controls/OmFaderTable.h"
#include "adapters/kivas/controls/OmKyControlAutomation.h"
#include "adapters/kivas/controls/OmKyControlKnobCell.h"
#include "adapters/kivas/controls/OmKyControlMultiMeter.h"
#include "adapters/kivas/controls/OmKyControlSwitch.h"
#include "adapters/kivas/controls/tests/FakeControl.h"
#include "adapters/kivas/processors/OmChannelTable.h"
#include "adapters/kivas/processors/OmFixedProcessors.h"
#include "adapters/kivas/processors/OmMonitor.h"
#include "adapters/kivas/processors/OmSystem.h"
#include "client/KyCallbackArgForms.h"
#include "client/KyClientText.h"
#include "client/KyPrimitiveGraph.h"
#include "client/KyPrimitiveKinds.h"
#include "client/KyPrimitiveTable.h"
#include "client/KyTableManager.h"

namespace {

// Fixture for adapter tests: every test gets a freshly made adapter wired to a recorder. Messages
// from the host enter through Send, surface events go straight to the node or a processor, and
// whatever the adapter sends back is read with sink_.Take().
class OmAdapterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id in the directory name keeps two test processes that run at once from
        // sharing a home. The variable is set for the suite as a whole, so it is in place before
        // SetUp makes the first adapter.
        const auto home = std::filesystem::temp_directory_path() / ("kivas-adapter-" + std::to_string(getpid()));
        std::filesystem::create_directories(home);
        setenv("DODOREZE_HOME", home.c_str(), 1);
    }

    void SetUp() override
    {
        adapter_ = std::make_unique<OmAdapter>();
        adapter_->SetSink(&sink_);
    }
    void TearDown() override { adapter_.reset(); }

    // Plays the host: the adapter lock is held for the one Dispatch and released on return. A test
    // that builds controls directly has to take the lock itself, in a scope that ends before its
    // next Send.
    void Send(const KivasMessage& message)
    {
        // Dispatch gets pointers into the message, which belongs to the caller and lives until the
        // call returns.
        KyScopedLock hold(OmAdapter::AdapterLock());
        adapter_->Dispatch(&message.header, message.Data());
    }
    void Start()
    {
        KyScopedLock hold(OmAdapter::AdapterLock());
        adapter_->Start();
    }
    void Stop()
    {
        KyScopedLock hold(OmAdapter::AdapterLock());
        adapter_->Stop();
    }
    // Start, then a list of one parameter on no processor: live.
    void StartLive()
    {
        Start();
        // Code 1 opens the parameter list, code 3 declares a parameter by id and path, and code 2
        // ends the list, which makes the adapter ready.
        Send(KivasMessage::Of(1, 1, 0, 0, {}));
        Send(KivasMessage::Text(1, 3, 40, "Editor|x"));
        Send(KivasMessage::Of(1, 2, 0, 0, {}));
        // Drops the started and ready messages, so the next Take in a test holds just what that
        // test caused.
        sink_.Take();
    }
    // The node raising an attach with these two texts.
    void Attach(const char* first, const char* second)
    {
        // The form carries two raw pointers, the first at byte 0 and the second at byte 8. The
        // memcpy calls copy the pointer values and not the texts, so both strings must outlive the
        // callback. A null pointer passes through as null.
        KyTwoTextsForm form;
        std::memcpy(form.bytes.data(), &first, sizeof first);
        std::memcpy(form.bytes.data() + 8, &second, sizeof second);
        int32_t result = 0;
        adapter_->Node()->OnCallback(kEVT_NODE_SurfaceID, &form, nullptr, nullptr, result);
    }

    // Declared ahead of the adapter so that it is destroyed after it: the adapter holds a plain
    // pointer to the recorder and still sends through it while being released.
    KivasRecorder sink_;
    std::unique_ptr<OmAdapter> adapter_;
};

TEST_F(OmAdapterTest, EveryAdapterMadeFindsTheFaderTableRegistered)
{
    // The second adapter follows a library shut down with the first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            // The reset has to come first. Assigning the new adapter directly would construct it
            // while the old one still lived, and the round would not cover a start after a full
            // shutdown.
            adapter_.reset();
            adapter_ = std::make_unique<OmAdapter>();
        }
        KyPrimitiveTable* table = nullptr;
        ASSERT_EQ(KyTableManager::GetInstance()->GetTableByName(kFaderTableName, table), 0);
        ASSERT_NE(table, nullptr);
        tString text;
        // Reading one entry's text shows that the registered table is also filled: index 949 lies
        // above unity and formats with a sign and two decimals.
        ASSERT_EQ(table->GetValueAtString(949, text, 2), 0);
        EXPECT_EQ(text, u"+10.06 dB");
    }
}

TEST_F(OmAdapterTest, StartSendsStartedOnceAndStopSendsNotReady)
{
    ASSERT_FALSE(adapter_->IsInert());
    Start();
    // The second Start has no effect: one message goes out and the processor count stays at seven.
    Start();
    auto sent = sink_.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].HeaderHex(), "05000d0000000100000000000000000000000000");
    EXPECT_FALSE(sent[0].hadData);
    EXPECT_EQ(adapter_->Processors().size(), 7u);
    Stop();
    // A second Stop is just as silent. The first one sends the single not-ready message and
    // empties the processor list.
    Stop();
    sent = sink_.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].HeaderHex(), "050007000000ffffffff00000000010000000100");
    EXPECT_EQ(sent[0].data, std::vector<uint8_t>{0});
    EXPECT_TRUE(adapter_->Processors().empty());
}

TEST_F(OmAdapterTest, ParameterListEndsReadyOnceUntilTheNextStart)
{
    Start();
    sink_.Take();
    Send(KivasMessage::Of(1, 1, 0, 0, {}));
    Send(KivasMessage::Text(1, 3, 7, "Mixer|3|Volume"));
    Send(KivasMessage::Float(1, 6, 0, 2.0f));
    Send(KivasMessage::Text(1, 3, 8, "Editor|Jog"));
    Send(KivasMessage::Of(1, 2, 0, 0, {}));
    auto sent = sink_.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].HeaderHex(), "050007000000ffffffff00000000010000000100");
    // Ready and not ready have identical headers, and the data byte tells them apart: 1 here at
    // the end of the list, 0 after Stop. The declarations themselves cause no message.
    EXPECT_EQ(sent[0].data, std::vector<uint8_t>{1});
    // The list is complete: codes 1 and 2 do nothing until the next Start.
    Send(KivasMessage::Of(1, 1, 0, 0, {}));
    Send(KivasMessage::Of(1, 2, 0, 0, {}));
    EXPECT_TRUE(sink_.Take().empty());
    // A Stop and Start re-arm the list. The started message is taken away first, so the size of 1
    // below counts the ready message alone.
    Stop();
    Start();
    sink_.Take();
    Send(KivasMessage::Of(1, 1, 0, 0, {}));
    Send(KivasMessage::Of(1, 2, 0, 0, {}));
    EXPECT_EQ(sink_.Take().size(), 1u);
}

TEST_F(OmAdapterTest, ValueTypeDeclarationTruncatesAndSurvivesTheNextParameter)
{
    struct Case {
        float value;
        uint16_t type;
    };
    // The declared type arrives as a float and is cut toward zero, then kept to its low 16 bits:
    // 8.9 gives 8, 65537.5 gives 65537 and so 1, and -1 gives 0xFFFF. NaN and infinity have no
    // integer value and give 0.
    const Case cases[] = {{8.9f, 8},
                          {2.0f, 2},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 0},
                          {65537.5f, 1},
                          {-1.0f, 0xFFFF}};
    Start();
    for (const Case& c : cases) {
        // The type is declared after parameter 1 and read after parameter 2, so a new declaration
        // must leave the type of the previous one in the descriptor.
        Send(KivasMessage::Text(1, 3, 1, "Editor|a"));
        Send(KivasMessage::Float(1, 6, 0, c.value));
        Send(KivasMessage::Text(1, 3, 2, "Editor|b"));
        EXPECT_EQ(adapter_->Descriptor().valueType, c.type) << c.value;
    }
    // Too short a float changes nothing.
    Send(KivasMessage::Float(1, 6, 0, 4.0f));
    Send(KivasMessage::Of(1, 6, 0, 2, {0, 0}));
    EXPECT_EQ(adapter_->Descriptor().valueType, 4);
}

TEST_F(OmAdapterTest, NumbersAreTakenOnlyAsFloats)
{
    Start();
    Send(KivasMessage::Text(1, 3, 1, "Editor|a"));
    Send(KivasMessage::Float(1, 7, 0, 1.5f));
    // The bytes still hold a proper float 3.0, and just the type in the header says block. The
    // second number staying at 0 shows that the type is checked and not merely the length.
    KivasMessage wrongType = KivasMessage::Float(1, 8, 0, 3.0f);
    wrongType.header.valueType = kKivasValueBlock;
    Send(wrongType);
    EXPECT_EQ(adapter_->Descriptor().firstNumber, 1.5f);
    EXPECT_EQ(adapter_->Descriptor().secondNumber, 0.0f);
}

TEST_F(OmAdapterTest, ParameterMessagesReachTheBoundControlWhenWellFormed)
{
    StartLive();
    FakeControl control;
    // Puts the fake in the lookup under id 9, so messages of class 3 for that id end up in
    // control.calls. Id 10 stays unbound for the case that expects no control.
    OmKyProcessor::RegisterParameter(9, &control);
    // Losing the terminator and setting the length to the four letters gives a header and data
    // that agree with each other, so the missing zero byte is the one reason to refuse the text.
    KivasMessage unterminated = KivasMessage::Text(3, 10, 9, "Name");
    unterminated.data.pop_back();
    unterminated.header.dataLength = 4;
    KivasMessage nullData = KivasMessage::Float(3, 1, 9, 1.0f);
    nullData.data.clear();  // length 4 stays in the header
    // A null expectation means the control must see no call. Code 1 delivers float, bool, byte and
    // block values but not text, which arrives through codes 10 and 16. A byte that is not valid
    // UTF-8, such as the trailing FF, reaches the control as the replacement character EF BF BD.
    const std::pair<KivasMessage, const char*> cases[] = {
        {KivasMessage::Float(3, 1, 9, 0.25f), "float 9 0.25"},
        {KivasMessage::Of(3, 1, 9, kKivasValueFloat, {0, 0}), nullptr},
        {nullData, nullptr},
        {KivasMessage::Of(3, 1, 9, kKivasValueBool, {1}), "bool 9 1"},
        {KivasMessage::Of(3, 1, 9, kKivasValueBool, {}), nullptr},
        {KivasMessage::Of(3, 1, 9, kKivasValueByte, {200}), "byte 9 200"},
        {KivasMessage::Of(3, 1, 9, kKivasValueBlock, {1, 2, 3}), "block 9 3"},
        {KivasMessage::Of(3, 1, 9, kKivasValueText, {'a', 0}), nullptr},
        {KivasMessage::Text(3, 10, 9, "Gr\xC3\xBCn\xFF"), "name 9 Gr\xC3\xBCn\xEF\xBF\xBD"},
        {unterminated, nullptr},
        {KivasMessage::Text(3, 16, 9, "-3 dB"), "text 9 -3 dB"},
        {KivasMessage::Float(3, 18, 9, 0.5f), "position 9 0.500000"},
        {KivasMessage::Float(3, 1, 10, 0.5f), nullptr},  // no control for the id
        {KivasMessage::Float(7, 1, 9, 0.5f), nullptr},   // a class not used
        {KivasMessage::Float(3, 4, 9, 0.5f), nullptr},   // a code not used
    };
    for (const auto& [message, expected] : cases) {
        control.calls.clear();
        Send(message);
        if (expected == nullptr)
            EXPECT_TRUE(control.calls.empty()) << +message.header.code << " " << +message.header.valueType;
        else
            EXPECT_EQ(control.calls, std::vector<std::string>{expected});
    }
    // Stopped, the adapter routes nothing.
    Stop();
    control.calls.clear();
    Send(KivasMessage::Float(3, 1, 9, 0.25f));
    EXPECT_TRUE(control.calls.empty());
    EXPECT_EQ(adapter_->FindParameterControl(9), nullptr);
}

TEST_F(OmAdapterTest, NodeDataIsKeptAndAnsweredIdleOrStarted)
{
    // Code 15 asks for the stored block and code 14 stores one. Before any block has arrived the
    // request is still answered, with a reply that has no data.
    Send(KivasMessage::Of(5, 15, 0, 0, {}));
    auto sent = sink_.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].HeaderHex(), "0500100000000100000000000000000000000400");
    EXPECT_FALSE(sent[0].hadData);

    std::vector<uint8_t> block(64);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 7);
    Send(KivasMessage::Of(5, 14, 0, kKivasValueBlock, block));
    // Not a block: ignored.
    Send(KivasMessage::Of(5, 14, 0, kKivasValueText, {1, 0}));
    // Going live and stopping again must not lose the block. Asking twice afterwards shows that an
    // answer does not use it up, since both replies carry the full 64 bytes.
    StartLive();
    Stop();
    sink_.Take();
    Send(KivasMessage::Of(5, 15, 0, 0, {}));
    Send(KivasMessage::Of(5, 15, 0, 0, {}));
    sent = sink_.Take();
    ASSERT_EQ(sent.size(), 2u);
    for (const KivasRecord& record : sent) {
        // The unary plus makes a plain value of the field, so the check binds its reference to a
        // copy and not to a member of the packed header.
        EXPECT_EQ(+record.header.dataLength, 64u);
        EXPECT_EQ(+record.header.valueType, +kKivasValueBlock);
        EXPECT_EQ(record.data, block);
    }
}

TEST_F(OmAdapterTest, DataRequestHandsACopyThatOutlivesTheNextBlock)
{
    Send(KivasMessage::Of(5, 14, 0, kKivasValueBlock, {1, 2, 3, 4}));
    KyDataTransferForm form;
    // The start value of -1 is neither success nor touched by a refusal, so 0 below proves that
    // the request was answered, and a remaining -1 proves that it was not.
    int32_t result = -1;
    adapter_->Node()->OnCallback(kEVT_NODE_SurfaceRequestingData, &form, nullptr, nullptr, result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(form.second, 4);
    // The form returns an address in value and a length in second. The handed bytes must stay
    // readable after the callback and after the stored block changes, so they have to be a copy
    // apart from the stored one.
    const auto* handed = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(form.value));
    // The host replaces the block before the library reads the one it was handed.
    Send(KivasMessage::Of(5, 14, 0, kKivasValueBlock, {9, 9}));
    EXPECT_EQ(std::vector<uint8_t>(handed, handed + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    // An empty block is not handed out.
    Send(KivasMessage::Of(5, 14, 0, kKivasValueBlock, {}));
    KyDataTransferForm none;
    result = -1;
    adapter_->Node()->OnCallback(kEVT_NODE_SurfaceRequestingData, &none, nullptr, nullptr, result);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(none.value, 0u);
}

TEST_F(OmAdapterTest, IdentityFollowsTheSurfaceFamily)
{
    const std::string kZozivi = "{4E72A9D1-0B36-4c85-9F24-7D18C3E5A60B}";
    const std::string kOther = "{D83B5E20-6C9A-4F17-A3E6-0B92F4C71D85}";
    // No surface has attached yet, so the request gets a reply without an identity.
    Send(KivasMessage::Of(5, 19, 0, 0, {}));
    auto sent = sink_.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].HeaderHex(), "0500140000000000000000000000000000000000");

    // The family must match as a whole and in its case: one letter more, or a small first letter,
    // already leads to the other identifier.
    const std::pair<const char*, std::string> cases[] = {{"Zozivi", kZozivi}, {"ZoziviX", kOther}, {"zozivi", kOther}};
    for (const auto& [family, guid] : cases) {
        Attach(family, "unit");
        Send(KivasMessage::Of(5, 19, 0, 0, {}));
        sent = sink_.Take();
        ASSERT_EQ(sent.size(), 2u) << family;  // the attach's reply, then the request's
        for (const KivasRecord& record : sent) {
            EXPECT_EQ(record.HeaderHex(), "0500140000000000000000000000280000000300");
            std::string expected = guid;
            // The text goes out with two zero bytes after it: 38 characters of the braced
            // identifier and 2 zeros make 40, which is the 28 in the expected header's length.
            expected.append(2, '\0');
            EXPECT_EQ(std::string(record.data.begin(), record.data.end()), expected);
        }
    }
    const std::string longName(300, 'n');
    // A name longer than 255 characters is cut to its first 255, and a null second text is stored
    // as an empty one.
    Attach(longName.c_str(), nullptr);
    EXPECT_EQ(adapter_->Node()->GetSurfaceIdentity().first, longName.substr(0, 255));
    EXPECT_EQ(adapter_->Node()->GetSurfaceIdentity().second, "");
    Attach("", "unit");
    // Both attaches since the last Take have sent a reply. The second, with an empty family,
    // carries no identity, just like a request made before the first attach.
    sent = sink_.Take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(+sent[1].header.valueType, +kKivasValueNone);
    EXPECT_FALSE(sent[1].hadData);
}

TEST_F(OmAdapterTest, TicksAndSystemMessagesNeedAStartedAdapter)
{
    FakeControl control;
    Send(KivasMessage::Of(4, 0, 0, 0, {}));
    // The end of a list sent to an idle adapter must not make it ready, and the declaration after
    // it must not reach the descriptor, whose parameter id keeps its start value of -1.
    Send(KivasMessage::Of(1, 2, 0, 0, {}));
    Send(KivasMessage::Text(1, 3, 5, "Editor|a"));
    EXPECT_TRUE(sink_.Take().empty());
    EXPECT_EQ(adapter_->Descriptor().parameterId, -1);
}

TEST_F(OmAdapterTest, ReleaseWithoutStopStopsFirst)
{
    Start();
    sink_.Take();
    // Releasing a started adapter sends the same header as an explicit Stop. The recorder is still
    // alive at this point, and the later reset in TearDown finds an empty pointer and does
    // nothing.
    adapter_.reset();
    const auto sent = sink_.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].HeaderHex(), "050007000000ffffffff00000000010000000100");
}

}  // namespace

namespace {

// Session A's parameters: id, path, detail, extra.
struct Declared {
    // The three texts of one parameter go out as separate messages under this id: path as code 3,
    // detail as code 4, extra as code 5.
    uint32_t id;
    const char* path;
    const char* detail;
    const char* extra;
};
// Two strips and one reset key. The number after the first bar of the path picks the strip, and
// the detail gives its name and format: "Mixer|Vocal (1 - Mono Audio)" reads as name Vocal, format
// Mono. The tests compare outgoing messages by these ids, so changing an id breaks the expected
// lines.
const Declared kSessionA[] = {
    {1001, "Mixer|1|s2ga|Gain", "Mixer|Vocal (1 - Mono Audio)", "Mixer|Strip-1"},
    {1002, "Mixer|1|s3mu|Mute", "Mixer|Vocal (1 - Mono Audio)", "Mixer|Strip-1"},
    {1003, "Mixer|1|s3mu|Solo", "Mixer|Vocal (1 - Mono Audio)", "Mixer|Strip-1"},
    {1004, "Mixer|1|s3mu|Phase", "Mixer|Vocal (1 - Mono Audio)", "Mixer|Strip-1"},
    {1005, "Mixer|1|Output #1|Peak Level", "Mixer|Vocal (1 - Mono Audio)", "Mixer|Strip-1"},
    {1006, "Mixer|1|Automation Mode", "Mixer|Vocal (1 - Mono Audio)", "Mixer|Strip-1"},
    {1010, "Mixer|1|a1aux|Gain", "Mixer|Vocal (1 - Mono Audio)", "Mixer|Strip-1"},
    {2001, "Mixer|2|s2ga|Gain", "Mixer|Talkback (2 - Mono Audio)", "Mixer|Strip-2"},
    {2002, "Mixer|2|s3mu|Mute", "Mixer|Talkback (2 - Mono Audio)", "Mixer|Strip-2"},
    {8001, "Mixer|0|r", "Mixer | Mute Bus 1 | Reset Mute", "Mixer|r"},
};

// A class 3 message as "code id type data", the data a Bool or a Float.
std::string Line(const KivasRecord& record)
{
    std::string line = std::to_string(record.header.messageClass) + " " + std::to_string(record.header.code) + " " +
                       std::to_string(record.header.parameterId) + " " + std::to_string(record.header.valueType);
    // The data is read as a float when the type says so and there are exactly four bytes. Other
    // data shows its first byte alone, and a message without data ends after the type: a gain of
    // -100 reads "3 1 1001 2 -100", a request for it "3 2 1001 0".
    if (record.data.size() == sizeof(float) && record.header.valueType == kKivasValueFloat) {
        float value = 0.0F;
        std::memcpy(&value, record.data.data(), sizeof value);
        char text[32];
        std::snprintf(text, sizeof text, " %g", static_cast<double>(value));
        line += text;
    } else if (!record.data.empty()) {
        line += " " + std::to_string(record.data[0]);
    }
    return line;
}

std::vector<std::string> Lines(const std::vector<KivasRecord>& records)
{
    std::vector<std::string> lines;
    for (const KivasRecord& record : records)
        lines.push_back(Line(record));
    return lines;
}

uint16_t IndexOf(KyControl& control, uint32_t primitive)
{
    KyPrimitiveControl* p = nullptr;
    // A value that stays in place when the primitive is missing or its index can't be read, so a
    // comparison with an expected index fails visibly instead of matching a default 0.
    uint16_t index = 9999;
    if (control.GetPrimitive(primitive, p) == 0 && p != nullptr)
        p->GetCurrentIndex(index);
    return index;
}

}  // namespace

class OmAdapterStripTest : public OmAdapterTest {
protected:
    // Plays a host's complete declaration, from Start to the end of the list. The messages this
    // causes stay in the recorder, so a test that compares later output has to call Take first.
    void DeclareSessionA()
    {
        Start();
        Send(KivasMessage::Of(1, 1, 0, 0, {}));
        for (const Declared& d : kSessionA) {
            Send(KivasMessage::Text(1, 3, d.id, d.path));
            Send(KivasMessage::Text(1, 4, d.id, d.detail));
            Send(KivasMessage::Text(1, 5, d.id, d.extra));
        }
        Send(KivasMessage::Of(1, 2, 0, 0, {}));
    }
    // Dereferences the lookup without a check, and the table returns null for a number out of
    // range. Ask just for strips that have been declared.
    OmChannel& Strip(int32_t n) { return *adapter_->Channels()->GetChannel(n); }
    // A surface event of a strip's control, as the library reports it.
    void Surface(OmKyProcessor& processor, uint32_t control, uint32_t primitiveIndex, KyControl& wrapper,
                 uint16_t value)
    {
        // The event names the control by number and hands over the primitive found in its wrapper.
        // The value is reported in the event alone; the primitive's own index is not moved here.
        KyPrimitiveControl* primitive = nullptr;
        wrapper.GetPrimitive(primitiveIndex, primitive);
        processor.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, control, 0, primitiveIndex, primitive, value, nullptr);
    }
    void Show(OmKyProcessor& processor)
    {
        // Reports the processor as visible on the surface. On becoming visible a strip asks the
        // host for the current values of its parameters, so a Show usually needs a Take after it.
        KyAttributeChangeForm form{};
        form.key = OmKyProcessor::kSurfaceIsVisible;
        form.value = 1;
        processor.OnProcessorCallback(kEVT_AttributeChange, 0, &form);
    }
    void Host(const KivasMessage& message) { Send(message); }
};

using Lines_ = std::vector<std::string>;

TEST_F(OmAdapterStripTest, SessionAMakesStripsWithTheirIdentityAndEndsReady)
{
    DeclareSessionA();
    // While the list is declared, the strips ask for nothing, because no surface shows them yet.
    // The reset key is the one parameter requested, and ready comes last.
    EXPECT_EQ(Lines(sink_.Take()), (Lines_{"5 13 1 0", "3 2 8001 0", "5 7 4294967295 1 1"}));
    ASSERT_TRUE(adapter_->Channels()->HasChannel(1));
    ASSERT_TRUE(adapter_->Channels()->HasChannel(2));
    // Parameter 8001 has strip number 0 in its path, but it belongs to the reset key and must not
    // create a strip.
    EXPECT_FALSE(adapter_->Channels()->HasChannel(0));
    OmChannel& vocal = Strip(1);
    int32_t order = 0;
    int32_t color = 0;
    EXPECT_EQ(vocal.GetAttributeUint32Int32(47, order), 0);
    EXPECT_EQ(vocal.GetAttributeUint32Int32(45, color), 0);
    EXPECT_EQ(order, 1);
    EXPECT_EQ(color, 0xA8A8AE);
    EXPECT_EQ(Utf8FromWide(vocal.GetName()), "Vocal");
    EXPECT_EQ(Utf8FromWide(vocal.GetFormat()), "Mono");
    EXPECT_EQ(OmChannel::GetTalkbackChannel(), &Strip(2));
    // The aux send on an audio strip is a cell of its aux page.
    const auto* send = dynamic_cast<const OmKyControlKnobCell*>(adapter_->FindParameterControl(1010));
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->KnobParameter(), 1010);
    EXPECT_EQ(adapter_->FindParameterControl(1001), vocal.GetFader());
}

TEST_F(OmAdapterStripTest, TheFaderCarriesTouchAndTableGainsToTheHostAndHostValuesBack)
{
    DeclareSessionA();
    sink_.Take();
    OmChannel& vocal = Strip(1);
    KyControlFader& fader = vocal.GetFader()->Wrapper();
    // Primitive 1 is the touch, 0 the fader position and 7 the mute key. Index 728 goes out as a
    // gain of 0 and index 6 as -100. The mute key has no touch of its own, so its value is sent
    // between a touch on and a touch off.
    Surface(vocal, 0, 1, fader, 1);
    Surface(vocal, 0, 0, fader, 728);
    Surface(vocal, 0, 0, fader, 6);
    Surface(vocal, 0, 1, fader, 0);
    Surface(vocal, 0, 7, fader, 1);
    EXPECT_EQ(Lines(sink_.Take()), (Lines_{"3 5 1001 1 1", "3 1 1001 2 0", "3 1 1001 2 -100", "3 5 1001 1 0",
                                           "3 5 1002 1 1", "3 1 1002 1 1", "3 5 1002 1 0"}));
    EXPECT_EQ(IndexOf(fader, 8), 1);

    // Hidden: the gain waits, the mute shows.
    Host(KivasMessage::Of(3, 1, 1002, 1, {0}));
    // The index is remembered because a hidden strip must not move its fader. The same -12 sent
    // after Show does move it, to index 464.
    const uint16_t before = IndexOf(fader, 0);
    Host(KivasMessage::Float(3, 1, 1001, -12.0F));
    EXPECT_EQ(IndexOf(fader, 0), before);
    Host(KivasMessage::Of(3, 1, 1002, 1, {1}));
    EXPECT_EQ(IndexOf(fader, 7), 1);
    EXPECT_EQ(IndexOf(fader, 8), 1);

    Show(vocal);
    // The requests follow the strip's own order of controls and not the ids: phase 1004 comes
    // before solo 1003. The aux send asks with codes 17 and 19 instead of 2, and the peak meter
    // asks for nothing.
    EXPECT_EQ(Lines(sink_.Take()), (Lines_{"3 2 1001 0", "3 2 1002 0", "3 2 1004 0", "3 2 1003 0", "3 2 1006 0",
                                           "3 17 1010 0", "3 19 1010 0"}));
    Host(KivasMessage::Float(3, 1, 1001, -12.0F));
    EXPECT_EQ(IndexOf(fader, 0), 464);
    // A name message replaces the strip's name with the part between the bar and the bracket, here
    // "Lead".
    Host(KivasMessage::Text(3, 10, 1001, "x|Lead (1 - Mono Audio)"));
    EXPECT_EQ(Utf8FromWide(vocal.GetName()), "Lead");
}

TEST_F(OmAdapterStripTest, MetersAutomationAndTheResetKeyFollowTheirParameters)
{
    DeclareSessionA();
    OmChannel& vocal = Strip(1);
    Show(vocal);
    sink_.Take();
    auto* meters = dynamic_cast<OmKyControlMultiMeter*>(adapter_->FindParameterControl(1005));
    ASSERT_NE(meters, nullptr);
    // The meter has its own scale: -12 lands on index 90, while the same number puts a fader on
    // 464.
    Host(KivasMessage::Float(3, 1, 1005, -12.0F));
    EXPECT_EQ(IndexOf(meters->Wrapper(), 0), 90);
    auto* automation = dynamic_cast<OmKyControlAutomation*>(adapter_->FindParameterControl(1006));
    ASSERT_NE(automation, nullptr);
    Host(KivasMessage::Float(3, 1, 1006, 0.0F));
    // The host's mode 0 is shown as position 3 of the switch, so index and mode are not the same
    // number in general. Position 1 below does go out as mode 1.
    EXPECT_EQ(IndexOf(automation->ModeSwitch(), 0), 3);
    Surface(vocal, 9, 0, automation->ModeSwitch(), 1);
    // The system processor is found by its place in the adapter's list. Changing the order in
    // which processors are made breaks this index.
    OmKyProcessor& system = *adapter_->Processors()[5];
    auto* reset = dynamic_cast<OmKyControlSwitch*>(adapter_->FindParameterControl(8001));
    ASSERT_NE(reset, nullptr);
    Surface(system, 0, 0, reset->Switch(), 1);
    const std::vector<KivasRecord> sent = sink_.Take();
    EXPECT_EQ(Lines(sent), (Lines_{"3 1 1006 2 1", "3 1 8001 8"}));
    ASSERT_EQ(sent.size(), 2U);
    const uint32_t length = sent[1].header.dataLength;  // the header is packed
    EXPECT_EQ(length, 0U);
    EXPECT_FALSE(sent[1].hadData);
}

TEST_F(OmAdapterStripTest, ARenamedTalkbackStripLeavesNoTalkbackChannelBehind)
{
    DeclareSessionA();
    Host(KivasMessage::Text(3, 10, 2001, "x|Other (2 - Mono Audio)"));
    EXPECT_EQ(Utf8FromWide(Strip(2).GetName()), "Other");
    // The strip stays the talkback channel after a rename, since the pointer refers to the strip
    // and not to its name. It is shared by the whole class, so Stop has to clear it, or it would
    // outlive the strip.
    EXPECT_EQ(OmChannel::GetTalkbackChannel(), &Strip(2));
    Stop();
    EXPECT_EQ(OmChannel::GetTalkbackChannel(), nullptr);
}

TEST_F(OmAdapterStripTest, AFreshChannelTableGrowsAndNamesItsBuses)
{
    Start();
    KyScopedLock hold(OmAdapter::AdapterLock());
    // Strip number and expected slots: 300 fits in 512 slots, while a number past the end grows
    // the table to just that number plus one, so 512 needs 513 and 600 needs 601.
    const std::pair<int32_t, size_t> grows[] = {{300, 512}, {512, 513}, {600, 601}};
    for (const auto& [n, slots] : grows) {
        OmChannelTable table(adapter_.get(), *adapter_->Node());
        OmParameterDescriptor descriptor;
        ASSERT_NE(table.CreateChannel(n, descriptor), nullptr);
        EXPECT_EQ(table.SlotCount(), slots) << n;
        EXPECT_FALSE(table.HasChannel(-1));
        EXPECT_FALSE(table.HasChannel(static_cast<int32_t>(slots)));
        EXPECT_EQ(table.GetChannel(-1), nullptr);
        // A number far too large is refused with null instead of growing the table to hold it.
        EXPECT_EQ(table.CreateChannel(40000, descriptor), nullptr);
        table.MarkStopped();
    }
    OmChannelTable table(adapter_.get(), *adapter_->Node());
    const char* mixes[] = {"Mixer|A (1 - Stereo Mix)", "Mixer|B (2 - Stereo Mix)", "Mixer|C (3 - Mono Aux)",
                           "Mixer|D (4 - Mono Audio)"};
    for (int32_t n = 1; n <= 4; ++n) {
        OmParameterDescriptor descriptor;
        // The strip number is built as a single digit, which works for the 1 to 4 used here. The
        // path is set before ParsePage reads it, and the detail with the bus type follows before
        // the channel is created.
        descriptor.SetPath(u"Mixer|" + std::u16string(1, static_cast<char16_t>(u'0' + n)) + u"|s2ga|Gain");
        descriptor.ParsePage();
        const std::string detail = mixes[n - 1];
        descriptor.SetDetail(std::u16string(detail.begin(), detail.end()));
        table.CreateChannel(n, descriptor);
    }
    // The type in the brackets decides the list: the two "Stereo Mix" strips give mix names in
    // strip order, "Mono Aux" gives the one aux name, and "Mono Audio" gives neither.
    ASSERT_EQ(table.MixNames().size(), 2U);
    EXPECT_EQ(Utf8FromWide(table.MixNames()[0]), "A");
    EXPECT_EQ(Utf8FromWide(table.MixNames()[1]), "B");
    EXPECT_EQ(table.AuxNames().size(), 1U);
    table.MarkStopped();
}

TEST_F(OmAdapterStripTest, AProcessorMadeWithoutAnAdapterLeavesTheSendersToTheAdapter)
{
    DeclareSessionA();
    sink_.Take();
    {
        // The inner block makes and destroys the processor before the fader is touched. The
        // senders are shared, so neither its construction with a null adapter nor its end may
        // replace or clear them, or the touch below would not reach the recorder.
        KyScopedLock hold(OmAdapter::AdapterLock());
        OmMarker orphan(nullptr);
    }
    EXPECT_FALSE(OmSystem::IsOpenPluginWindows());
    OmChannel& vocal = Strip(1);
    Surface(vocal, 0, 1, vocal.GetFader()->Wrapper(), 1);
    EXPECT_EQ(Lines(sink_.Take()), (Lines_{"3 5 1001 1 1"}));
}

// The keys a host's commands become on "Key Commands": made while the list
// is declared, published at its end, pressed as the library reports it.
TEST_F(OmAdapterStripTest, CommandKeysSendByValueTypeInTheirGroupAndOrder)
{
    Start();
    Send(KivasMessage::Of(1, 1, 0, 0, {}));
    OmKyProcessor* commands = nullptr;
    for (OmKyProcessor* processor : adapter_->Processors()) {
        if (dynamic_cast<OmCommand*>(processor) != nullptr)
            commands = processor;
    }
    ASSERT_NE(commands, nullptr);
    auto& softKeys = static_cast<OmKyProcessorSoftKey&>(*commands);
    struct Case {
        int32_t id;
        uint16_t valueType;
        const char16_t* group;
        int32_t groupOrder;
        const char16_t* name;
        int32_t keyOrder;
        uint32_t groupId;  // the group's control id
        uint32_t member;   // the key's place in its group once published
        int32_t mode;
        uint16_t press;
        Lines_ sent;
    };
    // Groups get control ids in the order they first appear: View 0, Edit 1, Mark 2. Keys are
    // placed by key order: Editor with 4 comes before Mixer with 12, and Paste with -3 before Undo
    // and Redo. Bool and byte commands become two-state keys that send a bool between touches; the
    // other types become triggers that send the type with no data, even for a press value of 0.
    const Case cases[] = {
        {301, kKivasValueBool, u"View", 2, u"Mixer", 12, 0, 1, 1, 1, {"3 5 301 1 1", "3 1 301 1 1", "3 5 301 1 0"}},
        // The group keeps the order it was made with.
        {302, kKivasValueByte, u"View", 7, u"Editor", 4, 0, 0, 1, 0, {"3 5 302 1 1", "3 1 302 1 0", "3 5 302 1 0"}},
        {303, kKivasValueNone, u"Edit", 1, u"Undo", 0, 1, 1, 0, 1, {"3 1 303 0"}},
        // Equal orders keep the order the keys were made in.
        {304, kKivasValueFloat, u"Edit", 1, u"Redo", 0, 1, 2, 0, 1, {"3 1 304 2"}},
        {305, kKivasValueBlock, u"Edit", 5, u"Paste", -3, 1, 0, 0, 0, {"3 1 305 4"}},
        {306, kKivasValueText, u"Mark", 0, u"Drop", 0, 2, 0, 0, 1, {"3 1 306 3"}},
    };
    std::vector<OmKyControlSwitch*> keys;
    {
        // Keys are made directly on the processor, so the lock is taken here. The scope ends
        // before the next Send, which takes the lock itself.
        KyScopedLock hold(OmAdapter::AdapterLock());
        for (const Case& c : cases) {
            keys.push_back(softKeys.CreateSoftKey(c.id, c.valueType, c.group, c.groupOrder, c.name, c.keyOrder));
            ASSERT_NE(keys.back(), nullptr);
        }
    }
    // The end of the list publishes the groups and gives the keys their final places, so member
    // numbers are checked after this point.
    Send(KivasMessage::Of(1, 2, 0, 0, {}));
    for (const char16_t* group : {u"Mark", u"Edit", u"View"})
        ASSERT_NE(softKeys.FindGroup(group), nullptr);
    std::vector<void*> published;
    commands->GetContainedControls(published);
    // The published order follows the group order, Mark 0, Edit 1, View 2, and not the control
    // ids, which run the other way here.
    EXPECT_EQ(published,
              (std::vector<void*>{softKeys.FindGroup(u"Mark")->Handle(), softKeys.FindGroup(u"Edit")->Handle(),
                                  softKeys.FindGroup(u"View")->Handle()}));
    EXPECT_EQ(softKeys.FindGroup(u"View")->orderValue, 2);

    // Hidden, the processor leaves its keys live: they have no owner.
    KyAttributeChangeForm hide{};
    hide.key = OmKyProcessor::kSurfaceIsVisible;
    hide.value = 0;
    commands->OnProcessorCallback(kEVT_AttributeChange, 0, &hide);
    sink_.Take();
    for (size_t i = 0; i < keys.size(); ++i) {
        const Case& c = cases[i];
        OmKyControlSwitch& key = *keys[i];
        SCOPED_TRACE(Utf8FromWide(c.name));
        EXPECT_EQ(key.memberIndex, c.member);
        // An event from the surface carries a group id and a member number, and this lookup has to
        // lead back to the same key for its press to send the right command.
        EXPECT_EQ(commands->FindControl(c.groupId, c.member), &key);
        EXPECT_TRUE(key.IsLive());
        EXPECT_EQ(key.SwitchMode(), c.mode);
        KyPrimitiveControl* state = nullptr;
        KyPrimitiveControl* led = nullptr;
        // Primitive 0 is the key's state and primitive 1 its light. The mode is checked on the
        // library's primitive too, because the surface goes by that one and not by the wrapper's
        // copy.
        ASSERT_EQ(key.Switch().GetPrimitive(0, state), 0);
        ASSERT_EQ(key.Switch().GetPrimitive(1, led), 0);
        int32_t mode = -1;
        ASSERT_NE(dynamic_cast<KyPrimitiveSwitch*>(state), nullptr);
        EXPECT_EQ(dynamic_cast<KyPrimitiveSwitch*>(state)->GetSwitchMode(mode), 0);
        EXPECT_EQ(mode, c.mode);
        int32_t color = -1;
        EXPECT_EQ(led->GetAttributeUint32Int32(25, color), 0);
        EXPECT_EQ(color, 2);
        tString name;
        tString persistence;
        EXPECT_EQ(key.Switch().GetAttributeUint32String(5, name), 0);
        EXPECT_EQ(key.Switch().GetSimplePersistenceID(persistence), 0);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(persistence, c.name);

        commands->OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, c.groupId, c.member, 0, state, c.press, nullptr);
        const std::vector<KivasRecord> sent = sink_.Take();
        EXPECT_EQ(Lines(sent), c.sent);
        ASSERT_FALSE(sent.empty());
        // A trigger carries no data at all; a two-state key's value one byte.
        const uint32_t length = sent[sent.size() > 1 ? 1 : 0].header.dataLength;
        EXPECT_EQ(length, c.mode == OmKyControlSwitch::kTwoState ? 1U : 0U);
        EXPECT_EQ(sent[0].hadData, c.mode == OmKyControlSwitch::kTwoState);
    }
}

// A stereo strip's two stereo panners, declared by the host: the page a
// surface engages on the strip makes its panner current, the host's
// balance draws the current one, and a surface turn reaches the host.
TEST_F(OmAdapterStripTest, TheEngagedPannerPageOfAStripIsCurrentAndFollowsBothWays)
{
    Start();
    Send(KivasMessage::Of(1, 1, 0, 0, {}));
    // The two panners differ in the key of their path. Codes 7 and 8 give each balance its two
    // range numbers, 0 and 1.
    for (const auto& [id, key] : {std::pair{3010U, "a1stmi"}, std::pair{3011U, "a2stmi"}}) {
        Send(KivasMessage::Text(1, 3, id, std::string("Mixer|3|") + key + "|Balance"));
        Send(KivasMessage::Text(1, 4, id, "Mixer|Keys (3 - Stereo Audio)"));
        Send(KivasMessage::Text(1, 5, id, "Mixer|Strip-3"));
        Send(KivasMessage::Float(1, 7, id, 0.0F));
        Send(KivasMessage::Float(1, 8, id, 1.0F));
    }
    Send(KivasMessage::Of(1, 2, 0, 0, {}));
    OmChannel& keys = Strip(3);
    Show(keys);
    sink_.Take();
    OmPan& pan = keys.Pan();
    ASSERT_EQ(pan.Panners().size(), 2U);
    // The list holds the panner declared last at the front, so the first declared sits at index 1.
    // That one is current until a page is engaged.
    PannerEntry* second = pan.Panners()[0].get();
    PannerEntry* first = pan.Panners()[1].get();
    ASSERT_EQ(pan.CurrentPanner(), first);
    auto point = [&] {
        // The start value of -1 is outside the expected positions, so a missing graph shows up as
        // a failed comparison.
        KyPrimitiveGraph::tPoint at{-1.0F, -1.0F};
        if (auto* graph = dynamic_cast<KyPrimitiveGraph*>(pan.GraphPoint(0)))
            graph->GetPoint(at);
        return at.x;
    };
    Host(KivasMessage::Text(3, 16, 3010, "0.8"));
    Host(KivasMessage::Text(3, 16, 3011, "0.3"));
    // The point lies at half the balance of the current panner: 0.8 gives 0.4. The 0.3 sent to the
    // other panner is kept but not drawn until that panner is selected.
    EXPECT_FLOAT_EQ(point(), 0.4F);

    // Only an engaged page of a panner selects it.
    struct Engage {
        int32_t entryType;
        int32_t keyIsText;
        int32_t key;
        int32_t value;
        uint32_t control;
        bool selects;
    };
    // The control id of the second panner's knob page is looked up, not fixed, so the cases below
    // hit the right page wherever the strip placed it.
    const uint32_t page = static_cast<uint32_t>(second->knobSet->ControlId());
    // The first six cases each spoil one part of the event: the key, the value, the kind of key,
    // the entry type, or the control. The last has every part right. It must stay last, because
    // the selection remains and later cases expecting the first panner would fail.
    for (const Engage& e :
         {Engage{4, 0, 11, 1, page, false}, Engage{4, 0, 12, 0, page, false}, Engage{4, 1, 12, 1, page, false},
          Engage{5, 0, 12, 1, page, false}, Engage{4, 0, 12, 1, 27, false}, Engage{4, 0, 12, 1, 157, false},
          Engage{4, 0, 12, 1, page, true}}) {
        KyAttributeChangeForm form{};
        form.secondWord = e.entryType;
        form.keyIsText = e.keyIsText;
        form.key = e.key;
        form.value = e.value;
        keys.OnControlCallback(kEVT_AttributeChange, 0, e.control, 0, nullptr, &form);
        EXPECT_EQ(pan.CurrentPanner(), e.selects ? second : first) << e.key << " " << e.value << " " << e.control;
    }
    // The newly selected panner is drawn with the value it received while it was not current: half
    // of 0.3.
    EXPECT_FLOAT_EQ(point(), 0.15F);

    // A turn of the second panner's Balance on its page.
    auto* balance = dynamic_cast<OmKyControlKnobCellPan*>(adapter_->FindParameterControl(3011));
    ASSERT_NE(balance, nullptr);
    float value = 0.0F;
    // The expected value is read from the knob's own table, so the test does not depend on what
    // index 150 stands for. The text is built with the same %g that Line uses, so the two strings
    // can be compared.
    ASSERT_EQ(balance->Knob()->GetValueAtFloat(150, value), 0);
    keys.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, page, static_cast<uint32_t>(balance->memberIndex), 0,
                             balance->Knob(), 150, nullptr);
    char text[32];
    std::snprintf(text, sizeof text, "3 1 3011 2 %g", static_cast<double>(value));
    EXPECT_EQ(Lines(sink_.Take()), (Lines_{text}));
    EXPECT_FLOAT_EQ(point(), value * 0.5F);
}

// Session A's monitor: no talkback parameter, so the strip "Talkback"
// stands in for it.
const Declared kMonitorA[] = {
    {5001, "Monitor|Volume dB", "Monitor|Volume", "Monitor|v"},
    {5002, "Monitor|Volume Mute", "Monitor|Mute", "Monitor|m"},
    {5003, "Monitor|Volume Dim", "Monitor|Dim", "Monitor|d"},
    {5010, "Monitor|SpeakerSet|000|On", "Monitor|Speakers|Main", "Monitor|s0"},
    {5011, "Monitor|SpeakerSet|001|On", "Monitor|Speakers|Alt 1", "Monitor|s1"},
    {5012, "Monitor|SpeakerSet|002|On", "Monitor|Speakers|Alt 2", "Monitor|s2"},
};

class OmAdapterMonitorTest : public OmAdapterStripTest {
protected:
    void DeclareWithMonitor()
    {
        Start();
        Send(KivasMessage::Of(1, 1, 0, 0, {}));
        // Both lists go out within one declaration, since the end of the list makes the adapter
        // ready and later openings are ignored until the next Start.
        for (std::span<const Declared> list :
             {std::span<const Declared>(kSessionA), std::span<const Declared>(kMonitorA)}) {
            for (const Declared& d : list) {
                Send(KivasMessage::Text(1, 3, d.id, d.path));
                Send(KivasMessage::Text(1, 4, d.id, d.detail));
                Send(KivasMessage::Text(1, 5, d.id, d.extra));
            }
        }
        Send(KivasMessage::Of(1, 2, 0, 0, {}));
    }
    // The monitor is the fourth processor of the adapter's list. The cast to a reference throws if
    // another type stands at that place, so a changed order fails at once.
    OmMonitor& Monitor() { return dynamic_cast<OmMonitor&>(*adapter_->Processors().at(3)); }
    void SurfaceMonitor(uint32_t control, uint16_t value, KyPrimitiveControl* primitive = nullptr)
    {
        // The member number and primitive index are fixed at 0. Switches are pressed with the
        // value alone, while knob tests pass the primitive as well.
        Monitor().OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, control, 0, 0, primitive, value, nullptr);
    }
    static uint16_t StateOf(OmKyControlSwitch& key) { return IndexOf(key.Switch(), 0); }
};

TEST_F(OmAdapterMonitorTest, TheListEndsWithTheMonitorsRequestsBeforeTheResetKeysAndReady)
{
    DeclareWithMonitor();
    // The monitor asks for its values as the list ends, without a visibility event and with the
    // volume requested twice. The strips, still hidden, ask for nothing.
    EXPECT_EQ(Lines(sink_.Take()),
              (Lines_{"5 13 1 0", "3 2 5001 0", "3 2 5001 0", "3 2 5002 0", "3 2 5003 0", "3 2 5010 0", "3 2 5011 0",
                      "3 2 5012 0", "3 2 8001 0", "5 7 4294967295 1 1"}));
    EXPECT_EQ(adapter_->FindParameterControl(5001), &Monitor().VolumeKnob());
    EXPECT_EQ(Monitor().TalkbackFader(), Strip(2).GetFader());
}

TEST_F(OmAdapterMonitorTest, TheTalkbackStripStandsInForTheHostsTalkback)
{
    DeclareWithMonitor();
    sink_.Take();
    OmMonitor& monitor = Monitor();
    // No talkback parameter is declared, so controls 9 and 10 exist to work the talkback strip's
    // mute and level, and control 8 finds nothing.
    ASSERT_EQ(monitor.FindControl(9, 0), &monitor.TalkbackChannelSwitch());
    ASSERT_EQ(monitor.FindControl(10, 0), &monitor.TalkbackChannelKnob());
    EXPECT_EQ(monitor.FindControl(8, 0), nullptr);

    // Talking unmutes the talkback strip and dims the monitor.
    SurfaceMonitor(9, 1);
    // The strip's mute goes out as a bare value, while the dim is sent between touches. Both come
    // from the one press of the talk key.
    EXPECT_EQ(Lines(sink_.Take()), (Lines_{"3 1 2002 1 0", "3 5 5003 1 1", "3 1 5003 1 1", "3 5 5003 1 0"}));
    EXPECT_EQ(StateOf(monitor.DimSwitch()), 1);

    // The host muting the strip ends the talk.
    Host(KivasMessage::Of(3, 1, 2002, 1, {1}));
    // The host's mute is not echoed back. It just lifts the dim that talking had set, and both
    // keys return to off.
    EXPECT_EQ(Lines(sink_.Take()), (Lines_{"3 5 5003 1 1", "3 1 5003 1 0", "3 5 5003 1 0"}));
    EXPECT_EQ(StateOf(monitor.TalkbackChannelSwitch()), 0);
    EXPECT_EQ(StateOf(monitor.DimSwitch()), 0);

    // The talkback knob is on the faders' law and moves the strip's level.
    KyPrimitiveControl* level = monitor.TalkbackChannelKnob().KnobMember(0);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->IsUsingAlternateTable());
    for (uint16_t index : {728, 6}) {
        // The index is set on the primitive as well as reported in the event. The results match a
        // strip's own fader: 728 gives 0 and 6 gives -100, sent to the talkback strip's gain.
        level->SetCurrentIndex(index, 0);
        SurfaceMonitor(10, index, level);
    }
    EXPECT_EQ(Lines(sink_.Take()), (Lines_{"3 1 2001 2 0", "3 1 2001 2 -100"}));
}

TEST_F(OmAdapterMonitorTest, TheVolumeKnobSendsTheLawsValuesWithoutTouch)
{
    DeclareWithMonitor();
    sink_.Take();
    KyPrimitiveControl* knob = Monitor().VolumeKnob().KnobMember(0);
    // On the volume law index 246 is 0, index 0 is -144.5 and index 366 is 12. Unlike a fader, the
    // knob sends the bare value with no touch message around it.
    for (uint16_t index : {246, 0, 366})
        SurfaceMonitor(0, index, knob);
    EXPECT_EQ(Lines(sink_.Take()), (Lines_{"3 1 5001 2 0", "3 1 5001 2 -144.5", "3 1 5001 2 12"}));
    // The host's value moves it.
    Host(KivasMessage::Float(3, 1, 5001, -7.36F));
    EXPECT_EQ(IndexOf(Monitor().VolumeKnob().Knob(), 0), 200);
}

// The channel table names a strip's panners after the mix buses, in the
// order the panners were declared: the first declared takes the last
// mix strip's name.
TEST_F(OmAdapterStripTest, PannersTakeTheMixBusNamesAsTheirMainCellsLongLabels)
{
    // The mix strips are declared after the panners, so the names can be given out just once the
    // list has both. Parameters 3010 and 3011 share the key a1stmi and make one panner; 3020 makes
    // the second.
    const Declared list[] = {
        {3010, "Mixer|3|a1stmi|Balance", "Mixer|Keys (3 - Stereo Audio)", "Mixer|Strip-3"},
        {3011, "Mixer|3|a1stmi|Bus Selector #1", "Mixer|Keys (3 - Stereo Audio)", "Mixer|Strip-3"},
        {3020, "Mixer|3|a2stmi|Bus Selector #1", "Mixer|Keys (3 - Stereo Audio)", "Mixer|Strip-3"},
        {5001, "Mixer|5|s2ga|Gain", "Mixer|Mix A (5 - Stereo Mix)", "Mixer|Strip-5"},
        {6001, "Mixer|6|s2ga|Gain", "Mixer|Mix B (6 - Stereo Mix)", "Mixer|Strip-6"},
    };
    Start();
    Send(KivasMessage::Of(1, 1, 0, 0, {}));
    for (const Declared& d : list) {
        Send(KivasMessage::Text(1, 3, d.id, d.path));
        Send(KivasMessage::Text(1, 4, d.id, d.detail));
        Send(KivasMessage::Text(1, 5, d.id, d.extra));
    }
    Send(KivasMessage::Of(1, 2, 0, 0, {}));
    OmPan& pan = Strip(3).Pan();
    ASSERT_EQ(pan.Panners().size(), 2U);
    // Returns "?" when the cell, its label primitive or the text is missing, so a gap shows as a
    // failed comparison instead of a null access.
    const auto longLabel = [](OmKyControlKnobCellPan* cell) {
        KyPrimitiveControl* labels = nullptr;
        tString text;
        if (cell == nullptr || cell->Wrapper().GetPrimitive(3, labels) != 0 || labels == nullptr ||
            labels->GetValueAtString(0, text, 2) != 0)
            return std::string("?");
        return Utf8FromWide(text);
    };
    // Published highest first: ST2, then ST1.
    EXPECT_EQ(Utf8FromWide(pan.Panners()[0]->shortName), "ST2");
    // The front of the panner list takes the first mix name: ST2 gets Mix A, and ST1, declared
    // first, gets Mix B.
    EXPECT_EQ(longLabel(pan.Panners()[0]->mainCell), "Mix A");
    EXPECT_EQ(longLabel(pan.Panners()[1]->mainCell), "Mix B");
    // A bus selector parameter is bound to its panner's main cell, the same cell that carries the
    // mix name.
    EXPECT_EQ(adapter_->FindParameterControl(3011), pan.Panners()[1]->mainCell);
}
