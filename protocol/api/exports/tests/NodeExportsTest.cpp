// The node exports called in process as a client calls them: the C
// callbacks by their two registrations, lists written into the caller's own
// records, data blocks checked before they are used, meter information, the
// staging buffers held locked until the unlock, and node commands with their
// out-value.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <future>
#include <memory>
#include <utility>
#include <vector>

#include "framework/BonjORB.h"
#include "framework/KyMeterBatch.h"
#include "framework/tests/FakeDNSSD.h"
#include "platform/KyStringBuffer.h"
#include "platform/tests/KyTestSettingsHome.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyControlMultiMeterLegacy.h"
#include "protocol/api/KyNodeLegacy.h"
#include "protocol/api/KyProcessorLegacy.h"
#include "protocol/api/exports/RazevExportBodies.h"
#include "protocol/api/tests/CallerRecord.h"
#include "protocol/model/ImplKyControlMultiMeter.h"
#include "protocol/model/KyProcessorBatchSender.h"

namespace {

using KyDOF::BonjORB;

using Record = CallerRecord;

std::vector<const char*> g_forms;
void* g_wrapperSeen = nullptr;

void Plain(void* wrapper, tEVT, tKyCallbackArg*, tKyCallbackArg*, tKyCallbackArg*, int32_t* result)
{
    g_forms.push_back("plain");
    g_wrapperSeen = wrapper;
    *result = 1;
}

void V21(void* wrapper, tEVT, tKyCallbackArg*, tKyCallbackArg*, tKyCallbackArg*, int32_t* result)
{
    g_forms.push_back("V21");
    g_wrapperSeen = wrapper;
    *result = 2;
}

// A caller's array of 8-byte or 4-byte entries.
template <class T>
class ArrayRecord : public Record {
public:
    explicit ArrayRecord(const std::vector<T>& entries)
    {
        KyStringBufferAssignBytes(&**this, entries.size() * sizeof(T), entries.data());
    }
};

class NodeExportsTest : public ::testing::Test {
protected:
    NodeExportsTest() { BonjORB::Create(std::make_unique<FakeDNSSD>()); }
    ~NodeExportsTest() override
    {
        KyNodeDestructor(node_);
        BonjORB::Destroy();
    }
    KyNodeLegacy& Node() { return *KyApiObject<KyNodeLegacy>(node_); }

