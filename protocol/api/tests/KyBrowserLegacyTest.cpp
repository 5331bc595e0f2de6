// The browser base's attribute questions against a node of this process
// served on 127.0.0.1: which ids are refused, when the cache answers, when
// the remote object is asked (and that its answer is not cached), local-only
// browsers, browsers without a connection and a node that went away.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/api/KyBrowserCalls.h"
#include "protocol/api/KyBrowserLegacy.h"
#include "protocol/api/KyControlBrowserLegacy.h"
#include "protocol/api/KyControlLegacy.h"
#include "protocol/api/KyNodeBrowserLegacy.h"
#include "protocol/api/KyProcessorBrowserLegacy.h"
#include "protocol/core/KyStatus.h"
#include "protocol/model/ImplKyControl.h"
#include "protocol/nodes/tests/NodeBrowserLink.h"

namespace {

// The fixture's proxy, shared without being owned.
std::shared_ptr<KyDOF::Node::IDOF_KyNode> Borrow(KyDOF::Node::IDOF_KyNode& proxy)
{
    // The aliasing constructor with an empty owner: the result has no control block and deletes
    // nothing. The proxy must therefore outlive each browser that was given this pointer.
    return std::shared_ptr<KyDOF::Node::IDOF_KyNode>(std::shared_ptr<void>(), &proxy);
}

// Serves a node with known attributes and puts a browser without a handle in front of it. The
// tests change the node through Remote() and then ask the browser, so a stale answer shows that
// the cache spoke and a new one that the node did.
class BrowserAttributeTest : public NodeBrowserLink {
protected:
    BrowserAttributeTest()
    {
        KyAttributes& remote = node.Attributes();
        remote.SetAttribute2(kATR_SimpleFriendlyName, tString(u"Remote Node"), false);
        remote.SetAttribute2(kATR_SimplePersistenceID, tString(u"persist-7"), false);
        remote.SetAttribute2(5, tString(u"five"), false);
        remote.SetAttribute2(24, 240, false);
        remote.SetAttribute(tString(u"Colour"), tString(u"Red"), 0);
    }

    KyAttributes& Remote() { return node.Attributes(); }

