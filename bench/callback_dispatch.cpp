// The cost of delivering one event to a client's C callback through a
// dispatcher (argument records built from the library's payload, the
// callback called, the answers read back), per record kind, against a
// direct call of the same callback with records made ready beforehand;
// the two alternate in the same process. Node events with kinds 0, 4, 7, 8,
// 15 and 16; processor and surface events with kinds 0 and 8 and primitive
// events with kinds 11 and 15. One figure a line.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "framework/BonjORB.h"
#include "framework/tests/FakeDNSSD.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/api/KyCallbackArgs.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/KySurfaceLegacy.h"
#include "protocol/core/KyAttributeOwner.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/model/KyPrimitiveKindTables.h"

namespace {

using Bench::Clock;

// With nine rounds and two sides, one label costs 2 x 9 x 200,000 = 3.6 million callback calls.
constexpr int kCallsPerTurn = 200000;
// The count is odd, so the turns can't be shared evenly: the dispatcher goes first in rounds 0, 2,
// 4, 6 and 8, the direct call in the other four.
constexpr int kRounds = 9;

// What every callback does: reads its record's kind, so that the record is
// touched as a client touches it.
volatile int64_t g_sink = 0;

void NodeCallback(void*, tEVT, tKyCallbackArg* first, tKyCallbackArg*, tKyCallbackArg*, int32_t*)
{
    // The record is read without a null test, so even an event of kind 0 has to arrive with a
    // first record. The volatile sink makes the read and the addition happen on every call.
    g_sink = g_sink + first->kind;
}

void ObjectCallback(void*, tEVT, uint32_t, tKyCallbackArg* arg)
{
    g_sink = g_sink + arg->kind;
}

void PrimitiveCallback(void*, tEVT, uint32_t, uint32_t, uint32_t, uint32_t, void*, void*, int32_t, uint16_t,
                       tKyCallbackArg* arg)
{
    g_sink = g_sink + arg->kind;
}

double NanosecondsPerCall(const std::function<void()>& call)
{
    // Both sides are called through std::function, so its cost is in both figures. It pulls their
    // ratio towards 1 and matters most where the callback path itself is short.
    const auto start = Clock::now();
    for (int i = 0; i < kCallsPerTurn; ++i)
        call();
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kCallsPerTurn;
}

// Rounds of the dispatcher and the direct call, alternating which goes first.
void Measure(const std::string& label, const std::function<void()>& dispatch, const std::function<void()>& direct)
{
    std::vector<double> ratios, throughDispatcher, plain;
    for (int round = 0; round < kRounds; ++round) {
        double a = 0, b = 0;
        // Changing the order keeps a steady drift, such as a warming cache or a changing clock
        // rate, from always falling on the same side.
        if (round % 2 == 0) {
            a = NanosecondsPerCall(dispatch);
            b = NanosecondsPerCall(direct);
        } else {
            b = NanosecondsPerCall(direct);
            a = NanosecondsPerCall(dispatch);
        }
        // The ratio is taken within a round, so a slowdown that lasts the whole round touches both
        // of its terms. For example, 30 ns against 10 ns gives 3.
        ratios.push_back(a / b);
        throughDispatcher.push_back(a);
        plain.push_back(b);
    }
    char note[160];
    // Each side's median is found on its own, so the two may come from different rounds and their
    // quotient need not equal a ratio in the list.
    std::snprintf(note, sizeof note, "[dispatch to the C callback over a direct call; %.1f ns vs %.1f ns]",
                  Bench::Median(throughDispatcher), Bench::Median(plain));
    Bench::PrintRatio(label.c_str(), ratios, note);
}

// The records a direct call hands over, built once.
struct ReadyRecords {
    // The builder lives as long as the records, so whatever a record may refer to inside it stays
    // in place while the direct calls run.
    KyCallbackArgBuilder builder;
    // There are three because a node callback takes three. Only the first is filled here; the
    // other two are handed over zeroed.
    tKyCallbackArg records[3]{};
};

}  // namespace

