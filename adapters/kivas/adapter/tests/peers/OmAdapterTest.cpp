// The adapter with the protocol library running: what it sends the host for
// each message, and what reaches a control bound to a parameter.
#include "adapters/kivas/adapter/OmAdapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>

#include "adapters/kivas/adapter/tests/KivasRecorder.h"
#include "adapters/kivas/controls/OmFaderTable.h"
#include "adapters/kivas/controls/tests/FakeControl.h"
#include "client/KyCallbackArgForms.h"
#include "client/KyPrimitiveTable.h"
#include "client/KyTableManager.h"

namespace {

class OmAdapterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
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

    void Send(const KivasMessage& message)
    {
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
        Send(KivasMessage::Of(1, 1, 0, 0, {}));
        Send(KivasMessage::Text(1, 3, 40, "Editor|x"));
        Send(KivasMessage::Of(1, 2, 0, 0, {}));
        sink_.Take();
    }
    // The node raising an attach with these two texts.
    void Attach(const char* first, const char* second)
    {
        KyTwoTextsForm form;
        std::memcpy(form.bytes.data(), &first, sizeof first);
        std::memcpy(form.bytes.data() + 8, &second, sizeof second);
        int32_t result = 0;
        adapter_->Node()->OnCallback(kEVT_NODE_SurfaceID, &form, nullptr, nullptr, result);
    }

    KivasRecorder sink_;
    std::unique_ptr<OmAdapter> adapter_;
};

TEST_F(OmAdapterTest, EveryAdapterMadeFindsTheFaderTableRegistered)
{
    // The second adapter follows a library shut down with the first.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            adapter_.reset();
            adapter_ = std::make_unique<OmAdapter>();
        }
        KyPrimitiveTable* table = nullptr;
        ASSERT_EQ(KyTableManager::GetInstance()->GetTableByName(kFaderTableName, table), 0);
        ASSERT_NE(table, nullptr);
        tString text;
        ASSERT_EQ(table->GetValueAtString(949, text, 2), 0);
        EXPECT_EQ(text, u"+10.06 dB");
    }
}

TEST_F(OmAdapterTest, StartSendsStartedOnceAndStopSendsNotReady)
{
    ASSERT_FALSE(adapter_->IsInert());
    Start();
    Start();
    auto sent = sink_.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].HeaderHex(), "05000d0000000100000000000000000000000000");
    EXPECT_FALSE(sent[0].hadData);
    EXPECT_EQ(adapter_->Processors().size(), 7u);
    Stop();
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
    EXPECT_EQ(sent[0].data, std::vector<uint8_t>{1});
    // The list is complete: codes 1 and 2 do nothing until the next Start.
    Send(KivasMessage::Of(1, 1, 0, 0, {}));
    Send(KivasMessage::Of(1, 2, 0, 0, {}));
    EXPECT_TRUE(sink_.Take().empty());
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
    const Case cases[] = {{8.9f, 8},
                          {2.0f, 2},
                          {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 0},
                          {65537.5f, 1},
                          {-1.0f, 0xFFFF}};
    Start();
    for (const Case& c : cases) {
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
    OmKyProcessor::RegisterParameter(9, &control);
    KivasMessage unterminated = KivasMessage::Text(3, 10, 9, "Name");
    unterminated.data.pop_back();
    unterminated.header.dataLength = 4;
    KivasMessage nullData = KivasMessage::Float(3, 1, 9, 1.0f);
    nullData.data.clear();  // length 4 stays in the header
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
    StartLive();
    Stop();
    sink_.Take();
    Send(KivasMessage::Of(5, 15, 0, 0, {}));
    Send(KivasMessage::Of(5, 15, 0, 0, {}));
    sent = sink_.Take();
    ASSERT_EQ(sent.size(), 2u);
    for (const KivasRecord& record : sent) {
        EXPECT_EQ(+record.header.dataLength, 64u);
        EXPECT_EQ(+record.header.valueType, +kKivasValueBlock);
        EXPECT_EQ(record.data, block);
    }
}

TEST_F(OmAdapterTest, DataRequestHandsACopyThatOutlivesTheNextBlock)
{
    Send(KivasMessage::Of(5, 14, 0, kKivasValueBlock, {1, 2, 3, 4}));
    KyDataTransferForm form;
    int32_t result = -1;
    adapter_->Node()->OnCallback(kEVT_NODE_SurfaceRequestingData, &form, nullptr, nullptr, result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(form.second, 4);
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
    Send(KivasMessage::Of(5, 19, 0, 0, {}));
    auto sent = sink_.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].HeaderHex(), "0500140000000000000000000000000000000000");

    const std::pair<const char*, std::string> cases[] = {{"Zozivi", kZozivi}, {"ZoziviX", kOther}, {"zozivi", kOther}};
    for (const auto& [family, guid] : cases) {
        Attach(family, "unit");
        Send(KivasMessage::Of(5, 19, 0, 0, {}));
        sent = sink_.Take();
        ASSERT_EQ(sent.size(), 2u) << family;  // the attach's reply, then the request's
        for (const KivasRecord& record : sent) {
            EXPECT_EQ(record.HeaderHex(), "0500140000000000000000000000280000000300");
            std::string expected = guid;
            expected.append(2, '\0');
            EXPECT_EQ(std::string(record.data.begin(), record.data.end()), expected);
        }
    }
    const std::string longName(300, 'n');
    Attach(longName.c_str(), nullptr);
    EXPECT_EQ(adapter_->Node()->GetSurfaceIdentity().first, longName.substr(0, 255));
    EXPECT_EQ(adapter_->Node()->GetSurfaceIdentity().second, "");
    Attach("", "unit");
    sent = sink_.Take();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(+sent[1].header.valueType, +kKivasValueNone);
    EXPECT_FALSE(sent[1].hadData);
}

TEST_F(OmAdapterTest, TicksAndSystemMessagesNeedAStartedAdapter)
{
    FakeControl control;
    Send(KivasMessage::Of(4, 0, 0, 0, {}));
    Send(KivasMessage::Of(1, 2, 0, 0, {}));
    Send(KivasMessage::Text(1, 3, 5, "Editor|a"));
    EXPECT_TRUE(sink_.Take().empty());
    EXPECT_EQ(adapter_->Descriptor().parameterId, -1);
}

TEST_F(OmAdapterTest, ReleaseWithoutStopStopsFirst)
{
    Start();
    sink_.Take();
    adapter_.reset();
    const auto sent = sink_.Take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].HeaderHex(), "050007000000ffffffff00000000010000000100");
}

}  // namespace
