// The processor base with the protocol library running: routing, surface
// visibility, soft-key groups and the senders, below an adapter link that
// records what would go to the host.
#include "adapters/kivas/controls/OmKyProcessor.h"

#include <gtest/gtest.h>

#include <memory>

#include "adapters/kivas/controls/OmKyProcessorSoftKey.h"
#include "adapters/kivas/controls/tests/FakeControl.h"
#include "client/KyCallbackArgForms.h"
#include "client/RazevManager.h"

namespace {

// What the processors need of an adapter, noting the messages.
class RecordingLink final : public OmAdapterLink {
public:
    KyLock& GetLock() override { return lock; }
    void SendToHost(const KivasMessageHeader& header, const void* data) override
    {
        // One string per message: the raw header bytes in hex, a space, then the payload in hex.
        // Comparing whole strings lets a test catch a wrong field position or stray padding as
        // well as a wrong value.
        std::string line;
        const auto* bytes = reinterpret_cast<const uint8_t*>(&header);
        for (size_t i = 0; i < sizeof header; ++i)
            line += Hex(bytes[i]);
        line += " ";
        // A null payload adds nothing even when dataLength is not zero, so a message without data
        // ends in the space.
        for (uint32_t i = 0; data != nullptr && i < header.dataLength; ++i)
            line += Hex(static_cast<const uint8_t*>(data)[i]);
        sent.push_back(line);
    }
    void SetParameterControl(uint32_t id, OmKyControl* control) override { parameters[id] = control; }
    void RemoveParameterControl(uint32_t id) override { parameters.erase(id); }

    KyLock lock;
    std::vector<std::string> sent;
    std::map<uint32_t, OmKyControl*> parameters;

private:
    static std::string Hex(uint8_t byte)
    {
        // Two digits and the terminating NUL. The leading zero of small bytes must stay, or the
        // later bytes would shift in the compared text.
        char two[3];
        std::snprintf(two, sizeof two, "%02x", byte);
        return two;
    }
};

class CountingProcessor final : public OmKyProcessor {
public:
    explicit CountingProcessor(OmAdapterLink* link) : OmKyProcessor(link) {}
    // Called in the most derived destructor, while virtual calls still reach this class's
    // overrides; in the base destructor they no longer would.
    ~CountingProcessor() override { DestroyLibraryObject(); }
    void RefreshValues() override { ++refreshes; }
    int refreshes = 0;
};

// The 10 handed to the base is the id of the first group created; the next group gets 11.
class SoftKeyProcessor final : public OmKyProcessorSoftKey {
public:
    explicit SoftKeyProcessor(OmAdapterLink* link) : OmKyProcessorSoftKey(link, 10) {}
    ~SoftKeyProcessor() override { DestroyLibraryObject(); }
};

// A key whose host and surface handlers do nothing, so that only grouping and ordering show in the
// tests.
class TestKey final : public OmSoftKey {
public:
    KyControlSwitch& Switch() override { return switch_; }
    void OnHostBool(uint32_t, uint8_t) override {}
    void OnHostFloat(uint32_t, float) override {}
    void OnHostBlock(uint32_t, const void*, uint32_t) override {}
    void OnHostByte(uint32_t, uint8_t) override {}
    void OnHostNameText(uint32_t, const std::u16string&) override {}
    void OnHostValueText(uint32_t, const std::u16string&) override {}
    void OnHostPosition(uint32_t, float) override {}
    void OnPrimitiveEvent(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl*, uint16_t, void*) override
    {}
    void RequestValues() override {}

private:
    KyControlSwitch switch_;
};

class OmKyProcessorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(RazevManager::Initialize(2, kRazevInterfaceRevision), 0); }
    static void TearDownTestSuite() { RazevManager::Destroy(); }
    // The senders are static and reach the link through state that outlives a single test, while
    // link_ dies with the fixture. Forgetting it here keeps the next test from sending into a
    // destroyed object.
    void TearDown() override { OmKyProcessor::ForgetAdapter(&link_); }

    static KyAttributeChangeForm Attribute(int32_t key, int32_t value)
    {
        KyAttributeChangeForm form;
        form.key = key;
        form.value = value;
        return form;
    }

    RecordingLink link_;
};

