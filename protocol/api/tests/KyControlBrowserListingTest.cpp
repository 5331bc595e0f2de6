// The control browser's listings over a real proxy and stub: contained
// controls handed out with their real kinds and with base information and
// attributes already cached, the information list, primitive snapshots, and
// the client arrays they fill (all or nothing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "KyControlBrowserEntries.h"
#include "KyControlSwitchArrayLegacy.h"
#include "dof_comm/IDOF_KyNode.h"
#include "dof_comm/KyNodeService.h"
#include "dof_comm/probe/ProbeLink.h"
#include "framework/ClientModule.h"
#include "protocol/api/KyApiHandle.h"
#include "protocol/api/KyControlBrowserCalls.h"
#include "protocol/api/KyControlKnobCellArrayLegacy.h"
#include "protocol/api/KyControlKnobCellLegacy.h"
#include "protocol/api/KyControlSwitchLegacy.h"
#include "protocol/api/KyPrimitiveControlLegacy.h"
#include "protocol/core/KyProtocolNumbers.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/model/ImplKyPrimitiveControl.h"
#include "protocol/nodes/tests/FakeNodeClient.h"
#include "protocol/nodes/tests/TestNode.h"

namespace {

constexpr int32_t kNodeId = 0x5152;
constexpr int32_t kOtherNodeId = 0x6161;

// A node that can add one listed member whose handle names no object, as a
// remote side may send, so that making its browser fails.
class ListingNode : public TestNode {
public:
    using TestNode::TestNode;
    bool appendBadMember = false;

    int32_t RemoteViaNodeControlGetAllContainedControlsWithAttribs(
        const KyDOF::Node::Handle& handle,
        KyDOF::Node::Seq<DOF_RAZEV_Types::tOneKyControlEntryWithAttibutes>& controls) override
    {
        const int32_t status = TestNode::RemoteViaNodeControlGetAllContainedControlsWithAttribs(handle, controls);
        if (status == 0 && appendBadMember)
            controls.emplace_back();  // node id and object numbers 0
        return status;
    }
};

// A client array record with this module's functions, released at the end.
struct ClientArray {
    KyStringBuffer record{};
    ClientArray() { KyStringBufferInit(&record); }
    ~ClientArray() { KyStringBufferRelease(&record); }
    ClientArray(const ClientArray&) = delete;
    ClientArray& operator=(const ClientArray&) = delete;

    template <class T>
    std::vector<T> Values() const
    {
        std::vector<T> values(record.header.size / sizeof(T));
        if (!values.empty())
            std::memcpy(values.data(), record.header.data, values.size() * sizeof(T));
        return values;
    }
    void Fill(const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(KyStringBufferAssignBytes(&record, bytes.size(), bytes.data()));
    }
    std::vector<uint8_t> Bytes() const { return Values<uint8_t>(); }
};

// The browsers an array of handles holds, owned again by the test.
std::vector<std::unique_ptr<KyBrowserLegacy>> TakeBrowsers(const ClientArray& array)
{
    std::vector<std::unique_ptr<KyBrowserLegacy>> owned;
    for (void* handle : array.Values<void*>())
        owned.emplace_back(KyApiObject<KyBrowserLegacy>(handle));
    return owned;
}

// The texts of an array of text records, which are freed.
std::vector<tString> TakeTexts(const ClientArray& array)
{
    std::vector<tString> texts;
    for (void* block : array.Values<void*>()) {
        auto* header = static_cast<KyStringBufferHeader*>(block);
        const auto* units = static_cast<const char16_t*>(header->data);
        tString text(units, header->size / sizeof(char16_t));
        texts.push_back(text.substr(0, text.find(u'\0')));
        if (header->data != nullptr)
            header->free(header->data);
        header->free(header);
    }
    return texts;
}

tString TextAttribute(KyControlLegacy& control, int32_t key)
{
    tString value;
    control.Implementation().Attributes().GetAttribute(key, value);
    return value;
}

class ControlBrowserListingTest : public ::testing::Test {
protected:
    ControlBrowserListingTest()
    {
        node.Redirector().SetNodeID(kNodeId);
        node.Module().SetUseSharedLock(true);
        const uint16_t port = KyDOF::Probe::ServeOnLoopback(node.Module(), 0);
        connected = port != 0 && KyDOF::Probe::ConnectClient(module, port) && module.BindInterface(*proxy, 0);
    }
    void SetUp() override { ASSERT_TRUE(connected); }

