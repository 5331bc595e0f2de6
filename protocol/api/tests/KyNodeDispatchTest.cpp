// Node events on their way to the client: the V21 C callback wins over the
// plain one, which wins over an in-process callback, which wins over the
// default handler (a log line, the preset answer kept); each payload kind
// reaches the C callback as its argument record; and the answers the node
// reads back (events 0, 4, 19, 21 and 48) decide what the node does.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/BonjORB.h"
#include "framework/tests/FakeDNSSD.h"
#include "platform/KyStringBuffer.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "platform/tests/QLSTestCapture.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/nodes/DOF_KyAppNode.h"

namespace {

using KyDOF::BonjORB;

// What the C callbacks saw, and how they answer. The callbacks are plain
// functions, so they reach the test through this one object.
struct ClientSide {
    // One entry per callback run. `preset` is the value `*result` held on entry, so it shows what
    // the node offered before the client wrote an answer.
    struct Call {
        std::string form;  // "plain" or "V21"
        void* wrapper;
        int32_t event;
        int32_t preset;
    };
    std::vector<Call> calls;
    // Runs inside the callback with the records and the result.
    std::function<void(int32_t event, tKyCallbackArg* args[3], int32_t* result)> respond;

    // Both C callbacks end here. The call is recorded before `respond` runs, because `respond` may
    // overwrite `*result` and the preset would be lost. With no `respond` set, the result is left
    // alone and the preset stands as the answer.
    void Seen(const char* form, void* wrapper, tEVT event, tKyCallbackArg* a, tKyCallbackArg* b, tKyCallbackArg* c,
              int32_t* result)
    {
        calls.push_back({form, wrapper, static_cast<int32_t>(event), *result});
        // The array holds the callback's own pointers, so what `respond` writes into a record
        // lands in the record the dispatcher passed.
        tKyCallbackArg* args[3] = {a, b, c};
        if (respond)
            respond(static_cast<int32_t>(event), args, result);
    }
};
// Set in SetUp and null again after TearDown. The callbacks use it unchecked, so they may run only
// between the two.
ClientSide* g_client = nullptr;

void PlainCallback(void* wrapper, tEVT event, tKyCallbackArg* a, tKyCallbackArg* b, tKyCallbackArg* c, int32_t* result)
{
    g_client->Seen("plain", wrapper, event, a, b, c, result);
}

void V21Callback(void* wrapper, tEVT event, tKyCallbackArg* a, tKyCallbackArg* b, tKyCallbackArg* c, int32_t* result)
{
    g_client->Seen("V21", wrapper, event, a, b, c, result);
}

// Reads a value stored in the slot itself. The copy takes the first sizeof(T) bytes of the slot,
// so T must be trivially copyable and no larger than a slot.
template <class T>
T SlotValue(const tKyCallbackArg& arg, size_t slot)
{
    T value{};
    std::memcpy(&value, &arg.slots[slot], sizeof(T));
    return value;
}

// Reads a slot that holds an address instead of a value. Nothing is copied: the pointer is good
// only as long as what it points to.
template <class T>
T* SlotPointer(const tKyCallbackArg& arg, size_t slot)
{
    return reinterpret_cast<T*>(static_cast<uintptr_t>(arg.slots[slot]));
}

// A data transfer record (kind 15) as a client fills it in: id, byte count,
// pointer to its bytes.
void FillDataTransfer(tKyCallbackArg& arg, int32_t size, const void* bytes)
{
    // Only the four bytes of the count are written; the id in slot 0 stays as it was.
    std::memcpy(&arg.slots[1], &size, sizeof size);
    // Just the address goes into the record, and the node reads the bytes after the callback has
    // returned. They must therefore outlive the callback, which is why the block used below is
    // static.
    arg.slots[2] = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(bytes));
}

// A node whose default handler is seen.
class WatchedNode : public KyNodeLegacy {
public:
    using KyNodeLegacy::KyNodeLegacy;
    // Notes the event, then passes it on to the base handler with the same result reference, so
    // watching changes neither the log line nor the answer.
    void OnCallback(tEVT event, void* first, void* second, void* third, int32_t& result) override
    {
        defaults.push_back(event);
        KyNodeLegacy::OnCallback(event, first, second, third, result);
    }
    std::vector<int32_t> defaults;
};

class KyNodeDispatchTest : public QLSTest {
protected:
    // BonjORB is one shared instance, created before the node and destroyed after it. `g_client`
    // is set before the node exists, so no callback can run without it.
    void SetUp() override
    {
        QLSTest::SetUp();
        BonjORB::Create(std::make_unique<FakeDNSSD>());
        g_client = &client_;
        node_ = std::make_unique<WatchedNode>(&wrapper_);
    }
    // Undoes SetUp in reverse. The node goes first, while both `g_client` and BonjORB are still
    // there for whatever its destruction may call.
    void TearDown() override
    {
        node_.reset();
        g_client = nullptr;
        BonjORB::Destroy();
        QLSTest::TearDown();
    }