TEST_F(OmKyProcessorTest, RoutesStateAndAlgorithmicEventsToTheLastRegisteredControl)
{
    CountingProcessor processor(&link_);
    FakeControl first;
    FakeControl second;
    processor.RegisterControl(3, 1, &first);
    // The same control and member pair again: this registration has to replace the one before it.
    processor.RegisterControl(3, 1, &second);
    // The form without a member index registers under member 0, which the row for control 4 relies
    // on.
    processor.RegisterControl(4, &first);
    // A row holds the event, control, member and the control that must hear it, null for neither.
    // Event 45 is dropped although 3/1 is registered, 3/0 does not fall back to 3/1, and 1/3 shows
    // that the two numbers cannot be swapped.
    const std::tuple<tEVT, uint32_t, uint32_t, FakeControl*> cases[] = {
        {kEVT_PRIM_StateChange, 3, 1, &second}, {kEVT_PRIM_SurfaceRequestingAlgorithmicValue, 3, 1, &second},
        {kEVT_PRIM_StateChange, 4, 0, &first},  {tEVT(45), 3, 1, nullptr},
        {kEVT_PRIM_StateChange, 3, 0, nullptr}, {kEVT_PRIM_StateChange, 1, 3, nullptr},
    };
    for (const auto& [event, control, member, expected] : cases) {
        first.calls.clear();
        second.calls.clear();
        processor.OnPrimitiveCallback(event, 0, control, member, 0, nullptr, 0, nullptr);
        // Both controls are checked for every row, so a delivery to the wrong one, or to both,
        // fails as well as a missing one.
        for (FakeControl* fake : {&first, &second}) {
            if (fake == expected)
                EXPECT_EQ(fake->calls, std::vector<std::string>{"primitive " + std::to_string(control) + " " +
                                                                std::to_string(event) + " " + std::to_string(member)});
            else
                EXPECT_TRUE(fake->calls.empty()) << event << " " << control << " " << member;
        }
    }
    processor.MarkStopped();
    // This event and address reached the second control in the first row. The last row left its
    // calls empty, so an entry here could only come from the stopped processor.
    processor.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 3, 1, 0, nullptr, 0, nullptr);
    EXPECT_TRUE(second.calls.empty());
}

TEST_F(OmKyProcessorTest, RefreshesOnlyWhenShownAgain)
{
    CountingProcessor processor(&link_);
    // The steps build on each other and the third number is the running total. The first show
    // counts nothing because the processor starts visible; hide then show gives 1, a repeated show
    // stays at 1, and after another hide the value 5 counts as shown and gives 2. Key 12 is
    // ignored while hidden.
    const std::tuple<int32_t, int32_t, int> steps[] = {
        {OmKyProcessor::kSurfaceIsVisible, 1, 0},
        {OmKyProcessor::kSurfaceIsVisible, 0, 0},
        {12, 1, 0},
        {OmKyProcessor::kSurfaceIsVisible, 1, 1},
        {OmKyProcessor::kSurfaceIsVisible, 1, 1},
        {OmKyProcessor::kSurfaceIsVisible, 0, 1},
        {OmKyProcessor::kSurfaceIsVisible, 5, 2},
    };
    for (const auto& [key, value, refreshes] : steps) {
        KyAttributeChangeForm form = Attribute(key, value);
        processor.OnProcessorCallback(kEVT_AttributeChange, 0, &form);
        EXPECT_EQ(processor.refreshes, refreshes) << key << " " << value;
    }
    KyAttributeChangeForm hide = Attribute(OmKyProcessor::kSurfaceIsVisible, 0);
    // A hide form under another event, and an attribute change without a form, must both leave the
    // surface visible.
    processor.OnProcessorCallback(kEVT_Frozen, 0, &hide);
    processor.OnProcessorCallback(kEVT_AttributeChange, 0, nullptr);
    EXPECT_TRUE(processor.IsSurfaceVisible());
}