    // This initializer runs before the constructor's body, so the browser exists before the
    // attributes are set. That works because building it fetches nothing; the first question does.
    // The proxy belongs to the base class and so is destroyed after the browser.
    KyNodeBrowserLegacy browser{Borrow(proxy)};
};

TEST_F(BrowserAttributeTest, RefusedIdsAnswer20WithTheValueClearedAndAskNothing)
{
    // Accepted: 3, 4, 5, 9, 14, 17 and 24 to 98.
    for (int64_t id = -1; id <= 100; ++id) {
        // The loop runs one past both ends of the range, so the borders are covered: 23 is refused
        // and 24 accepted, 98 accepted and 99 refused. The signed -1 is covered here, its unsigned
        // form 0xFFFFFFFF below.
        const bool accepted =
            id == 3 || id == 4 || id == 5 || id == 9 || id == 14 || id == 17 || (id >= 24 && id <= 98);
        EXPECT_EQ(KyBrowserLegacy::IsReadableAttributeId(id), accepted) << id;
    }
    for (const uint32_t id : {0u, 1u, 2u, 13u, 20u, 99u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(id);
        // Both values start out filled, so a refusal that forgot to clear them would show.
        tString text = u"old";
        int32_t number = 17;
        EXPECT_EQ(browser.GetAttribute(id, text, false, false), 20);
        EXPECT_EQ(browser.GetAttribute(id, number, false, false), 20);
        EXPECT_EQ(text, u"");
        EXPECT_EQ(number, 0);
    }
    EXPECT_FALSE(browser.HasFetched()) << "a refused id fetches nothing";
}

TEST_F(BrowserAttributeTest, TheFirstQuestionFetchesAndTheCacheAnswersUntilForced)
{
    tString text;
    ASSERT_EQ(browser.GetAttribute(5u, text, false, false), 0);
    EXPECT_EQ(text, u"five");
    EXPECT_TRUE(browser.HasFetched());
    // The text question above already brought the whole set over, so the number comes from the
    // cache without another fetch.
    int32_t number = 0;
    EXPECT_EQ(browser.GetAttribute(24u, number, false, false), 0);
    EXPECT_EQ(number, 240);

    // The remote object changes: the cache still answers, forceRemote asks
    // the node and does not put the answer into the cache.
    Remote().SetAttribute2(5, tString(u"changed"), false);
    Remote().SetAttribute2(24, 241, false);
    EXPECT_EQ(browser.GetAttribute(5u, text, false, false), 0);
    EXPECT_EQ(text, u"five");
    // The constant names the same attribute as 5u: the answer is the text just stored under 5.
    EXPECT_EQ(browser.GetAttribute(kATR_SimpleUserVisibleName, text, true, false), 0);
    EXPECT_EQ(text, u"changed");
    EXPECT_EQ(browser.GetAttribute(24u, number, true, false), 0);
    EXPECT_EQ(number, 241);
    // The forced answer went to the caller alone. Had it been cached, this plain question would
    // now say "changed".
    EXPECT_EQ(browser.GetAttribute(5u, text, false, false), 0);
    EXPECT_EQ(text, u"five");

    // A refresh fills the cache again.
    EXPECT_EQ(browser.RefreshBaseAttributes(), 0);
    EXPECT_EQ(browser.GetAttribute(5u, text, false, false), 0);
    EXPECT_EQ(text, u"changed");
}

TEST_F(BrowserAttributeTest, AnAttributeMissingFromTheCacheIsAskedOfTheNodeUnlessLocalOnly)
{
    // The fetch has to come before the two new attributes: they exist on the node but not in the
    // cache, which is the state under test.
    ASSERT_EQ(browser.RefreshBaseAttributes(), 0);
    Remote().SetAttribute2(40, tString(u"late"), false);
    Remote().SetAttribute2(41, 4100, false);
    tString text = u"old";
    int32_t number = 9;
    // With localOnly a gap in the cache is no error: status 0 and a cleared value, here "" in
    // place of "old". A caller cannot tell this from an attribute that is empty.
    EXPECT_EQ(browser.GetAttribute(40u, text, false, true), 0);
    EXPECT_EQ(text, u"");
    EXPECT_EQ(browser.GetAttribute(41u, number, false, true), 0);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(browser.GetAttribute(40u, text, false, false), 0);
    EXPECT_EQ(text, u"late");
    EXPECT_EQ(browser.GetAttribute(41u, number, false, false), 0);
    EXPECT_EQ(number, 4100);
    // Neither answer went into the cache.
    EXPECT_EQ(browser.GetAttribute(40u, text, false, true), 0);
    EXPECT_EQ(text, u"");
}

TEST_F(BrowserAttributeTest, TheCachesOtherStatusesComeBack)
{
    // A text asked as a number and a number asked as a text: the cache's
    // own answer, which the node is not asked past.
    KyAttributes reference(0);
    reference.SetAttribute2(5, tString(u"five"), false);
    reference.SetAttribute2(24, 240, false);
    int32_t referenceNumber = 0;
    tString referenceText;
    // The expected statuses are taken from a separate attribute store holding the same two
    // entries, so the test fixes no numbers of its own and follows the store if its statuses
    // change.
    const int32_t numberOfText = reference.GetAttribute(5, referenceNumber);
    const int32_t textOfNumber = reference.GetAttribute(24, referenceText);
    ASSERT_NE(numberOfText, 0);
    // 20 is the store's answer for a missing attribute, and that one would send the browser on to
    // the node. The mismatch must have another status for this test to mean anything.
    ASSERT_NE(numberOfText, 20);

    int32_t number = 3;
    EXPECT_EQ(browser.GetAttribute(5u, number, false, false), numberOfText);
    EXPECT_EQ(number, 0);
    tString text = u"old";
    // For a number asked as a text just the status is compared; what becomes of the text is left
    // open.
    EXPECT_EQ(browser.GetAttribute(24u, text, false, false), textOfNumber);
}

TEST_F(BrowserAttributeTest, TextKeysAndTheNameGetters)
{
    tString text = u"old";
    // The name getters read the cache and do not fetch. Before the first fetch they find nothing,
    // clear the text and pass on the store's 20.
    EXPECT_EQ(browser.GetSimpleFriendlyName(text), 20) << "never fetched: the cache's status";
    EXPECT_EQ(text, u"");
    EXPECT_EQ(browser.GetAttribute(kATR_SimpleFriendlyName, text, false, false), 20) << "id 1 is refused";

    int32_t number = 55;
    // Unlike the form with an id, which clears the number first, this one returns 0, keeps the 55
    // and does not even trigger the first fetch.
    EXPECT_EQ(browser.GetAttribute(tString(u"Colour"), number, false, false), 0);
    EXPECT_EQ(number, 55) << "the text-key number question leaves the value";
    EXPECT_FALSE(browser.HasFetched());

    EXPECT_EQ(browser.GetAttribute(tString(u"Colour"), text, false, false), 0);
    EXPECT_EQ(text, u"Red");
    EXPECT_TRUE(browser.HasFetched());
    // Works now because the text-key question above has filled the cache; the getter itself would
    // not have fetched.
    EXPECT_EQ(browser.GetPersistenceID(text), 0);
    EXPECT_EQ(text, u"persist-7");

    Remote().SetAttribute(tString(u"Colour"), tString(u"Blue"), 0);
    Remote().SetAttribute(tString(u"Shape"), tString(u"Round"), 0);
    EXPECT_EQ(browser.GetAttribute(tString(u"Colour"), text, false, false), 0);
    EXPECT_EQ(text, u"Red");
    EXPECT_EQ(browser.GetAttribute(tString(u"Colour"), text, true, false), 0);
    EXPECT_EQ(text, u"Blue");
    // "Shape" was added after the fetch, so the same rule holds for text keys as for ids:
    // localOnly gives 0 and an empty text, and the next question without it reaches the node.
    EXPECT_EQ(browser.GetAttribute(tString(u"Shape"), text, false, true), 0);
    EXPECT_EQ(text, u"");
    EXPECT_EQ(browser.GetAttribute(tString(u"Shape"), text, false, false), 0);
    EXPECT_EQ(text, u"Round");
}

TEST_F(BrowserAttributeTest, ANodeThatWentAwayStillAnswersWhatWasCached)
{
    ASSERT_EQ(browser.RefreshBaseAttributes(), 0);
    // Cuts the connection after the cache is full, so from here on an answer with content can come
    // from the cache alone.
    proxy.Unbind();
    tString text = u"old";
    EXPECT_EQ(browser.GetAttribute(5u, text, false, false), 0);
    EXPECT_EQ(text, u"five");
    // Status 0 does not prove that the node answered: the forced question skips the cache, the
    // proxy has nothing to send to, and the caller gets 0 with an empty text.
    EXPECT_EQ(browser.GetAttribute(5u, text, true, false), 0);
    EXPECT_EQ(text, u"") << "the proxy sends nothing; the value stays cleared";
    int32_t number = 8;
    // Id 60 is not in the cache, so the question goes on to the unbound proxy and ends like the
    // forced one: 0 and a cleared number.
    EXPECT_EQ(browser.GetAttribute(60u, number, false, false), 0);
    EXPECT_EQ(number, 0);
    // The refresh reports 0 as well although nothing arrived, hence the check below that the old
    // entries are still there.
    EXPECT_EQ(browser.RefreshBaseAttributes(), 0);
    EXPECT_EQ(browser.GetAttribute(5u, text, false, false), 0);
    EXPECT_EQ(text, u"five") << "a failed fetch leaves the cache";
}

TEST_F(BrowserAttributeTest, AnUnreachableNodeGivesClearedValuesAndNoFetch)
{
    // Declared before the browser that borrows it, so that it is destroyed after it.
    KyDOF::Node::IDOF_KyNode unbound;
    KyNodeBrowserLegacy lost(Borrow(unbound));
    tString text = u"old";
    EXPECT_EQ(lost.GetAttribute(5u, text, false, false), 0);
    EXPECT_EQ(text, u"");
    // The 0 above says nothing about the connection; HasFetched() is what shows that no attributes
    // were received.
    EXPECT_FALSE(lost.HasFetched());
    std::vector<tOneAttributeBinding> all;
    EXPECT_EQ(lost.GetAllAttributes(all, true), 0);
    EXPECT_TRUE(all.empty());
}

TEST_F(BrowserAttributeTest, ABrowserWithAHandleAsksThroughTheNode)
{
    // Gives the node the id used in the handles below, so that a handle made with kNodeId names an
    // object of this node.
    node.Redirector().SetNodeID(kNodeId);
    KyControlLegacy control(kCTL_Fader, u"Fader");
    // Set before the viewer's first question, so 30 comes over with the fetch. Attribute 31 is set
    // after it and has to be asked for singly.
    control.Implementation().Attributes().SetAttribute2(30, tString(u"thirty"), false);
    // Index and serial come from the live control; together with the node id they make up the
    // handle by which the node finds it.
    const KyObjectHandle own = control.Implementation().GetRemoteHandle();
    KyProcessorBrowserLegacy viewer(Borrow(proxy), tRemoteHandleSpec::Make(kNodeId, own.index, own.serial));
    EXPECT_FALSE(viewer.IsDirectToNode());
    tString text;
    EXPECT_EQ(viewer.GetAttribute(30u, text, false, false), 0);
    EXPECT_EQ(text, u"thirty");
    EXPECT_TRUE(viewer.HasFetched());
    control.Implementation().Attributes().SetAttribute2(31, 310, false);
    int32_t number = 0;
    EXPECT_EQ(viewer.GetAttribute(31u, number, false, false), 0);
    EXPECT_EQ(number, 310);

    // A handle that names nothing sends nothing: 0, value cleared.
    KyProcessorBrowserLegacy nameless(Borrow(proxy), tRemoteHandleSpec::Make(kNodeId, 0, 1));
    text = u"old";
    EXPECT_EQ(nameless.GetAttribute(30u, text, false, false), 0);
    EXPECT_EQ(text, u"");
    EXPECT_FALSE(nameless.HasFetched());

    // Switched to the node itself, the same browser reads the node's own
    // attributes.
    viewer.SetIsDirectToNodeConnection(true);
    // Forced, because the cache still holds what was fetched from the control; without it the
    // answer need not come from the node.
    EXPECT_EQ(viewer.GetAttribute(5u, text, true, false), 0);
    EXPECT_EQ(text, u"five");
}

TEST_F(BrowserAttributeTest, ControlBrowsersReportTheirKindAndAskThroughTheNode)
{
    node.Redirector().SetNodeID(kNodeId);
    const struct {
        tCTL type;
        int32_t kind;
    } cases[] = {{kCTL_Fader, 0x100},
                 {kCTL_DualJoystick, 0x110},
                 {kCTL_KnobCellArray, 0x120},
                 {kCTL_MultiMeter, 0x130},
                 {kCTL_Switch, 0x140}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        KyControlLegacy control(c.type, u"Control");
        // The value carries the kind, so each control has its own: 330 + 0x100 = 586 for the
        // fader, 330 + 0x140 = 650 for the switch. An answer from a wrong object would not match.
        control.Implementation().Attributes().SetAttribute2(33, 330 + c.kind, false);
        const KyObjectHandle own = control.Implementation().GetRemoteHandle();
        std::unique_ptr<KyControlBrowserLegacy> made;
        // The factory picks the browser class from the handle and hands ownership over through the
        // unique_ptr, which is dereferenced below; hence ASSERT and not EXPECT.
        ASSERT_EQ(MakeControlBrowserForHandle(proxy, made, tRemoteHandleSpec::Make(kNodeId, own.index, own.serial)), 0);
        EXPECT_EQ(made->GetBrowserKind(), c.kind);
        int32_t number = 0;
        EXPECT_EQ(made->GetAttribute(33u, number, false, false), 0);
        EXPECT_EQ(number, 330 + c.kind);
    }
}

TEST(BrowserWithoutConnection, AnswersFromItsLocalStoreOrRefuses)
{
    // A handle but no proxy. The status then tells which step failed: the fetch that precedes a
    // plain question gives kNotInThisState, the direct question by id gives kNoObject.
    KyProcessorBrowserLegacy bare(tRemoteHandleSpec::Make(3, 4, 5));
    tString text = u"old";
    int32_t number = 1;
    EXPECT_EQ(bare.GetAttribute(5u, text, false, false), KyStatus::kNotInThisState) << "its fetch cannot run";
    EXPECT_EQ(bare.GetAttribute(5u, text, true, false), KyStatus::kNoObject);
    EXPECT_EQ(bare.GetAttribute(24u, number, true, false), KyStatus::kNoObject);
    // The text-key form differs from the id form here: forced and without a connection it gives
    // kNotInThisState, not kNoObject.
    EXPECT_EQ(bare.GetAttribute(tString(u"Colour"), text, true, false), KyStatus::kNotInThisState);
    EXPECT_EQ(bare.GetAttribute(5u, text, true, true), 0) << "localOnly stops before the network";
    std::vector<tOneAttributeBinding> all;
    EXPECT_EQ(bare.GetAllAttributes(all, true), KyStatus::kNotInThisState);
    // Without a refresh the list is read from the cache, so having no connection does not matter.
    EXPECT_EQ(bare.GetAllAttributes(all, false), 0);
    // The primitive list comes from the local store alone, so it is refused with 20 until
    // MakeLocalStore() has been called.
    EXPECT_EQ(bare.GetAllPrimitiveAttributes(all), 20);

    // Bulk attributes make it local only: the local store answers alone.
    KyAttributes& local = bare.MakeLocalStore();
    local.SetAttribute2(5, tString(u"local five"), false);
    local.SetAttribute2(24, 24, false);
    EXPECT_TRUE(bare.IsLocalOnly());
    // forceRemote has no effect once the browser is local only; the same question gave kNoObject
    // before.
    EXPECT_EQ(bare.GetAttribute(5u, text, true, false), 0);
    EXPECT_EQ(text, u"local five");
    EXPECT_EQ(bare.GetAttribute(24u, number, false, false), 0);
    EXPECT_EQ(number, 24);
    // A gap in the local store is reported as 20. The localOnly flag on an ordinary browser turns
    // the same gap into 0.
    EXPECT_EQ(bare.GetAttribute(26u, number, false, false), 20);
    EXPECT_EQ(bare.GetAttribute(0u, text, false, false), 20) << "ids are refused first";
    // The fetch that failed without a connection now succeeds, since there is nothing to bring
    // over.
    EXPECT_EQ(bare.FetchBaseAttributes(), 0);
    EXPECT_EQ(bare.GetAllPrimitiveAttributes(all), 0);
    EXPECT_FALSE(all.empty());
}

// A client's array record on the C run-time heap.
class ClientArray {
public:
    ClientArray() { KyStringBufferInit(&record_); }
    // Frees the record's own block. Texts that the entries own or point to are not touched and
    // must be freed before this runs.
    ~ClientArray() { KyStringBufferRelease(&record_); }
    KyStringBuffer* get() { return &record_; }
    std::size_t Bytes() const { return record_.header.size; }
    template <class T>
    const T* Entries() const
    {
        // The caller names the entry type and nothing checks it: void* for the full list,
        // KyStringBuffer for the primitive one. The pointer holds until the array is written
        // again.
        return static_cast<const T*>(record_.header.data);
    }

private:
    KyStringBuffer record_{};
};

TEST_F(BrowserAttributeTest, AllAttributesBecomeTextRecordsTheClientOwns)
{
    ClientArray names, values;
    ASSERT_EQ(KyBrowserGetAllAttributesInto(browser, names.get(), values.get(), false), 0);
    EXPECT_EQ(names.Bytes(), 0u) << "nothing fetched, nothing cached";

    ASSERT_EQ(KyBrowserGetAllAttributesInto(browser, names.get(), values.get(), true), 0);
    std::vector<tOneAttributeBinding> expected;
    // Read from the same cache without a refresh, so the entries can be compared with the arrays
    // index by index.
    ASSERT_EQ(browser.GetAllAttributes(expected, false), 0);
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(names.Bytes(), expected.size() * sizeof(void*));
    ASSERT_EQ(values.Bytes(), expected.size() * sizeof(void*));
    bool sawColour = false;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto* name = static_cast<KyStringBufferHeader*>(names.Entries<void*>()[i]);
        auto* value = static_cast<KyStringBufferHeader*>(values.Entries<void*>()[i]);
        // An entry is a bare header, while the reading function wants a whole record. The view
        // copies the header and links to the original; it owns nothing and must not be released.
        KyStringBuffer nameView{*name, name}, valueView{*value, value};
        EXPECT_EQ(KyStringBufferWString(&nameView), expected[i].name);
        EXPECT_EQ(KyStringBufferWString(&valueView), expected[i].value);
        sawColour = sawColour || (expected[i].name == u"Colour" && expected[i].value == u"Red");
        for (KyStringBufferHeader* header : {name, value}) {
            // The text goes first, because its address and the function that frees it are both
            // stored in the header freed next.
            header->free(header->data);
            header->free(header);
        }
    }
    EXPECT_TRUE(sawColour);

    // A failed refresh leaves the arrays as they were.
    KyProcessorBrowserLegacy bare(tRemoteHandleSpec::Make(3, 4, 5));
    // The size is noted after the records were freed: the array still holds their old addresses,
    // so from here on just its size may be looked at.
    const std::size_t before = names.Bytes();
    EXPECT_EQ(KyBrowserGetAllAttributesInto(bare, names.get(), values.get(), true), KyStatus::kNotInThisState);
    EXPECT_EQ(names.Bytes(), before);
}

TEST(BrowserPrimitiveAttributes, TheArraysHoldTheRecordsThemselves)
{
    KyProcessorBrowserLegacy bare(tRemoteHandleSpec::Make(3, 4, 5));
    ClientArray names, values;
    EXPECT_EQ(KyBrowserGetAllPrimitiveAttributesInto(bare, names.get(), values.get()), 20);
    EXPECT_EQ(names.Bytes(), 0u);

    KyAttributes& local = bare.MakeLocalStore();
    // Empties the store first, so that exactly the two attributes set below are counted.
    local.DeleteAttributes();
    local.SetAttribute2(30, tString(u"thirty"), false);
    local.SetAttribute(tString(u"Mode"), tString(u"Fine"), 0);
    for (int round = 0; round < 2; ++round) {  // the second releases the first's records
        ASSERT_EQ(KyBrowserGetAllPrimitiveAttributesInto(bare, names.get(), values.get()), 0);
        // Whole records lie side by side here, not pointers to them as in the full list: two
        // attributes give 2 * sizeof(KyStringBuffer) bytes.
        ASSERT_EQ(names.Bytes(), 2 * sizeof(KyStringBuffer));
        ASSERT_EQ(values.Bytes(), 2 * sizeof(KyStringBuffer));
        EXPECT_EQ(KyStringBufferWString(&values.Entries<KyStringBuffer>()[0]), u"thirty");
        EXPECT_EQ(KyStringBufferWString(&names.Entries<KyStringBuffer>()[1]), u"Mode");
        EXPECT_EQ(KyStringBufferWString(&values.Entries<KyStringBuffer>()[1]), u"Fine");
    }
    for (ClientArray* array : {&names, &values}) {
        // The records of the last round belong to the client. Their texts are released here,
        // before the destructors free the arrays in which the records lie.
        for (std::size_t i = 0; i < 2; ++i)
            KyStringBufferRelease(const_cast<KyStringBuffer*>(&array->Entries<KyStringBuffer>()[i]));
    }
}

}  // namespace