    // Declared first, so it is constructed before the other members of the fixture and destroyed
    // after them.
    KyTestSettingsHome home_;
    // Only its address counts: the node is built with it and must hand the same pointer to the C
    // callbacks.
    int wrapper_ = 0;
    ClientSide client_;
    std::unique_ptr<WatchedNode> node_;
};

TEST_F(KyNodeDispatchTest, V21WinsOverPlainWhichWinsOverTheInProcessCallbackWhichWinsOverTheDefault)
{
    struct Case {
        bool v21, plain, inProcess;
        const char* expected;
    };
    // The first, second, fourth and fifth rows take away the strongest handler one at a time; the
    // third shows that V21 needs no other callback beside it.
    const Case cases[] = {
        {true, true, true, "V21"},          {false, true, true, "plain"},     {true, false, false, "V21"},
        {false, false, true, "in-process"}, {false, false, false, "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        client_.calls.clear();
        node_->defaults.clear();
        // All rounds share one node, so each sets or clears every registration. Were V21 not
        // cleared in the second round, it would still win over the plain form.
        node_->RegisterOnCallbackV21(c.v21 ? &V21Callback : nullptr);
        node_->RegisterOnCallback(c.plain ? &PlainCallback : nullptr);
        // The lambda below refers to this round's vector. The next round replaces or clears the
        // registration before it dispatches, and the last row clears it, so no event reaches a
        // vector that is gone.
        std::vector<std::string> inProcess;
        if (c.inProcess)
            node_->RegisterNodeCallback([&inProcess](KyNodeLegacy&, int32_t, const KyNodeEventPayloads&, int32_t&) {
                inProcess.push_back("in-process");
            });
        else
            node_->RegisterNodeCallback(nullptr);

        int32_t answer = 3;
        node_->DispatchNodeEvent(kEVT_Unassignment, {}, answer);

        // Gathers whoever was reached into one list. Comparing the whole list shows that the
        // expected handler ran and that no other ran beside it.
        std::vector<std::string> reached = inProcess;
        for (const auto& call : client_.calls) {
            reached.push_back(call.form);
            EXPECT_EQ(call.wrapper, &wrapper_);
            EXPECT_EQ(call.event, kEVT_Unassignment);
            EXPECT_EQ(call.preset, 3);
        }
        if (!node_->defaults.empty())
            reached.push_back("default");
        EXPECT_EQ(reached, std::vector<std::string>{c.expected});
    }
}

TEST_F(KyNodeDispatchTest, TheDefaultHandlerOnlyLogsAndKeepsThePresetAnswer)
{
    // The plain class is used here, so the handler reached is the default one itself with no
    // override in front of it.
    KyNodeLegacy node;
    int32_t answer = 41;
    node.DispatchNodeEvent(kEVT_NODE_ProcessorRequestingData, {}, answer);
    EXPECT_EQ(answer, 41);
    EXPECT_TRUE(QLSCapture::Logged("void __cdecl KyNodeLegacy::OnCallback(enum tEVT,void *,void *,void *,int &)"));
}

TEST_F(KyNodeDispatchTest, EachPayloadKindReachesTheCallbackAsItsRecord)
{
    node_->RegisterOnCallbackV21(&V21Callback);
    std::vector<std::string> seen;
    // Writes one line per argument: the kind number, then the contents read the way that kind lays
    // them out. Two dispatches of three arguments give six lines.
    client_.respond = [&seen](int32_t, tKyCallbackArg* args[3], int32_t*) {
        for (int i = 0; i < 3; ++i) {
            const tKyCallbackArg& arg = *args[i];
            std::string line = std::to_string(arg.kind);
            switch (arg.kind) {
                case 4:
                    line += " " + std::to_string(*SlotPointer<int32_t>(arg, 0));
                    break;
                case 7: {
                    // The text is dispatched as a tString but arrives as a KyStringBuffer, so the
                    // client must read it through that type.
                    const auto* text = SlotPointer<KyStringBuffer>(arg, 0);
                    line += " " + KyStringBufferToNarrow(text);
                    break;
                }
                case 15: {
                    // The length must come from slot 1: the bytes dispatched below are four
                    // characters without a terminator. The names of kind 16 are read as terminated
                    // strings instead.
                    const auto size = SlotValue<int32_t>(arg, 1);
                    line += " " + std::to_string(SlotValue<int32_t>(arg, 0)) + " " + std::to_string(size) + " " +
                            std::string(SlotPointer<const char>(arg, 2), static_cast<size_t>(size));
                    break;
                }
                case 16:
                    line += " " + std::string(SlotPointer<const char>(arg, 0)) + "/" +
                            std::string(SlotPointer<const char>(arg, 1));
                    break;
                case 19:
                    line += SlotPointer<void>(arg, 0) != nullptr ? " pointer" : " null";
                    break;
                default:
                    break;
            }
            seen.push_back(line);
        }
    };

    const uint8_t bytes[] = {'d', 'a', 't', 'a'};
    // Id 7, four bytes. They become slots 0 and 1 of the record, with the address in slot 2, and
    // print as "15 7 4 data".
    KyNodeDataBlock block{7, 4, bytes};
    const tString text = u"Strip 1";
    int32_t number = 12;
    int32_t answer = 0;
    node_->DispatchNodeEvent(55,
                             {KyNodeEventPayload{kPayloadDataBlock, &block},
                              {kPayloadWideText, const_cast<tString*>(&text)},
                              {kPayloadInt, &number}},
                             answer);
    KyNodeNarrowTexts names{"SClass", "SType"};
    int32_t unknownKind = 0;
    // The two edge cases stand beside the names: an empty payload arrives as kind 0, and a payload
    // of kind 99, which has no record of its own, arrives as kind 19 carrying the bare pointer.
    node_->DispatchNodeEvent(kEVT_NODE_SurfaceID,
                             {KyNodeEventPayload{kPayloadNarrowTexts, &names}, {}, {99, &unknownKind}}, answer);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"15 7 4 data", "7 Strip 1", "4 12", "16 SClass/SType", "0", "19 pointer"}));
}