TEST_F(OmKyProcessorTest, GroupsPublishInTheirOrderAndKeysInTheirs)
{
    SoftKeyProcessor processor(&link_);
    // Arguments after the group name are the group's order, the key and the key's order within the
    // group. Only the call that creates a group sets its order, so the 9 and 0 given for A later
    // have no effect.
    auto* a1 = processor.AddSoftKey(u"A", 2, std::make_unique<TestKey>(), 5);
    auto* b1 = processor.AddSoftKey(u"B", 1, std::make_unique<TestKey>(), 0);
    auto* a2 = processor.AddSoftKey(u"A", 9, std::make_unique<TestKey>(), 1);
    auto* a3 = processor.AddSoftKey(u"A", 0, std::make_unique<TestKey>(), 5);
    OmSoftKeyGroup* groupA = processor.FindGroup(u"A");
    OmSoftKeyGroup* groupB = processor.FindGroup(u"B");
    ASSERT_NE(groupA, nullptr);
    ASSERT_NE(groupB, nullptr);
    // Ids follow creation, not order: A came first and gets 10, although B with order 1 is
    // published before it.
    EXPECT_EQ(groupA->groupId, 10);
    EXPECT_EQ(groupB->groupId, 11);
    EXPECT_EQ(groupA->orderValue, 2);  // the first order stays
    ASSERT_NE(groupA->Handle(), nullptr);

    processor.OnParametersComplete();
    std::vector<void*> controls;
    processor.GetContainedControls(controls);
    // B has order 1 and A has order 2, so B's handle comes first.
    EXPECT_EQ(controls, (std::vector<void*>{groupB->Handle(), groupA->Handle()}));
    // Within A the smaller order is member 0; equal orders keep their turn.
    EXPECT_EQ(processor.FindControl(10, a2->memberIndex), a2);
    EXPECT_EQ(processor.FindControl(10, a1->memberIndex), a1);
    EXPECT_EQ(processor.FindControl(10, a3->memberIndex), a3);
    // The key orders 5, 1 and 5 for a1, a2 and a3 sort to a2, a1, a3; the tie between a1 and a3
    // falls to the one added first.
    EXPECT_LT(a2->memberIndex, a1->memberIndex);
    EXPECT_LT(a1->memberIndex, a3->memberIndex);
    EXPECT_EQ(processor.FindControl(11, b1->memberIndex), b1);
}

TEST_F(OmKyProcessorTest, SendersBuildOneParameterMessageEach)
{
    // The lambdas never use this object, but constructing it with link_ is what gives the static
    // senders an adapter.
    CountingProcessor processor(&link_);
    // Each text is a 20-byte header, a space and the payload, in little-endian order. Byte 2 tells
    // the messages apart (SendRequest17 gives 0x11), byte 6 begins the parameter id, byte 14 the
    // payload length, and the last two bytes hold a further code. A float 1.0 thus has length 4
    // and payload 0000803f. A bool of 5 goes out as 01, and a trigger puts its 8 in the last two
    // bytes with no payload.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[] { OmKyProcessor::SendValueFloat(7, 1.0f); },
         "030001000000070000000000000004000000"
         "0200 0000803f"},
        {[] { OmKyProcessor::SendValueBool(7, 5); },
         "030001000000070000000000000001000000"
         "0100 01"},
        {[] { OmKyProcessor::SendValueBool(7, 0); },
         "030001000000070000000000000001000000"
         "0100 00"},
        {[] { OmKyProcessor::SendValueTrigger(7, 8); },
         "030001000000070000000000000000000000"
         "0800 "},
        {[] { OmKyProcessor::RequestValue(7); },
         "030002000000070000000000000000000000"
         "0000 "},
        {[] { OmKyProcessor::SendTouch(7, true); },
         "030005000000070000000000000001000000"
         "0100 01"},
        {[] { OmKyProcessor::SendRequest17(7); },
         "030011000000070000000000000000000000"
         "0000 "},
        {[] { OmKyProcessor::SendPositionRequest(7, 0.5f); },
         "030012000000070000000000000004000000"
         "0200 0000003f"},
        {[] { OmKyProcessor::SendRequest19(7); },
         "030013000000070000000000000000000000"
         "0000 "},
        {[] { OmKyProcessor::SendValueFloat(kKivasNoParameter, 1.0f); }, nullptr},
    };
    for (const auto& [send, expected] : cases) {
        link_.sent.clear();
        send();
        // A null expectation marks the row whose id means no parameter; nothing may be sent for
        // it.
        if (expected == nullptr)
            EXPECT_TRUE(link_.sent.empty());
        else
            EXPECT_EQ(link_.sent, std::vector<std::string>{expected});
    }
    FakeControl control;
    OmKyProcessor::RegisterParameter(4, &control);
    EXPECT_EQ(link_.parameters.at(4), &control);
    OmKyProcessor::UnregisterParameter(4);
    EXPECT_TRUE(link_.parameters.empty());
    // Without an adapter nothing goes anywhere.
    OmKyProcessor::ForgetAdapter(&link_);
    link_.sent.clear();
    OmKyProcessor::SendValueFloat(7, 1.0f);
    EXPECT_TRUE(link_.sent.empty());
    // Callers can get a null lock once the adapter is forgotten.
    EXPECT_EQ(OmKyProcessor::GetAdapterLock(), nullptr);
}