    KyTestSettingsHome home_;
    int wrapper_ = 0;
    void* node_ = KyNodeConstructor(&wrapper_);
};

TEST_F(NodeExportsTest, TheV21CallbackWinsAndRemovingItGivesThePlainOneBack)
{
    ASSERT_NE(node_, nullptr);
    ASSERT_EQ(KyNodeRegisterOnCallback(node_, &Plain), 0);
    ASSERT_EQ(KyNodeRegisterOnCallbackV21(node_, &V21), 0);
    g_forms.clear();
    int32_t answer = 0;
    Node().DispatchNodeEvent(kEVT_Unassignment, {}, answer);
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(g_wrapperSeen, &wrapper_);

    ASSERT_EQ(KyNodeRegisterOnCallbackV21(node_, nullptr), 0);
    Node().DispatchNodeEvent(kEVT_Unassignment, {}, answer);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(g_forms, (std::vector<const char*>{"V21", "plain"}));
}

TEST_F(NodeExportsTest, ContainedProcessorsAreWrittenAsHandlesIntoTheCallersArray)
{
    KyProcessorLegacy processor;
    void* handle = KyApiHandle(&processor);
    ASSERT_EQ(KyNodeRegisterProcessor(node_, handle), 0);
    Record list;
    ASSERT_EQ(KyNodeGetContainedProcessors(node_, &list), 0);
    EXPECT_EQ(list.Pointers(), std::vector<void*>{handle});
    EXPECT_EQ(KyNodeGetContainedProcessors(node_, nullptr), 6);

    ASSERT_EQ(KyNodeUnregisterProcessor(node_, handle), 0);
    ASSERT_EQ(KyNodeGetContainedProcessors(node_, &list), 0);
    EXPECT_TRUE(list.Pointers().empty());
    // A processor node has no surfaces: the node's answer, the list untouched.
    Record surfaces;
    KyStringBuffer* raw = &surfaces;
    const void* before = raw->header.data;
    EXPECT_NE(KyNodeGetContainedSurfaces(node_, &surfaces), 0);
    EXPECT_EQ(raw->header.data, before);
}

TEST_F(NodeExportsTest, DataBlocksAreCheckedAndARequestWithoutPeersGivesNoBlock)
{
    const uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_EQ(KyNodeSendDataToSurfaceNode(node_, bytes, 0x80000000u, 7), 9);
    EXPECT_EQ(KyNodeSendDataToSurfaceNode(node_, nullptr, 4, 7), 6);

    void* data = reinterpret_cast<void*>(0x1);
    uint32_t size = 77;
    EXPECT_NE(KyNodeRequestDataFromSurfaceNodeV21(node_, &data, &size, 9), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);
}

TEST_F(NodeExportsTest, MeterInformationComesBackAsThreeFloats)
{
    ASSERT_EQ(KyNodeSetMeterInfo(node_, 4, 0.5f, -1.25f, 3), 0);
    float a = 0, b = 0, c = 0;
    ASSERT_EQ(KyNodeGetMeterInfo(node_, 4, &a, &b, &c), 0);
    EXPECT_EQ(a, 0.5f);
    EXPECT_EQ(b, -1.25f);
    EXPECT_EQ(c, 3.0f);
    EXPECT_EQ(KyNodeSetMeterInfo(node_, 20, 0, 0, 0), KyMeterBatch::kErrBadMeterInfoIndex);
    EXPECT_EQ(KyNodeGetMeterInfo(node_, -1, &a, &b, &c), KyMeterBatch::kErrBadMeterInfoIndex);
}

// Both forms of the integer attribute export store 94 and 95 where the
// meter channel reads them: the channel's mode and peer mode follow.
TEST_F(NodeExportsTest, EitherAttributeFormReachesTheMeterChannel)
{
    const struct {
        const char* form;
        int32_t (*set)(void*, uint32_t, int32_t, uint32_t);
    } forms[] = {
        {"KyCommonSetAttributeIntInt",
         [](void* node, uint32_t key, int32_t value, uint32_t propagate) {
             return KyCommonSetAttributeIntInt(node, key, value, propagate);
         }},
        {"KyCommonSetAttribute2Uint32Int32",
         [](void* node, uint32_t key, int32_t value, uint32_t propagate) {
             return KyCommonSetAttribute2Uint32Int32(node, key, value, propagate != 0);
         }},
    };
    int32_t level = 3;
    for (const auto& form : forms) {
        SCOPED_TRACE(form.form);
        ASSERT_EQ(form.set(node_, 94, level, 0), 0);
        ASSERT_EQ(form.set(node_, 95, level + 1, 1), 0);
        EXPECT_EQ(Node().GetMeterBatch().GetMode(), level);
        EXPECT_EQ(Node().GetMeterBatch().GetPeerMode(), level + 1);
        level += 2;
    }
}

TEST_F(NodeExportsTest, TheStagingBuffersStayLockedUntilTheUnlock)
{
    const auto othersCanLock = [] {
        return std::async(std::launch::async,
                          [] {
                              KyLock& lock = KyMeterBatch::GetLock();
                              if (!lock.TryLock())
                                  return false;
                              lock.Unlock();
                              return true;
                          })
            .get();
    };
    // An unlock without a hold of this thread does nothing.
    EXPECT_EQ(KyNodeBatchedMeterUnlock(node_), 0);
    EXPECT_EQ(KyNodeBatchedMeterLockAndGetStagingBuffers(node_, nullptr, nullptr), 6);
    EXPECT_TRUE(othersCanLock());

    Record data, tags;
    ASSERT_EQ(KyNodeBatchedMeterLockAndGetStagingBuffers(node_, &data, &tags), 0);
    EXPECT_FALSE(othersCanLock());
    KyMeterStagingView view;
    const int32_t staged = Node().GetMeterBatch().LockAndGetStaging(view);
    Node().GetMeterBatch().Unlock();
    ASSERT_EQ(staged, 0);
    const std::vector<void*> words(view.data.begin(), view.data.end());
    const std::vector<void*> tagBytes(view.tags.begin(), view.tags.end());
    EXPECT_EQ(data.Pointers(), words);
    EXPECT_EQ(tags.Pointers(), tagBytes);
    ASSERT_EQ(KyNodeBatchedMeterUnlock(node_), 0);
    EXPECT_TRUE(othersCanLock());
}

TEST_F(NodeExportsTest, CommandsTakeUnsignedNumbersAndWriteTheirOutValue)
{
    const std::pair<uint32_t, int32_t> intervals[] = {{5000, 1000}, {0, 1}, {42, 42}};
    for (const auto& [given, used] : intervals) {
        ASSERT_EQ(KyNodeKyNodeCommandV21(node_, 7, given, 0, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(KyProcessorBatchSender::GetInstance().GetInterval(), used) << given;
    }
    uint32_t previous = 0;
    ASSERT_EQ(KyNodeKyNodeCommand(node_, 5, 30000, 0, &previous, nullptr, nullptr), 0);
    ASSERT_EQ(KyNodeKyNodeCommand(node_, 5, previous, 0, &previous, nullptr, nullptr), 0);
    EXPECT_EQ(previous, 30000u);
}

TEST_F(NodeExportsTest, TheProjectPersistenceIdReadsBackEmpty)
{
    Record id(u"Project 9"), out(u"old");
    ASSERT_EQ(KyNodeSetProjectPersistenceIDString(node_, &id), 0);
    ASSERT_EQ(KyNodeGetProjectPersistenceIDString(node_, &out), 0);
    EXPECT_EQ(out.Text(), u"");
}

TEST_F(NodeExportsTest, TheRelationshipManagerIsMadeOnceAndCarriesItsClientWrapper)
{
    void* wrapper = reinterpret_cast<void*>(0x1);
    void* manager = nullptr;
    ASSERT_EQ(KyNodeGetRelationshipManager(node_, &wrapper, &manager), 0);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(wrapper, nullptr);
    int mine = 0;
    KyRelationshipManagerSetClientWrapper(manager, &mine);
    void* again = nullptr;
    ASSERT_EQ(KyNodeGetRelationshipManager(node_, &wrapper, &again), 0);
    EXPECT_EQ(again, manager);
    EXPECT_EQ(wrapper, &mine);
}

TEST_F(NodeExportsTest, MeterFormatsReachTheMultiMetersOfTheListAndPassOverEverythingElse)
{
    KyProcessorLegacy processor;
    ASSERT_EQ(KyNodeRegisterProcessor(node_, KyApiHandle(&processor)), 0);
    KyControlMultiMeterLegacy listed(u"listed"), unlisted(u"unlisted");
    ASSERT_EQ(processor.AddControl(listed), 0);
    ASSERT_EQ(processor.AddControl(unlisted), 0);
    const auto legs = [](KyControlMultiMeterLegacy& meter) {
        uint32_t format = 0;
        std::vector<int32_t> values;
        EXPECT_EQ(meter.MultiMeter().GetFormat(format, values), 0);
        values.resize(3);
        return values;
    };
    const std::vector<int32_t> before = legs(unlisted);

    ArrayRecord<void*> meters({nullptr, KyApiHandle(&processor), KyApiHandle(&listed)});
    ArrayRecord<int32_t> values({5, 6, 7});
    ASSERT_EQ(KyNodeSetFormatForMultipleMeters(node_, &meters, 3 << 27, &values), 0);
    EXPECT_EQ(legs(listed), (std::vector<int32_t>{5, 6, 7}));
    EXPECT_EQ(legs(unlisted), before);

    processor.RemoveControl(listed);
    processor.RemoveControl(unlisted);
    KyNodeUnregisterAllProcessors(node_);
}

std::vector<std::pair<void*, int32_t>> g_deleted;
void Deleter(void* wrapper, int32_t kind)
{
    g_deleted.emplace_back(wrapper, kind);
}

TEST_F(NodeExportsTest, TheRelationshipManagerGoesWithItsNodeAndTheClientHearsOfIt)
{
    void* wrapper = nullptr;
    void* manager = nullptr;
    ASSERT_EQ(KyNodeGetRelationshipManager(node_, &wrapper, &manager), 0);
    int mine = 0;
    KyRelationshipManagerSetClientWrapper(manager, &mine);
    ASSERT_EQ(RazevManagerregisterDeleterCallback(&Deleter), 0);
    g_deleted.clear();
    KyNodeDestructor(node_);
    node_ = nullptr;
    RazevManagerregisterDeleterCallback(nullptr);
    EXPECT_EQ(g_deleted, (std::vector<std::pair<void*, int32_t>>{{&mine, 3}}));
}

}  // namespace