int main()
{
    KyTestSettingsHome home;
    KyDOF::BonjORB::Create(std::make_unique<FakeDNSSD>());
    {
        // Only the address is used, as the context pointer for the callbacks, and they ignore it.
        int wrapper = 0;
        KyNodeLegacy node(&wrapper);
        node.RegisterOnCallbackV21(&NodeCallback);
        // The pointer is volatile so that it is loaded for each call and the compiler can't inline
        // the callback, which would make the direct side too cheap.
        tKyNodeCallbackV21 volatile nodeCallback = &NodeCallback;

        // ---- Node events, one per kind of the first payload.
        int32_t number = 3;
        const tString text = u"Strip 1";
        // Shared by the node, processor and surface cases of kind 8, so it has to outlive all
        // three.
        AttributeChangeData change;
        change.changeKind = 1;
        change.intKey = 11;
        change.intValue = 1;
        const uint8_t bytes[64] = {};
        KyNodeDataBlock block{7, 64, bytes};
        KyNodeNarrowTexts names{"SClass", "SType"};
        struct NodeCase {
            const char* label;
            int32_t event;
            KyNodeEventPayload payload;
        };
        // The payloads point at the locals above and copy nothing, so those must stay alive
        // through the loop. The text is a const object behind a cast, so nothing may write through
        // its pointer.
        const NodeCase nodeCases[] = {
            {"node event, record kind 0", kEVT_Sync, {}},
            {"node event, record kind 4", kEVT_NODE_PostPreferences, {kPayloadInt, &number}},
            {"node event, record kind 7",
             kEVT_RazevReserved_CommandProcThaw,
             {kPayloadWideText, const_cast<tString*>(&text)}},
            {"node event, record kind 8", kEVT_AttributeChange, {kPayloadAttributeChange, &change}},
            {"node event, record kind 15", kEVT_NODE_SurfaceSendingData, {kPayloadDataBlock, &block}},
            {"node event, record kind 16", kEVT_NODE_SurfaceID, {kPayloadNarrowTexts, &names}},
        };
        for (const NodeCase& c : nodeCases) {
            ReadyRecords ready;
            // The record is built before the clock starts, so the direct side pays for the call
            // alone.
            ready.builder.FromNodePayload(ready.records[0], c.payload, &node);
            const KyNodeEventPayloads payloads{c.payload, {}, {}};
            // Both lambdas capture by reference. Measure has finished with them when it returns,
            // so the loop's locals are still alive at each call.
            Measure(
                c.label,
                [&] {
                    // The answer starts from 0 in every call on both sides, so this cost is the
                    // same for each.
                    int32_t answer = 0;
                    node.DispatchNodeEvent(c.event, payloads, answer);
                },
                [&] {
                    int32_t answer = 0;
                    nodeCallback(&wrapper, static_cast<tEVT>(c.event), &ready.records[0], &ready.records[1],
                                 &ready.records[2], &answer);
                });
        }

        // ---- Processor and surface events (kinds 0 and 8) and primitive
        // events (kinds 11 and 15).
        KyProcessorLegacy processor;
        KySurfaceLegacy surface;
        processor.RegisterOnProcessorCallbackV21(&ObjectCallback);
        processor.RegisterOnPrimitiveCallbackV21(&PrimitiveCallback);
        surface.RegisterOnSurfaceCallbackV21(&ObjectCallback);
        surface.RegisterOnPrimitiveCallbackV21(&PrimitiveCallback);
        // One pointer serves processor and surface cases alike, since both objects were given the
        // same callback.
        tKyProcessorProcessorCallbackV21 volatile objectCallback = &ObjectCallback;
        tKyProcessorPrimitiveCallbackV21 volatile primitiveCallback = &PrimitiveCallback;
        KyGraphChange graph{1, 0.5F, 0.25F};
        KyPrimitiveNotification notification{{1, 2, 3}};

        struct ObjectCase {
            const char* label;
            // The base pointer is enough for primitive events. The other events go through a
            // method of the concrete object, which is why the loop compares this address with the
            // processor's.
            KyControlHolder* holder;
            bool primitive;
            int32_t event;
            int32_t kind;
            void* data;
        };
        const ObjectCase objectCases[] = {
            {"processor event, record kind 0", &processor, false, kEVT_Frozen, kKyArgNone, nullptr},
            {"processor event, record kind 8", &processor, false, kEVT_AttributeChange, kKyArgAttributeChange, &change},
            {"processor primitive event, record kind 11", &processor, true, kEVT_PRIM_StateChange, kKyArgThreeInts,
             &graph},
            {"processor primitive event, record kind 15", &processor, true, kEVT_PrimitiveNotification,
             kKyArgDataTransfer, &notification},
            {"surface event, record kind 0", &surface, false, kEVT_Frozen, kKyArgNone, nullptr},
            {"surface event, record kind 8", &surface, false, kEVT_AttributeChange, kKyArgAttributeChange, &change},
            {"surface primitive event, record kind 11", &surface, true, kEVT_PRIM_StateChange, kKyArgThreeInts, &graph},
            {"surface primitive event, record kind 15", &surface, true, kEVT_PrimitiveNotification, kKyArgDataTransfer,
             &notification},
        };
        for (const ObjectCase& c : objectCases) {
            // The direct call's record: what the dispatcher builds, once.
            tKyCallbackArg captured{};
            ReadyRecords ready;
            const bool onProcessor = c.holder == &processor;
            std::function<void()> dispatch;
            if (c.primitive) {
                // The numbers 0, 1, 0, 2 are repeated in the direct call below, so both sides
                // deliver the same position arguments.
                dispatch = [&] { c.holder->OnPrimitiveCallback(c.event, 0, 1, 0, 2, nullptr, 0, c.data, c.kind); };
            } else if (onProcessor) {
                dispatch = [&] { processor.DispatchProcessorEvent(c.event, 0, c.data, c.kind); };
            } else {
                dispatch = [&] { surface.DispatchSurfaceEvent(c.event, 0, c.data, c.kind); };
            }
            // The last branch takes whatever kind is left, which in this table is
            // kKyArgDataTransfer alone. A case with a new kind needs its own branch, or its direct
            // call would get a data transfer record.
            if (c.kind == kKyArgNone)
                ready.builder.None(captured);
            else if (c.kind == kKyArgAttributeChange)
                ready.builder.AttributeChange(captured, change, c.holder);
            else if (c.kind == kKyArgThreeInts)
                ready.builder.Ints(captured, kKyArgThreeInts, {graph.subKind, 0, 0});
            else
                ready.builder.DataTransfer(captured, KyNodeDataBlock{1, 2, nullptr});
            std::function<void()> direct;
            if (c.primitive)
                direct = [&] {
                    primitiveCallback(&wrapper, static_cast<tEVT>(c.event), 0, 1, 0, 2, nullptr, nullptr, 0, 0,
                                      &captured);
                };
            else
                direct = [&] { objectCallback(&wrapper, static_cast<tEVT>(c.event), 0, &captured); };
            Measure(c.label, dispatch, direct);
        }
    }
    // This comes after the inner block has closed, so the node, processor and surface are
    // destroyed while the object made by Create still exists.
    KyDOF::BonjORB::Destroy();
    return 0;
}