// A base control bound as a kind would bind it.
class BoundControl final : public OmKyControl {
public:
    // Sets the inherited fields directly. An id of -1 leaves the control unbound, and the owner
    // may be null.
    BoundControl(int32_t id, OmKyProcessor* owner)
    {
        parameterId = id;
        processor = owner;
    }
};

TEST_F(OmKyProcessorTest, BaseControlRequestsItsValueOnlyWhenLiveAndBound)
{
    CountingProcessor processor(&link_);
    BoundControl bound(7, &processor);
    BoundControl unbound(-1, &processor);
    BoundControl ownerless(9, nullptr);
    // Requests carry no payload, so the text ends in the space; the two differ only in the id at
    // byte 6.
    const std::string request7 = "0300020000000700000000000000000000000000 ";
    const std::string request9 = "0300020000000900000000000000000000000000 ";
    struct Step {
        int32_t shown;  // surface visibility set first; -1 leaves it
        OmKyControl* control;
        bool live;
        std::string expected;  // empty: nothing sent
    };
    // Visibility carries over from row to row: the third row hides the surface and the sixth shows
    // it again. Being live and being bound are separate, so the unbound control is live while
    // shown yet sends nothing. The control without an owner stays live and sends even while the
    // processor's surface is hidden.
    const Step steps[] = {
        {-1, &bound, true, request7},
        {-1, &unbound, true, ""},
        {0, &bound, false, ""},
        {-1, &unbound, false, ""},
        {-1, &ownerless, true, request9},
        {1, &bound, true, request7},
        {-1, OmKyControl::GetNullControl(), true, ""},
    };
    for (const Step& step : steps) {
        if (step.shown >= 0) {
            KyAttributeChangeForm form = Attribute(OmKyProcessor::kSurfaceIsVisible, step.shown);
            processor.OnProcessorCallback(kEVT_AttributeChange, 0, &form);
        }
        // Cleared after the visibility change, so that only what RequestValues sends is compared.
        link_.sent.clear();
        step.control->RequestValues();
        EXPECT_EQ(step.control->IsLive(), step.live) << step.expected;
        if (step.expected.empty())
            EXPECT_TRUE(link_.sent.empty());
        else
            EXPECT_EQ(link_.sent, std::vector<std::string>{step.expected});
    }
}

TEST_F(OmKyProcessorTest, NullControlIsOneUnboundObjectThatIgnoresEverything)
{
    OmKyControl* null = OmKyControl::GetNullControl();
    ASSERT_NE(null, nullptr);
    // The same object comes back each time, so a pointer comparison can recognise it.
    EXPECT_EQ(OmKyControl::GetNullControl(), null);
    EXPECT_FALSE(null->IsBound());
    // Gives the senders a working adapter; without one the check for no messages would pass
    // whatever the null control did.
    CountingProcessor processor(&link_);
    link_.sent.clear();
    null->OnHostBool(7, 1);
    null->OnHostFloat(7, -12.0F);
    null->OnHostNameText(7, u"x");
    null->OnPrimitiveEvent(kEVT_PRIM_StateChange, 0, 1, 0, 0, nullptr, 3, nullptr);
    null->RequestValues();
    EXPECT_TRUE(link_.sent.empty());
}

}  // namespace
