// The surface side's batch receiver: processor batches reach every listener
// of a record's key, by kind, in order; a malformed batch changes nothing;
// batches that arrive while a remote call is being delivered wait and are
// applied by the next cycle; an item that throws is dropped alone; a
// listener that leaves gets no further item, and a primitive (or the control
// that holds it) that goes while it is being applied waits for that call;
// while an assignment is taken in, records for a primitive that has not
// registered yet are kept for it.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/model/KyProcessorBatchSender.h"
#include "protocol/model/tests/BatchSendManagerFixtures.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint32_t kSource = 0x5EED0001;
constexpr uint32_t kBatchKey = 77;
constexpr int32_t kControl = 0x44;

std::string Narrow(const tString& text)
{
    return std::string(text.begin(), text.end());
}

// The log of what reached the listening primitives; it outlives them.
class ApplyLog {
public:
    void Add(const std::string& line)
    {
        std::lock_guard hold(mutex_);
        lines_.push_back(line);
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard hold(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// A surface primitive that writes what it is given into the log; it may
// throw on one index, or run a hook inside the call.
class ListeningPrimitive final : public ImplKyPrimitiveControl {
public:
    ListeningPrimitive(ApplyLog& log, std::string name) : ImplKyPrimitiveControl(nullptr), log_(log), name_(name) {}
    // As the client object does before its implementation goes.
    ~ListeningPrimitive() override { ForgetSurfaceBatching(); }

    int32_t throwOnIndex = -1;
    std::function<void()> inside;

    int32_t GetType(tPRM& type) override
    {
        type = kPRM_Slider;
        return 0;
    }

    void SetIndexFromPeer(int32_t index, uint32_t timeStamp) override
    {
        if (index == throwOnIndex)
            throw std::runtime_error("refused");
        if (inside)
            inside();
        log_.Add(name_ + " index " + std::to_string(index) + " stamp " + std::to_string(timeStamp));
    }
    void SetTextsFromPeer(int32_t index, const tString& shortText, const tString& mediumText, const tString& longText,
                          uint32_t) override
    {
        log_.Add(name_ + " texts " + std::to_string(index) + Texts(shortText, mediumText, longText));
    }
    void SetAlgorithmicIntFromPeer(int32_t index, int32_t value, const tString& shortText, const tString& mediumText,
                                   const tString& longText, uint32_t) override
    {
        log_.Add(name_ + " int " + std::to_string(index) + " " + std::to_string(value) +
                 Texts(shortText, mediumText, longText));
    }
    void SetAlgorithmicFloatFromPeer(int32_t index, float value, const tString& shortText, const tString& mediumText,
                                     const tString& longText, uint32_t) override
    {
        log_.Add(name_ + " float " + std::to_string(index) + " " + std::to_string(value) +
                 Texts(shortText, mediumText, longText));
    }
    void SetAlgorithmicTextsFromPeer(int32_t index, const tString& shortText, const tString& mediumText,
                                     const tString& longText, uint32_t) override
    {
        log_.Add(name_ + " algorithmic texts " + std::to_string(index) + Texts(shortText, mediumText, longText));
    }

private:
    static std::string Texts(const tString& shortText, const tString& mediumText, const tString& longText)
    {
        return " [" + Narrow(shortText) + "|" + Narrow(mediumText) + "|" + Narrow(longText) + "]";
    }

    ApplyLog& log_;
    std::string name_;
};

// A client primitive whose implementation runs a hook on a received index
// and then goes on as every primitive does (the owner control's lock first).
class HookedImplementation final : public ImplKyPrimitiveControl {
public:
    explicit HookedImplementation(KyPrimitiveControlLegacy* client) : ImplKyPrimitiveControl(client) {}

    std::function<void()> inside;
    int received = 0;

    int32_t GetType(tPRM& type) override
    {
        type = kPRM_Slider;
        return 0;
    }
    void SetIndexFromPeer(int32_t index, uint32_t timeStamp) override
    {
        ++received;
        inside();
        ImplKyPrimitiveControl::SetIndexFromPeer(index, timeStamp);
    }
};

class HookedPrimitive final : public KyPrimitiveControlLegacy {
public:
    HookedPrimitive()
    {
        auto implementation = std::make_unique<HookedImplementation>(this);
        hooked = implementation.get();
        Adopt(std::move(implementation));
    }

    HookedImplementation* hooked = nullptr;
};

// The processor side: links of primitives and the batch they make.
class ProcessorSide {
public:
    KyPrimitiveBatchLink& Link(int32_t controlId, uint8_t primitiveId)
    {
        KyPrimitiveBatchLink& link = links_.emplace_back();
        link.controlId = controlId;
        link.primitiveId = primitiveId;
        return link;
    }
    Bytes Batch()
    {
        Bytes bytes;
        sender.WriteBatch(bytes);
        return bytes;
    }

    KyProcessorBatchSender sender{kSource};

private:
    std::deque<KyPrimitiveBatchLink> links_;
};

class BatchSendManagerReceiveTest : public QLSTest {
protected:
    void SetUp() override
    {
        QLSTest::SetUp();
        KyPeriodicUpdateThread::Destroy();
        KyPeriodicUpdateThread::Create(HandCycles::kPriority);
    }
    void TearDown() override
    {
        KyPeriodicUpdateThread::Destroy();
        QLSTest::TearDown();
    }

    void Listen(ListeningPrimitive& primitive, uint32_t primitiveId, int32_t localId = 1)
    {
        manager_->RegisterListener(kSource, kControl, primitiveId, kBatchKey, 9, localId, &primitive);
    }
    void Leave(uint32_t primitiveId, int32_t localId = 1)
    {
        manager_->UnregisterListener(kSource, kControl, primitiveId, kBatchKey, 9, localId);
    }
    void Receive(const Bytes& bytes, uint32_t source = kSource)
    {
        manager_->ReceiveBatch(source, bytes.data(), bytes.size());
    }

    // Two index records for primitive 3 arrive on a thread of their own. The
    // first is held inside its call (inside, set here, is its listener's
    // hook) while destroy runs on another thread, which must wait for the
    // call; let go, the call runs resumed. Returns once both are done.
    void DestroyWhileTheFirstIsApplied(std::function<void()>& inside, const std::function<void()>& destroy,
                                       const std::function<void()>& resumed = {})
    {
        std::promise<void> entered;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        inside = [&entered, released, resumed, calls = 0]() mutable {
            if (calls++ != 0)
                return;
            entered.set_value();
            released.wait();
            if (resumed)
                resumed();
        };
        processor_.sender.QueueIndex(processor_.Link(kControl, 3), 1, 0);
        processor_.sender.QueueIndex(processor_.Link(kControl, 3), 2, 0);
        const Bytes batch = processor_.Batch();
        auto receiving = std::async(std::launch::async, [&] { Receive(batch); });
        entered.get_future().wait();

        auto destroying = std::async(std::launch::async, destroy);
        // The listener is inside its call: the end must wait for it.
        EXPECT_EQ(destroying.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
        release.set_value();
        destroying.get();
        receiving.get();
    }

    FreshBatchSendManager manager_;
    HandCycles cycles_;
    ApplyLog log_;
    ProcessorSide processor_;
};

TEST_F(BatchSendManagerReceiveTest, RecordReachesEveryListenerOfItsKey)
{
    ListeningPrimitive first(log_, "first");
    ListeningPrimitive second(log_, "second");
    ListeningPrimitive other(log_, "other");
    Listen(first, 3, 1);
    Listen(second, 3, 2);
    Listen(other, 4, 3);
    processor_.sender.QueueIndex(processor_.Link(kControl, 3), 5, 0x21);
    processor_.sender.QueueIndex(processor_.Link(kControl, 9), 6, 0);  // nobody listens
    const Bytes batch = processor_.Batch();
    Receive(batch, kSource + 1);  // a sender nobody here listens to
    EXPECT_TRUE(log_.Lines().empty());
    Receive(batch);
    EXPECT_EQ(log_.Lines(), (std::vector<std::string>{"first index 5 stamp 33", "second index 5 stamp 33"}));
    EXPECT_EQ(manager_->GetReceivedItemCount(), 0u);
}

TEST_F(BatchSendManagerReceiveTest, EveryKindReachesItsCallValuesBeforeTexts)
{
    ListeningPrimitive primitive(log_, "p");
    for (uint32_t id = 1; id <= 5; ++id)
        Listen(primitive, id, static_cast<int32_t>(id));
    KyProcessorBatchSender& sender = processor_.sender;
    sender.QueueTexts(processor_.Link(kControl, 1), 2, u"Long", u"Eight", u"Four", 0.0F);
    sender.QueueAlgorithmicInt(processor_.Link(kControl, 2), 0, -12, u"L1", u"E1", u"F1", 0);
    sender.QueueAlgorithmicFloat(processor_.Link(kControl, 3), 0, 2.5F, u"L2", u"E2", u"F2", 0);
    sender.QueueAlgorithmicTexts(processor_.Link(kControl, 4), 0, u"L3", u"E3", u"F3", 0);
    sender.QueueIndex(processor_.Link(kControl, 5), 17, 0);
    Receive(processor_.Batch());
    EXPECT_EQ(log_.Lines(), (std::vector<std::string>{
                                "p index 17 stamp 0",
                                "p texts 2 [Four|Eight|Long]",
                                "p int 0 -12 [F1|E1|L1]",
                                "p float 0 2.500000 [F2|E2|L2]",
                                "p algorithmic texts 0 [F3|E3|L3]",
                            }));
}

TEST_F(BatchSendManagerReceiveTest, MalformedBatchChangesNothing)
{
    ListeningPrimitive primitive(log_, "p");
    Listen(primitive, 3);
    processor_.sender.QueueIndex(processor_.Link(kControl, 3), 5, 0);
    processor_.sender.QueueIndex(processor_.Link(kControl, 4), 6, 0);
    const Bytes batch = processor_.Batch();
    Bytes cutShort(batch.begin(), batch.end() - 1);
    Bytes badKind = batch;
    badKind[28 + 20 + 16] = 9;  // the second record's kind
    for (const Bytes& hostile : {cutShort, badKind}) {
        Receive(hostile);
        cycles_.Run();
    }
    EXPECT_TRUE(log_.Lines().empty());
    EXPECT_EQ(manager_->GetReceivedItemCount(), 0u);
}

TEST_F(BatchSendManagerReceiveTest, BatchesHeldBackByADeliveredCallAreAppliedByTheNextCycle)
{
    ListeningPrimitive primitive(log_, "p");
    Listen(primitive, 3);
    KyPrimitiveBatchLink& link = processor_.Link(kControl, 3);
    manager_->Suspend();  // a remote call is being delivered
    processor_.sender.QueueIndex(link, 1, 0);
    Receive(processor_.Batch());
    processor_.sender.QueueIndex(link, 2, 0);
    Receive(processor_.Batch());
    EXPECT_TRUE(log_.Lines().empty());
    cycles_.Run();  // the call still holds its side
    EXPECT_TRUE(log_.Lines().empty());
    manager_->Resume();
    // No further batch comes: the cycle applies what waits, in arrival order.
    cycles_.Run();
    EXPECT_EQ(log_.Lines(), (std::vector<std::string>{"p index 1 stamp 0", "p index 2 stamp 0"}));
}

TEST_F(BatchSendManagerReceiveTest, ItemThatThrowsIsDroppedAndTheRestApplied)
{
    ListeningPrimitive primitive(log_, "p");
    primitive.throwOnIndex = 2;
    for (uint32_t id = 1; id <= 3; ++id)
        Listen(primitive, id, static_cast<int32_t>(id));
    for (uint8_t id = 1; id <= 3; ++id)
        processor_.sender.QueueIndex(processor_.Link(kControl, id), id, 0);
    Receive(processor_.Batch());
    EXPECT_EQ(log_.Lines(), (std::vector<std::string>{"p index 1 stamp 0", "p index 3 stamp 0"}));
    QLSCapture::Collect();
    EXPECT_TRUE(QLSCapture::Logged("refused"));
}

TEST_F(BatchSendManagerReceiveTest, LeavingListenerTakesItsWaitingItems)
{
    ListeningPrimitive staying(log_, "staying");
    ListeningPrimitive leaving(log_, "leaving");
    Listen(staying, 3, 1);
    Listen(leaving, 3, 2);
    manager_->Suspend();
    processor_.sender.QueueIndex(processor_.Link(kControl, 3), 8, 0);
    Receive(processor_.Batch());
    Leave(3, 2);
    manager_->Resume();
    cycles_.Run();
    EXPECT_EQ(log_.Lines(), (std::vector<std::string>{"staying index 8 stamp 0"}));
}

TEST_F(BatchSendManagerReceiveTest, ListenerLeavingInsideItsApplicationGetsNoFurtherItem)
{
    ListeningPrimitive primitive(log_, "p");
    primitive.inside = [this] { Leave(3); };  // on the applying thread: must not wait for itself
    Listen(primitive, 3);
    // Two records for the one listener.
    processor_.sender.QueueIndex(processor_.Link(kControl, 3), 1, 0);
    processor_.sender.QueueIndex(processor_.Link(kControl, 3), 2, 0);
    Receive(processor_.Batch());
    EXPECT_EQ(log_.Lines(), (std::vector<std::string>{"p index 1 stamp 0"}));
}

TEST_F(BatchSendManagerReceiveTest, RecordsBeforeTheListenerRegistersAreKeptOnlyWhileAnAssignmentIsTakenIn)
{
    KyPrimitiveBatchLink& link = processor_.Link(kControl, 3);
    const auto send = [&](uint16_t index) {
        processor_.sender.QueueIndex(link, index, 0);
        Receive(processor_.Batch());
    };
    send(1);  // no assignment under way: nobody keeps it
    {
        KyBatchSendManager::UnclaimedScope taking;
        send(2);
        send(3);
        processor_.sender.QueueIndex(processor_.Link(kControl, 9), 4, 0);  // for nobody who registers
        Receive(processor_.Batch());
        EXPECT_EQ(manager_->GetUnclaimedCount(), 3u);
        ListeningPrimitive primitive(log_, "p");
        Listen(primitive, 3);
        send(5);
        // The kept records first, in arrival order, then the one that came
        // after the registration.
        EXPECT_EQ(log_.Lines(),
                  (std::vector<std::string>{"p index 2 stamp 0", "p index 3 stamp 0", "p index 5 stamp 0"}));
        EXPECT_EQ(manager_->GetUnclaimedCount(), 1u);
        Leave(3);
    }
    // The end of the assignment drops what nobody took.
    EXPECT_EQ(manager_->GetUnclaimedCount(), 0u);
    send(6);
    EXPECT_EQ(manager_->GetUnclaimedCount(), 0u);
}

TEST_F(BatchSendManagerReceiveTest, KeptRecordsOfOneKeyAreBoundedOldestFirst)
{
    KyBatchSendManager::UnclaimedScope taking;
    KyPrimitiveBatchLink& link = processor_.Link(kControl, 3);
    for (uint16_t index = 1; index <= 70; ++index) {
        processor_.sender.QueueIndex(link, index, 0);
        Receive(processor_.Batch());
    }
    EXPECT_EQ(manager_->GetUnclaimedCount(), 64u);
    ListeningPrimitive primitive(log_, "p");
    Listen(primitive, 3);
    cycles_.Run();
    const std::vector<std::string> lines = log_.Lines();
    ASSERT_EQ(lines.size(), 64u);
    EXPECT_EQ(lines.front(), "p index 7 stamp 0");
    EXPECT_EQ(lines.back(), "p index 70 stamp 0");
}

TEST_F(BatchSendManagerReceiveTest, PrimitiveDestroyedWhileBeingAppliedIsWaitedFor)
{
    auto primitive = std::make_unique<ListeningPrimitive>(log_, "p");
    Listen(*primitive, 3);
    DestroyWhileTheFirstIsApplied(primitive->inside, [&] { primitive.reset(); });
    // Gone after its first record: the second did not reach it.
    EXPECT_EQ(log_.Lines(), (std::vector<std::string>{"p index 1 stamp 0"}));
}

TEST_F(BatchSendManagerReceiveTest, ControlDestroyedWhileItsPrimitiveIsBeingAppliedIsWaitedFor)
{
    HookedPrimitive primitive;  // the client's own: it outlives the control
    auto control = std::make_unique<KyControlLegacy>(kCTL_Slider, u"surface control");
    ASSERT_EQ(control->AddPrimitiveControl(primitive), 0);
    const ImplKyControl* owner = &control->Implementation();
    const ImplKyControl* ownerWhenResumed = nullptr;
    manager_->RegisterListener(kSource, kControl, 3, kBatchKey, 9, 1, primitive.hooked);
    DestroyWhileTheFirstIsApplied(
        primitive.hooked->inside, [&] { control.reset(); },
        [&] { ownerWhenResumed = primitive.hooked->GetOwnerControl(); });
    // The call went on to a control that still stood.
    EXPECT_EQ(ownerWhenResumed, owner);
    // Out of the receiver with its control: the second record did not reach it.
    EXPECT_EQ(primitive.hooked->received, 1);
    EXPECT_EQ(manager_->GetReceivedItemCount(), 0u);
}

}  // namespace
