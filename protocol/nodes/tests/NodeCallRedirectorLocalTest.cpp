// The node call redirector's local path: a handle of this node reaches the
// object of its family in the handle table, or answers the family's
// not-found status without calling anything.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "protocol/core/KyStatus.h"
#include "protocol/nodes/tests/RedirectorFixtures.h"

namespace {

constexpr int32_t kOwnNode = 100;
constexpr int32_t kNoProcessor = 11;
constexpr int32_t kNoSurface = 12;
constexpr int32_t kNoControl = 35;

class NodeCallRedirectorLocal : public ::testing::Test {
protected:
    NodeCallRedirectorLocal() { redirector.SetNodeID(kOwnNode); }

    FakeRedirectorOwner owner;
    DOF_NodeCallRedirector redirector{owner};
    RecordingProcessor processor;
    RecordingSurface surface;
    RecordingControl control;
    RecordingKnobCellArray knobCellArray;
    RecordingMultiMeter multiMeter;
};

enum class Target { kProcessor, kSurface, kControl, kKnobCellArray, kMultiMeter };
enum class Spoil { kNone, kIndexMinusOne, kIndexPastTheEnd, kOtherSerial };

struct HandleCase {
    const char* name;
    uint16_t method;
    Target target;
    Spoil spoil;
    int32_t expected;  // the status; AnswerOf(method) when the object answers
};

// Calls the member of a node method that takes (handle, out int) or
// (handle, int, out handle), as the case's method needs.
int32_t CallMember(DOF_NodeCallRedirector& redirector, uint16_t method, const tRemoteHandleSpec& handle)
{
    int32_t out = 0;
    tRemoteHandleSpec peer;
    switch (method) {
        case 38:
            return redirector.RemoteViaNodeControlGetControlType(handle, out);
        case 83:
            return redirector.RemoteViaNodeControlKcaBrsrGetKnobNumberingOrder(handle, out);
        case 85:
            return redirector.RemoteViaNodeControlKcaBrsrGetPeerKnobCellByIndex(handle, 2, peer);
        case 98:
            return redirector.RemoteViaNodeControlMMBrsrGetMasterMeterType(handle, out);
        case 99:
            return redirector.RemoteViaNodeControlSwitchBrsrGetSwitchMode(handle, out);
        case 102:
            return redirector.RemoteViaNodeProcessorGetContainedControlCount(handle, out);
        case 103:
            return redirector.RemoteViaNodeProcessorGetOneContainedControlByIndex(handle, 1, peer);
        case 121:
            return redirector.RemoteViaNodeSurfaceGetContainedControlCount(handle, out);
        case 134:
            return redirector.RemoteViaNodeSurfaceFreezeSurface(handle, out);
        default:
            ADD_FAILURE() << "no call for method " << method;
            return -2;
    }
}

const HandleCase kHandleCases[] = {
    {"ProcessorFound", 102, Target::kProcessor, Spoil::kNone, AnswerOf(102)},
    {"ProcessorIndexMinusOne", 102, Target::kProcessor, Spoil::kIndexMinusOne, kNoProcessor},
    {"ProcessorIndexPastTheEnd", 103, Target::kProcessor, Spoil::kIndexPastTheEnd, kNoProcessor},
    {"ProcessorOtherSerial", 102, Target::kProcessor, Spoil::kOtherSerial, kNoProcessor},
    {"SurfaceHandleToProcessorMember", 102, Target::kSurface, Spoil::kNone, kNoProcessor},
    {"SurfaceFound", 121, Target::kSurface, Spoil::kNone, AnswerOf(121)},
    {"SurfaceIndexMinusOne", 121, Target::kSurface, Spoil::kIndexMinusOne, kNoSurface},
    {"SurfaceIndexPastTheEnd", 134, Target::kSurface, Spoil::kIndexPastTheEnd, kNoSurface},
    {"SurfaceOtherSerial", 134, Target::kSurface, Spoil::kOtherSerial, kNoSurface},
    {"ProcessorHandleToSurfaceMember", 121, Target::kProcessor, Spoil::kNone, kNoSurface},
    {"ControlFound", 38, Target::kControl, Spoil::kNone, AnswerOf(38)},
    {"ControlIndexMinusOne", 38, Target::kControl, Spoil::kIndexMinusOne, kNoControl},
    {"ControlIndexPastTheEnd", 38, Target::kControl, Spoil::kIndexPastTheEnd, kNoControl},
    {"ControlOtherSerial", 38, Target::kControl, Spoil::kOtherSerial, kNoControl},
    {"ProcessorHandleToControlMember", 38, Target::kProcessor, Spoil::kNone, kNoControl},
    {"KnobCellArrayFound", 85, Target::kKnobCellArray, Spoil::kNone, AnswerOf(85)},
    {"PlainControlToKnobCellArrayMember", 83, Target::kControl, Spoil::kNone, kNoControl},
    {"KnobCellArrayOtherSerial", 83, Target::kKnobCellArray, Spoil::kOtherSerial, kNoControl},
    {"MultiMeterKindRead", 98, Target::kMultiMeter, Spoil::kNone, AnswerOf(98)},
    {"FaderToMultiMeterKindRead", 98, Target::kControl, Spoil::kNone, kNoControl},
    {"MultiMeterToSwitchKindRead", 99, Target::kMultiMeter, Spoil::kNone, kNoControl},
};

class NodeCallRedirectorHandles : public NodeCallRedirectorLocal, public ::testing::WithParamInterface<HandleCase> {
protected:
    tRemoteHandleSpec HandleOf(Target target)
    {
        switch (target) {
            case Target::kProcessor:
                return processor.Handle(kOwnNode);
            case Target::kSurface:
                return surface.Handle(kOwnNode);
            case Target::kControl:
                return control.Handle(kOwnNode);
            case Target::kKnobCellArray:
                return knobCellArray.Handle(kOwnNode);
            case Target::kMultiMeter:
                return multiMeter.Handle(kOwnNode);
        }
        return {};
    }
    size_t CallsReceived()
    {
        return processor.TakeCalls().size() + surface.TakeCalls().size() + control.TakeCalls().size() +
               knobCellArray.TakeCalls().size() + multiMeter.TakeCalls().size();
    }
};

TEST_P(NodeCallRedirectorHandles, FindsTheObjectOfTheMembersFamilyOrAnswersNotFound)
{
    const HandleCase& c = GetParam();
    tRemoteHandleSpec handle = HandleOf(c.target);
    switch (c.spoil) {
        case Spoil::kNone:
            break;
        case Spoil::kIndexMinusOne:
            handle.objectKeyA = -1;
            break;
        case Spoil::kIndexPastTheEnd:
            handle.objectKeyA = static_cast<int32_t>(RazevHandleTable::Instance().Size()) + 3;
            break;
        case Spoil::kOtherSerial:
            handle.objectKeyB += 1;
            break;
    }
    EXPECT_EQ(CallMember(redirector, c.method, handle), c.expected);
    const bool answered = c.expected == AnswerOf(c.method);
    EXPECT_EQ(CallsReceived(), answered ? 1u : 0u);
    EXPECT_TRUE(owner.callsToPeers.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeCallRedirectorHandles, ::testing::ValuesIn(kHandleCases),
                         [](const ::testing::TestParamInfo<HandleCase>& info) { return std::string(info.param.name); });

TEST_F(NodeCallRedirectorLocal, AOneWayMemberCallsTheObjectOrNothing)
{
    DOF_RAZEV_Types::ControlSendDataW_WN data;
    data.ints[0] = 1;
    redirector.RemoteViaNodeProcessorSend(processor.Handle(kOwnNode), data);
    EXPECT_EQ(processor.TakeCalls(), std::vector<uint16_t>{116});
    redirector.RemoteViaNodeProcessorSend(surface.Handle(kOwnNode), data);
    redirector.RemoteViaNodeControlSend(control.Handle(kOwnNode), data, false);
    redirector.RemoteViaNodeControlSend(control.Handle(kOwnNode), data, true);
    EXPECT_TRUE(surface.TakeCalls().empty());
    EXPECT_EQ(control.TakeCalls(), (std::vector<uint16_t>{72, 72}));
}

// The narrow string reads are refused for an object of this node, however
// it exists; the wide and integer reads answer 0 whatever the store held.
TEST_F(NodeCallRedirectorLocal, AttributeReadsOfAnyObject)
{
    ASSERT_EQ(processor.Attributes().SetAttribute(300, tString(u"three hundred"), false), KyStatus::kOK);
    ASSERT_EQ(processor.Attributes().SetAttribute(301, 77, false), KyStatus::kOK);
    const tRemoteHandleSpec handle = processor.Handle(kOwnNode);

    std::string narrow = "kept";
    EXPECT_EQ(redirector.RemoteViaNodeGetStringAttributeByInt(handle, 300, narrow), kNoControl);
    EXPECT_EQ(redirector.RemoteViaNodeGetStringAttributeByString(handle, "300", narrow), kNoControl);
    EXPECT_EQ(narrow, "kept");

    tString wide = u"before";
    EXPECT_EQ(redirector.RemoteViaNodeGetStringAttributeByIntW(handle, 300, wide), 0);
    EXPECT_EQ(wide, u"three hundred");
    EXPECT_EQ(redirector.RemoteViaNodeGetStringAttributeByIntW(handle, 999, wide), 0);
    EXPECT_EQ(wide, u"");
    wide = u"before";
    EXPECT_EQ(redirector.RemoteViaNodeGetStringAttributeByStringW(handle, u"no such key", wide), 0);
    EXPECT_EQ(wide, u"");
    int32_t value = 5;
    EXPECT_EQ(redirector.RemoteViaNodeGetIntAttributeByInt(handle, 301, value), 0);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(redirector.RemoteViaNodeGetIntAttributeByInt(handle, 999, value), 0);
    EXPECT_EQ(value, 0);

    // Any family: a control's store answers the same way; a stale handle not.
    EXPECT_EQ(redirector.RemoteViaNodeGetIntAttributeByInt(control.Handle(kOwnNode), 999, value), 0);
    tRemoteHandleSpec stale = handle;
    stale.objectKeyB += 1;
    EXPECT_EQ(redirector.RemoteViaNodeGetIntAttributeByInt(stale, 301, value), kNoControl);

    std::vector<uint8_t> bytes;
    std::vector<uint8_t> expected;
    processor.Attributes().MarshalToOctetStream(expected, true);
    EXPECT_EQ(redirector.RemoteViaNodeGetAllAttributesForOneObjectRIFF(handle, bytes, 1), 0);
    EXPECT_EQ(bytes, expected);
    EXPECT_FALSE(bytes.empty());
}

// Members not provided and constant answers look nothing up and leave the
// outputs as the caller set them.
TEST_F(NodeCallRedirectorLocal, ConstantAnswersAndMembersNotProvided)
{
    const tRemoteHandleSpec handle = processor.Handle(kOwnNode);
    int32_t answer = 41;
    std::vector<tRemoteHandleSpec> handles(2, handle);
    EXPECT_EQ(redirector.RemoteViaNodeControlGetContainedControlHandles(handle, answer, handles), 5);
    EXPECT_EQ(redirector.RemoteViaNodeMethod82(handle, answer, handles), 5);
    EXPECT_EQ(redirector.RemoteViaNodeMethod101(handle, answer, handles), 0);
    EXPECT_EQ(redirector.RemoteViaNodeMethod120(handle, answer, handles), 12);
    EXPECT_EQ(redirector.RemoteViaNodeMethod133(handle, handles, handles), 5);
    EXPECT_EQ(redirector.RemoteViaNodeProcessorUnassignByNodeID(handle, 9, true), 0);
    EXPECT_EQ(redirector.RemoteViaNodeSurfaceUnassignByNodeID(handle, 9, true), 0);
    int32_t count = 17;
    EXPECT_EQ(redirector.RemoteViaNodeGetAttributeCount(handle, count), 0);
    EXPECT_EQ(answer, 41);
    EXPECT_EQ(count, 17);
    EXPECT_EQ(handles.size(), 2u);
    EXPECT_TRUE(processor.TakeCalls().empty());
    EXPECT_TRUE(owner.callsToPeers.empty());
}

// An object destroyed on another thread while a call to it is under way
// waits for the call; the caller never runs into freed memory.
TEST_F(NodeCallRedirectorLocal, AnObjectDestroyedDuringACallOutlivesTheCall)
{
    auto doomed = std::make_unique<RecordingProcessor>();
    const tRemoteHandleSpec handle = doomed->Handle(kOwnNode);
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    doomed->SetDuring([&] {
        inside = true;
        inside.notify_all();
        release.wait(false);
    });
    std::atomic<int32_t> result{0};
    std::thread caller([&] {
        int32_t count = 0;
        result = redirector.RemoteViaNodeProcessorGetContainedControlCount(handle, count);
    });
    inside.wait(false);
    std::atomic<bool> destroyed{false};
    std::thread destroyer([&] {
        doomed.reset();
        destroyed = true;
    });
    // Once the handle is released the destruction has begun; it cannot end
    // while the call is inside the object.
    const KyObjectHandle entry{handle.objectKeyA, handle.objectKeyB};
    ImplKyObject* found = nullptr;
    while (RazevHandleTable::Lookup(entry, found) == KyHandleTable::kOk)
        std::this_thread::yield();
    EXPECT_FALSE(destroyed.load());
    release = true;
    release.notify_all();
    caller.join();
    destroyer.join();
    EXPECT_EQ(result.load(), AnswerOf(102));
    EXPECT_TRUE(destroyed.load());
    int32_t count = 0;
    EXPECT_EQ(redirector.RemoteViaNodeProcessorGetContainedControlCount(handle, count), kNoProcessor);
}

// A call that destroys the object it was made to does not wait for itself.
TEST_F(NodeCallRedirectorLocal, ACallMayDestroyItsOwnObject)
{
    auto doomed = std::make_unique<RecordingSurface>();
    const tRemoteHandleSpec handle = doomed->Handle(kOwnNode);
    doomed->SetDuring([&] { doomed->CloseToCalls(); });
    int32_t answer = 0;
    EXPECT_EQ(redirector.RemoteViaNodeSurfaceFreezeSurface(handle, answer), AnswerOf(134));
    EXPECT_EQ(redirector.RemoteViaNodeSurfaceFreezeSurface(handle, answer), kNoSurface);
}

}  // namespace