    std::unique_ptr<KyControlBrowserLegacy> BrowserOf(KyControlLegacy& control)
    {
        const KyObjectHandle handle = control.Implementation().GetRemoteHandle();
        std::unique_ptr<KyControlBrowserLegacy> browser;
        EXPECT_EQ(
            MakeControlBrowserForHandle(proxy, browser, tRemoteHandleSpec::Make(kNodeId, handle.index, handle.serial)),
            0);
        return browser;
    }

    // The controls as if registered on the node: their handles carry its id.
    void PlaceOnTheNode(std::initializer_list<KyControlLegacy*> controls)
    {
        for (KyControlLegacy* control : controls)
            control->Implementation().SetNode(nullptr, kNodeId);
    }

    // The node no longer answers for the controls of this process: every
    // further question about them fails remotely.
    void StopAnswering() { node.Redirector().SetNodeID(kOtherNodeId); }

    FakeNodeClient client;
    ListingNode node{client, kNodeId};
    KyDOF::ClientModule module{KyDOF::kNodeBrowserServiceType, "test"};
    std::shared_ptr<KyDOF::Node::IDOF_KyNode> proxy = std::make_shared<KyDOF::Node::IDOF_KyNode>();
    bool connected = false;
};

// A knob-cell array with two cells and a peer of the second.
class KnobCellArrayListing : public ControlBrowserListingTest {
protected:
    KnobCellArrayListing()
    {
        uint32_t id = 0;
        EXPECT_EQ(array_.PushBack(first_, id), 0);
        EXPECT_EQ(array_.PushBack(second_, id), 0);
        EXPECT_EQ(array_.AddPeerKnobCell(1, peer_, id), 0);
        peerId_ = id;
        PlaceOnTheNode({&array_, &first_, &second_, &peer_});
    }

    KyControlKnobCellArrayLegacy array_{u"Array"};
    KyControlKnobCellLegacy first_{u"First"};
    KyControlKnobCellLegacy second_{u"Second"};
    KyControlKnobCellLegacy peer_{u"Peer"};
    uint32_t peerId_ = 0;
};

TEST_F(KnobCellArrayListing, ListedBrowsersAnswerTheirBaseInformationAndAttributesWithoutAskingAgain)
{
    std::unique_ptr<KyControlBrowserLegacy> browser = BrowserOf(array_);
    ASSERT_NE(browser, nullptr);
    std::vector<OneKyControlBrowserEntryWLegacy> entries;
    ASSERT_EQ(browser->GetAllContainedControls(entries), 0);
    ASSERT_EQ(entries.size(), 3u);
    StopAnswering();

    KyControlLegacy* const members[] = {&first_, &second_, &peer_};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        KyControlLegacy& member = *members[i];
        OneKyControlBrowserEntryWLegacy& entry = entries[i];
        ASSERT_NE(entry.browser, nullptr);
        EXPECT_EQ(entry.controlType, kCTL_KnobCell);
        EXPECT_FALSE(entry.isArray);
        EXPECT_TRUE(entry.browser->HasBaseInfo());
        EXPECT_TRUE(entry.browser->HasFetched());

        int32_t type = 0;
        EXPECT_EQ(entry.browser->GetControlType(type), 0);
        EXPECT_EQ(type, kCTL_KnobCell);
        uint32_t memberId = 0;
        EXPECT_EQ(entry.browser->GetAssignedMemberControlID(memberId), 0);
        EXPECT_EQ(static_cast<int32_t>(memberId), entry.memberControlId);

        const tString persistenceId = TextAttribute(member, ImplKyControl::kAttrSimplePersistenceID);
        ASSERT_FALSE(persistenceId.empty());
        tString cached;
        EXPECT_EQ(entry.browser->GetPersistenceID(cached), 0);  // read from the cache alone
        EXPECT_EQ(cached, persistenceId);
    }
    bool hasPeer = false;
    uint32_t peerId = 0;
    EXPECT_EQ(entries[1].browser->GetHasPeer(hasPeer, peerId), 0);
    EXPECT_TRUE(hasPeer);
    EXPECT_EQ(peerId, peerId_);
    bool isPeer = false;
    uint32_t ofId = 0;
    EXPECT_EQ(entries[2].browser->GetIsPeer(isPeer, ofId), 0);
    EXPECT_TRUE(isPeer);
    EXPECT_EQ(static_cast<int32_t>(ofId), entries[1].memberControlId);
}