// The answers the node reads back, through the node's own operations, with
// the V21 form (its answer passes through a copy) and the plain form.
TEST_F(KyNodeDispatchTest, TheAnswersOfTheReadBackEventsDecideWhatTheNodeDoes)
{
    for (const bool v21 : {true, false}) {
        SCOPED_TRACE(v21 ? "V21" : "plain");
        // Just one form is registered at a time; the other is cleared, since the node is kept from
        // one round to the next.
        node_->RegisterOnCallbackV21(v21 ? &V21Callback : nullptr);
        node_->RegisterOnCallback(v21 ? nullptr : &PlainCallback);
        DOF_KyAppNode& app = node_->GetAppNode();

        // 48: 44 refuses the attach, anything else lets it go on; preset 0.
        const std::pair<int32_t, int32_t> attachAnswers[] = {{44, 44}, {7, 0}, {0, 0}};
        // The answer 7 is the telling case: it comes back as 0, so an answer other than 44 is not
        // passed on to the caller.
        for (const auto& [given, returned] : attachAnswers) {
            client_.calls.clear();
            // A structured binding cannot be captured by name before C++20, hence the capture with
            // an initialiser.
            client_.respond = [given = given](int32_t, tKyCallbackArg* [3], int32_t* result) { *result = given; };
            EXPECT_EQ(app.RaiseSurfaceID("SClass", "SType"), returned) << given;
            // Fatal on purpose: the next line indexes the first call and must not run on an empty
            // list.
            ASSERT_EQ(client_.calls.size(), 1u);
            EXPECT_EQ(client_.calls[0].preset, 0);
        }

        // 4: preset 1; 1 freezes the node, 0 leaves it thawed, and the
        // answer goes back to the asking peer.
        for (const int32_t given : {0, 1}) {
            client_.calls.clear();
            client_.respond = [given](int32_t, tKyCallbackArg* [3], int32_t* result) { *result = given; };
            // Starts at -1, which no client answer here uses, so an answer that was never written
            // would be noticed. The return value 0 is separate: it says that the operation itself
            // went through.
            int32_t answer = -1;
            ASSERT_EQ(app.Freeze(answer), 0);
            EXPECT_EQ(answer, given);
            EXPECT_EQ(app.NodeIsFrozen(), given == 1);
            ASSERT_EQ(client_.calls.size(), 1u);
            EXPECT_EQ(client_.calls[0].event, kEVT_Frozen);
            EXPECT_EQ(client_.calls[0].preset, 1);
        }

        // 0: preset 1; 1 thaws and raises 6 (preset 1), whose answer goes
        // back; any other answer ends there and goes back.
        for (const int32_t given : {0, 1}) {
            client_.calls.clear();
            // The two events get different answers so that the source can be told: 9 can come only
            // from event 6, while 0 or 1 is the answer to event 0.
            client_.respond = [given](int32_t event, tKyCallbackArg* [3], int32_t* result) {
                *result = event == kEVT_Sync ? given : 9;
            };
            int32_t answer = -1;
            ASSERT_EQ(app.SyncAndThaw(answer), 0);
            // The loop above ends with answer 1, so the node enters the first round frozen. The
            // flag is expected to be clear after either answer; what answer 1 adds is event 6.
            EXPECT_FALSE(app.NodeIsFrozen());
            std::vector<int32_t> events;
            for (const auto& call : client_.calls) {
                events.push_back(call.event);
                EXPECT_EQ(call.preset, 1);
            }
            const std::vector<int32_t> expected =
                given == 1 ? std::vector<int32_t>{kEVT_Sync, kEVT_Thawed} : std::vector<int32_t>{kEVT_Sync};
            EXPECT_EQ(events, expected);
            EXPECT_EQ(answer, given == 1 ? 9 : 0);
        }

        // 21: preset 41; a block filled in with answer 0 goes back, any
        // other answer goes back alone.
        static const char kBlock[] = "surface block";
        struct DataCase {
            bool fill;
            int32_t given;  // -1: the client leaves the answer
            int32_t status;
            std::string bytes;
        };
        // Traced in order: filled with 0 gives the block; filled with 3 gives status 3 and drops
        // the bytes; 0 without a block succeeds with nothing; filled but unanswered keeps the
        // preset 41, which drops the bytes as 3 does.
        const DataCase cases[] = {
            {true, 0, 0, "surface block"}, {true, 3, 3, ""}, {false, 0, 0, ""}, {true, -1, 41, ""}};
        for (const DataCase& c : cases) {
            client_.calls.clear();
            client_.respond = [&c](int32_t, tKyCallbackArg* args[3], int32_t* result) {
                if (c.fill)
                    FillDataTransfer(*args[0], static_cast<int32_t>(std::strlen(kBlock)), kBlock);
                if (c.given >= 0)
                    *result = c.given;
            };
            // Starts at a wrong value, so the operation has to write the size in each case, also
            // the 0 when no block goes back.
            uint32_t size = 99;
            std::vector<uint8_t> bytes;
            EXPECT_EQ(app.RequestDataFromSurfaceNode(5, size, bytes), c.status) << c.given;
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.bytes) << c.given;
            EXPECT_EQ(size, c.bytes.size());
            ASSERT_EQ(client_.calls.size(), 1u);
            EXPECT_EQ(client_.calls[0].event, kEVT_NODE_ProcessorRequestingData);
            EXPECT_EQ(client_.calls[0].preset, 41);
        }

        // 19: the answer is not read; a filled block goes back with 0.
        client_.respond = [](int32_t, tKyCallbackArg* args[3], int32_t* result) {
            // Seven of the thirteen bytes are offered, so "surface" comes back: the count in the
            // record decides, not the end of the string.
            FillDataTransfer(*args[0], 7, kBlock);
            *result = 12;
        };
        uint32_t size = 0;
        std::vector<uint8_t> bytes;
        EXPECT_EQ(app.RequestDataFromProcessorNode(5, size, bytes), 0);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "surface");
    }
}