TEST_F(KnobCellArrayListing, HandedOutBrowsersKeepTheProxyAfterTheirMakerIsGone)
{
    std::unique_ptr<KyControlBrowserLegacy> browser;
    const KyObjectHandle handle = array_.Implementation().GetRemoteHandle();
    ASSERT_EQ(
        MakeControlBrowserForHandle(proxy, browser, tRemoteHandleSpec::Make(kNodeId, handle.index, handle.serial)), 0);
    std::unique_ptr<KyControlBrowserLegacy> member;
    ASSERT_EQ(browser->GetOneContainedControl(0, member), 0);
    ASSERT_NE(member, nullptr);
    browser.reset();
    const std::weak_ptr<KyDOF::Node::IDOF_KyNode> watched = proxy;
    proxy.reset();
    ASSERT_FALSE(watched.expired());
    int32_t type = 0;
    EXPECT_EQ(member->GetControlType(type), 0);
    EXPECT_EQ(type, kCTL_KnobCell);
    proxy = watched.lock();  // the connection's module still refers to it
}

TEST_F(KnobCellArrayListing, OneContainedControlFetchesItsBaseInformationOnTheFirstGetterOnly)
{
    std::unique_ptr<KyControlBrowserLegacy> browser = BrowserOf(array_);
    ASSERT_NE(browser, nullptr);
    std::unique_ptr<KyControlBrowserLegacy> first;
    ASSERT_EQ(browser->GetOneContainedControl(0, first), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->HasBaseInfo());
    bool hasChild = true;
    EXPECT_EQ(first->GetHasChild(hasChild), 0);
    EXPECT_FALSE(hasChild);
    EXPECT_TRUE(first->HasBaseInfo());

    std::unique_ptr<KyControlBrowserLegacy> second;
    ASSERT_EQ(browser->GetOneContainedControl(1, second), 0);
    ASSERT_NE(second, nullptr);
    StopAnswering();
    int32_t type = 0;
    EXPECT_EQ(first->GetControlType(type), 0) << "fetched once, answered from then on";
    EXPECT_EQ(type, kCTL_KnobCell);
    EXPECT_EQ(second->GetControlType(type), KyStatus::kNotInThisState);
    EXPECT_EQ(type, KyControlBrowserLegacy::kUnknownControlType);
    EXPECT_EQ(first->RefreshFromRemote(), KyStatus::kNotInThisState);
    EXPECT_EQ(first->GetControlType(type), 0) << "a failed refresh keeps what was known";
    EXPECT_EQ(type, kCTL_KnobCell);
}

TEST_F(KnobCellArrayListing, CountsAndAMemberPastTheEnd)
{
    std::unique_ptr<KyControlBrowserLegacy> browser = BrowserOf(array_);
    ASSERT_NE(browser, nullptr);
    int32_t count = -5;
    EXPECT_EQ(browser->GetContainedControlCount(count), 0);
    EXPECT_EQ(count, 3);

    void* wrapper = &count;
    void* made = &count;
    int32_t kind = 0;
    EXPECT_EQ(KyControlBrowserGetOneContainedControlOut(*browser, 3, wrapper, made, kind), 0);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(wrapper, nullptr);
    EXPECT_EQ(kind, KyBrowserLegacy::kControlKind);
}