TEST_F(KyNodeDispatchTest, WithoutACallbackAFreezeIsAcceptedAndADataRequestAnswers41)
{
    DOF_KyAppNode& app = node_->GetAppNode();
    // Starts at 0, so the 1 expected below can only come from the preset that the default handler
    // leaves in place.
    int32_t answer = 0;
    ASSERT_EQ(app.Freeze(answer), 0);
    EXPECT_EQ(answer, 1);
    EXPECT_TRUE(app.NodeIsFrozen());

    uint32_t size = 0;
    std::vector<uint8_t> bytes;
    EXPECT_EQ(app.RequestDataFromSurfaceNode(5, size, bytes), 41);
    EXPECT_TRUE(bytes.empty());
    // Both events went to the default handler, in the order of the operations. That is where the
    // two presets, 1 and 41, were kept.
    EXPECT_EQ(node_->defaults, (std::vector<int32_t>{kEVT_Frozen, kEVT_NODE_ProcessorRequestingData}));
}

TEST_F(KyNodeDispatchTest, AClientRecordThatNamesNoBytesGivesNoBlock)
{
    node_->RegisterOnCallback(&PlainCallback);
    // Both records have a null pointer. The negative count would turn into a huge length if taken
    // as unsigned, and 8 would mean reading from null; each must end as an empty block, with the
    // client's answer 0 still returned.
    const int32_t sizes[] = {-5, 8};
    for (const int32_t given : sizes) {
        client_.respond = [given](int32_t, tKyCallbackArg* args[3], int32_t* result) {
            FillDataTransfer(*args[0], given, nullptr);
            *result = 0;
        };
        uint32_t size = 0;
        std::vector<uint8_t> bytes;
        EXPECT_EQ(node_->GetAppNode().RequestDataFromSurfaceNode(5, size, bytes), 0) << given;
        EXPECT_TRUE(bytes.empty()) << given;
        EXPECT_EQ(size, 0u) << given;
    }
}

}  // namespace