TEST_F(KnobCellArrayListing, TheInformationListFillsElevenArrays)
{
    std::unique_ptr<KyControlBrowserLegacy> browser = BrowserOf(array_);
    ASSERT_NE(browser, nullptr);
    ClientArray texts, ids, members, types, unfilled, hasPeerIds, isPeerIds, isArrays, isPeers, hasPeers, hasChildren;
    ASSERT_EQ(KyControlBrowserGetInfoForAllContainedControlsInto(*browser, &texts.record, &ids.record, &members.record,
                                                                 &types.record, &unfilled.record, &hasPeerIds.record,
                                                                 &isPeerIds.record, &isArrays.record, &isPeers.record,
                                                                 &hasPeers.record, &hasChildren.record),
              0);
    const std::vector<tString> names = TakeTexts(texts);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], TextAttribute(first_, ImplKyControl::kAttrSimplePersistenceID));
    EXPECT_EQ(names[2], TextAttribute(peer_, ImplKyControl::kAttrSimplePersistenceID));
    EXPECT_EQ(types.Values<int32_t>(), std::vector<int32_t>(3, kCTL_KnobCell));
    EXPECT_EQ(unfilled.Values<int32_t>(), std::vector<int32_t>(3, 0));
    const std::vector<int32_t> memberIds = members.Values<int32_t>();
    ASSERT_EQ(memberIds.size(), 3u);
    EXPECT_EQ(static_cast<uint32_t>(memberIds[2]), peerId_);
    ASSERT_NE(memberIds[1], 0);
    EXPECT_EQ(hasPeerIds.Values<int32_t>()[1], static_cast<int32_t>(peerId_));
    EXPECT_EQ(isPeerIds.Values<int32_t>(), (std::vector<int32_t>{0, 0, memberIds[1]}));
    EXPECT_EQ(isArrays.Values<int32_t>(), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(isPeers.Values<int32_t>(), (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(hasPeers.Values<int32_t>(), (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(hasChildren.Values<int32_t>(), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(ControlBrowserListingTest, ListingsHandOutBrowsersOfTheirRealKind)
{
    KyControlSwitchArrayLegacy array(u"Switches");
    KyControlSwitchLegacy one(u"One");
    KyControlSwitchLegacy two(u"Two");
    uint32_t id = 0;
    ASSERT_EQ(array.PushBack(one, id), 0);
    ASSERT_EQ(array.PushBack(two, id), 0);
    PlaceOnTheNode({&array, &one, &two});
    std::unique_ptr<KyControlBrowserLegacy> browser = BrowserOf(array);
    ASSERT_NE(browser, nullptr);

    void* wrapper = nullptr;
    void* made = nullptr;
    int32_t kind = 0;
    ASSERT_EQ(KyControlBrowserGetOneContainedControlOut(*browser, 1, wrapper, made, kind), 0);
    ASSERT_NE(made, nullptr);
    std::unique_ptr<KyBrowserLegacy> single(KyApiObject<KyBrowserLegacy>(made));
    EXPECT_EQ(kind, KyBrowserLegacy::kSwitchKind);

    ClientArray wrappers, ids, members, types, isArrays, browsers, kinds;
    ASSERT_EQ(
        KyControlBrowserGetAllContainedControlsInto(*browser, &wrappers.record, &ids.record, &members.record,
                                                    &types.record, &isArrays.record, &browsers.record, &kinds.record),
        0);
    const auto owned = TakeBrowsers(browsers);
    ASSERT_EQ(owned.size(), 2u);
    EXPECT_EQ(kinds.Values<int32_t>(), std::vector<int32_t>(2, KyBrowserLegacy::kSwitchKind));
    EXPECT_EQ(types.Values<int32_t>(), std::vector<int32_t>(2, kCTL_Switch));
    EXPECT_EQ(wrappers.Values<void*>(), std::vector<void*>(2, nullptr));
    for (const auto& listed : owned)
        EXPECT_EQ(listed->GetBrowserKind(), KyBrowserLegacy::kSwitchKind);
}

TEST_F(KnobCellArrayListing, AMemberWhoseBrowserCannotBeMadeFailsTheListAndLeavesTheArrays)
{
    std::unique_ptr<KyControlBrowserLegacy> browser = BrowserOf(array_);
    ASSERT_NE(browser, nullptr);
    node.appendBadMember = true;

    std::vector<OneKyControlBrowserEntryWLegacy> entries;
    EXPECT_EQ(browser->GetAllContainedControls(entries), 26);
    EXPECT_EQ(entries.size(), 3u) << "the members before the failing one";

    ClientArray wrappers, ids, members, types, isArrays, browsers, kinds;
    const std::vector<uint8_t> marker{1, 2, 3, 4, 5, 6, 7, 8};
    for (ClientArray* array : {&wrappers, &ids, &members, &types, &isArrays, &browsers, &kinds})
        array->Fill(marker);
    // The three browsers made before the failure are destroyed with the
    // call (the leak checker would report them otherwise).
    EXPECT_EQ(
        KyControlBrowserGetAllContainedControlsInto(*browser, &wrappers.record, &ids.record, &members.record,
                                                    &types.record, &isArrays.record, &browsers.record, &kinds.record),
        26);
    for (ClientArray* array : {&wrappers, &ids, &members, &types, &isArrays, &browsers, &kinds})
        EXPECT_EQ(array->Bytes(), marker);
}

TEST_F(ControlBrowserListingTest, PrimitivesAreListedAsSnapshotsOfTheirAttributes)
{
    KyControlLegacy fader(kCTL_Fader, u"Fader");
    std::vector<KyPrimitiveControlLegacy*> primitives;
    ASSERT_EQ(fader.GetContainedPrimitives(primitives), 0);
    ASSERT_FALSE(primitives.empty());
    PlaceOnTheNode({&fader});
    // A full persistence id of its own for each primitive, to find it by.
    for (std::size_t i = 0; i < primitives.size(); ++i)
        primitives[i]->Implementation().Attributes().SetAttribute(
            4, u"Primitive-" + tString(1, u'a' + static_cast<char16_t>(i)), 0);
    std::unique_ptr<KyControlBrowserLegacy> browser = BrowserOf(fader);
    ASSERT_NE(browser, nullptr);
    int32_t count = 0;
    EXPECT_EQ(browser->GetContainedPrimitiveControlCount(count), 0);
    EXPECT_EQ(count, static_cast<int32_t>(primitives.size()));

    ClientArray wrappers, fifteens, fourteens, texts, browsers, kinds;
    ASSERT_EQ(KyControlBrowserGetAllContainedPrimitiveControlsInto(*browser, &wrappers.record, &fifteens.record,
                                                                   &fourteens.record, &texts.record, &browsers.record,
                                                                   &kinds.record),
              0);
    const auto owned = TakeBrowsers(browsers);
    const std::vector<tString> names = TakeTexts(texts);
    ASSERT_EQ(owned.size(), primitives.size());
    EXPECT_EQ(kinds.Values<int32_t>(), std::vector<int32_t>(primitives.size(), KyBrowserLegacy::kPrimitiveControlKind));
    // The remote side lists the primitives in id order; each snapshot is
    // matched to its primitive by the full persistence id.
    for (std::size_t i = 0; i < owned.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(names[i].empty());
        KyPrimitiveControlLegacy* primitive = nullptr;
        for (KyPrimitiveControlLegacy* candidate : primitives) {
            tString id;
            candidate->Implementation().Attributes().GetAttribute(4, id);
            if (id == names[i])
                primitive = candidate;
        }
        ASSERT_NE(primitive, nullptr);
        int32_t fifteen = 0, fourteen = 0;
        primitive->Implementation().Attributes().GetAttribute(15, fifteen);
        primitive->Implementation().Attributes().GetAttribute(14, fourteen);
        EXPECT_EQ(fifteens.Values<int32_t>()[i], fifteen);
        EXPECT_EQ(fourteens.Values<int32_t>()[i], fourteen);
        EXPECT_TRUE(owned[i]->IsLocalOnly());
        // The snapshot answers from its own store (14 is an id a browser
        // answers, 15 is not).
        int32_t fromSnapshot = -1;
        EXPECT_EQ(owned[i]->GetAttribute(14u, fromSnapshot, false, false), 0);
        EXPECT_EQ(fromSnapshot, fourteen);
        tString idFromSnapshot;
        EXPECT_EQ(owned[i]->GetAttribute(4u, idFromSnapshot, false, false), 0);
        EXPECT_EQ(idFromSnapshot, names[i]);
    }
}

TEST_F(ControlBrowserListingTest, AControlWithoutPrimitivesListsSixEmptyArrays)
{
    KyControlSwitchArrayLegacy empty(u"Empty");
    std::unique_ptr<KyControlBrowserLegacy> browser = BrowserOf(empty);
    ASSERT_NE(browser, nullptr);
    ClientArray wrappers, fifteens, fourteens, texts, browsers, kinds;
    const std::vector<uint8_t> marker{9, 9, 9, 9};
    for (ClientArray* array : {&wrappers, &fifteens, &fourteens, &texts, &browsers, &kinds})
        array->Fill(marker);
    ASSERT_EQ(KyControlBrowserGetAllContainedPrimitiveControlsInto(*browser, &wrappers.record, &fifteens.record,
                                                                   &fourteens.record, &texts.record, &browsers.record,
                                                                   &kinds.record),
              0);
    for (ClientArray* array : {&wrappers, &fifteens, &fourteens, &texts, &browsers, &kinds})
        EXPECT_TRUE(array->Bytes().empty());
}

TEST(ControlBrowserOffline, ListingsAndCountsGiveTheProxysStatusAndTouchNothing)
{
    auto unbound = std::make_shared<KyDOF::Node::IDOF_KyNode>();
    auto holder = std::make_unique<KyGenericBrowserImpl>();
    holder->proxy = unbound.get();
    holder->owner = unbound;
    KyControlBrowserLegacy browser(std::move(holder), tRemoteHandleSpec::Make(3, 4, 5));

    int32_t count = 7;
    EXPECT_EQ(browser.GetContainedControlCount(count), -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(browser.GetContainedPrimitiveControlCount(count), -1);
    ClientArray a, b, c, d, e, f, g, h, i, j, k;
    const std::vector<uint8_t> marker{5, 5, 5, 5};
    for (ClientArray* array : {&a, &b, &c, &d, &e, &f, &g, &h, &i, &j, &k})
        array->Fill(marker);
    EXPECT_EQ(KyControlBrowserGetAllContainedControlsInto(browser, &a.record, &b.record, &c.record, &d.record,
                                                          &e.record, &f.record, &g.record),
              -1);
    EXPECT_EQ(KyControlBrowserGetInfoForAllContainedControlsInto(browser, &a.record, &b.record, &c.record, &d.record,
                                                                 &e.record, &f.record, &g.record, &h.record, &i.record,
                                                                 &j.record, &k.record),
              -1);
    EXPECT_EQ(KyControlBrowserGetAllContainedPrimitiveControlsInto(browser, &a.record, &b.record, &c.record, &d.record,
                                                                   &e.record, &f.record),
              -1);
    EXPECT_EQ(KyControlBrowserGetAllContainedControlsInto(browser, &a.record, nullptr, &c.record, &d.record, &e.record,
                                                          &f.record, &g.record),
              KyStatus::kArgumentMissing);
    for (ClientArray* array : {&a, &b, &c, &d, &e, &f, &g, &h, &i, &j, &k})
        EXPECT_EQ(array->Bytes(), marker);
}

// A client allocator that refuses every block after a number of them.
int allocationsLeft = 0;
void* FailingReallocate(void* block, uint64_t size)
{
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    if (allocationsLeft-- <= 0)
        return nullptr;
    return std::realloc(block, size);
}
void* FailingAllocate(uint64_t size)
{
    return FailingReallocate(nullptr, size);
}

TEST(ControlBrowserEntries, AFailingClientAllocatorLeavesEveryArrayAndKeepsTheBrowsers)
{
    KyDOF::Node::IDOF_KyNode unbound;
    std::vector<OneKyControlBrowserEntryWLegacy> entries(2);
    for (auto& entry : entries) {
        auto holder = std::make_unique<KyGenericBrowserImpl>();
        holder->proxy = &unbound;
        entry.browser = std::make_unique<KyControlBrowserLegacy>(std::move(holder), tRemoteHandleSpec::Make(1, 2, 3));
    }
    const std::vector<uint8_t> marker{7, 7, 7, 7};
    // Each array of the seven may be the one whose allocator fails.
    for (int failing = 0; failing < 7; ++failing) {
        SCOPED_TRACE(failing);
        std::vector<KyStringBuffer> arrays(7);
        for (KyStringBuffer& array : arrays) {
            allocationsLeft = 1000;
            ASSERT_TRUE(KyStringBufferInitWithAllocator(&array, marker.size(), marker.data(), 0, FailingAllocate,
                                                        FailingReallocate, std::free));
        }
        allocationsLeft = failing;  // the first arrays get their blocks, then none
        EXPECT_FALSE(WriteControlBrowserEntries(entries, &arrays[0], &arrays[1], &arrays[2], &arrays[3], &arrays[4],
                                                &arrays[5], &arrays[6]));
        allocationsLeft = 1000;
        for (KyStringBuffer& array : arrays) {
            ASSERT_EQ(array.header.size, marker.size());
            EXPECT_EQ(std::memcmp(array.header.data, marker.data(), marker.size()), 0);
            KyStringBufferRelease(&array);
        }
        for (const auto& entry : entries)
            EXPECT_NE(entry.browser, nullptr);
    }
}

}  // namespace
