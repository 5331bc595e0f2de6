// The browser wrappers over the running library, in one process: a node
// holding a processor with a fader, a switch and a knob-cell array is
// published through the exports and found again on the network as a node
// browser (needs the test namespace's DNS-SD daemon); everything after that
// goes through the browser wrappers. Covers the lookup rule (a registered
// wrapper as it is, one wrapper per library browser, unknown codes), lists
// that always make new wrappers, the control and primitive lists, texts by
// value and the page list.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "client/KyBrowser.h"
#include "client/KyBrowserLists.h"
#include "client/KyClientText.h"
#include "client/KyControlBrowser.h"
#include "client/KyNodeBrowser.h"
#include "client/KyPrimitiveControlBrowser.h"
#include "client/KyProcessorBrowser.h"
#include "client/KyWrapperFactories.h"
#include "client/RazevExports.h"
#include "client/tests/wrappers/NodeBrowserWait.h"
#include "client/tests/wrappers/WrapperFixture.h"

namespace {

constexpr int32_t kFader = 2;
constexpr int32_t kSwitch = 13;
constexpr int32_t kWheel = 17;
constexpr int32_t kNotProvided = 5;
constexpr int32_t kNotFound = 20;
constexpr uint32_t kPersistenceIdAttribute = 3;
// What the library lists as a primitive's second value.
constexpr uint32_t kObjectIdAttribute = 14;
constexpr size_t kFaderPrimitives = 15;

// Whether the wrapper is of class T itself (not of a class derived from it).
template <class T>
bool IsExactly(const KyBrowser* browser)
{
    return browser != nullptr && typeid(*browser) == typeid(T);
}

// The wrapper a test was handed, ended with KyBrowser::Destroy.
struct BrowserEnd {
    void operator()(KyBrowser* browser) const { KyBrowser::Destroy(browser); }
};
template <class T>
using Owned = std::unique_ptr<T, BrowserEnd>;

// A library object made and given back through its exports; the library
// keeps the address of a client wrapper that nothing here calls back.
class Made {
public:
    Made(void* (*make)(void*), void (*destroy)(void*)) : destroy_(destroy), handle_(make(&wrapper_)) {}
    ~Made() { Destroy(); }
    Made(const Made&) = delete;
    Made& operator=(const Made&) = delete;

    void* get() const { return handle_; }
    void Destroy()
    {
        if (handle_ != nullptr)
            destroy_(handle_);
        handle_ = nullptr;
    }

private:
    int wrapper_ = 0;
    void (*destroy_)(void*);
    void* handle_;
};

// What every test browses: this process's node, published once for the
// suite, and the library browser of its processor.
class Published {
public:
    Published()
    {
        const std::string id = "BrowserWrappers-" + std::to_string(getpid());
        persistenceId_.assign(id.begin(), id.end());
        KyTextArgument persistence(persistenceId_);
        KyTextArgument application(u"BrowserWrappers");
        uint32_t cellId = 0;
        const struct {
            const char* what;
            std::function<int32_t()> step;
        } steps[] = {
            {"set the persistence id",
             [&] { return RazevExports::KyNodeSetPersistenceID(node_.get(), persistence.record()); }},
            {"register the node",
             [&] {
                 const int32_t status = RazevExports::RazevRegisterNode(manager_, node_.get(), application.record());
                 registered_ = status == 0;
                 return status;
             }},
            {"push cell 0",
             [&] {
                 return RazevExports::KyControlKnobCellArrayPushBackV21(cellArray_.get(), cells_[0].get(), &cellId);
             }},
            {"push cell 1",
             [&] {
                 return RazevExports::KyControlKnobCellArrayPushBackV21(cellArray_.get(), cells_[1].get(), &cellId);
             }},
            {"add the fader", [&] { return RazevExports::KyProcessorAddControl(processor_.get(), fader_.get()); }},
            {"add the switch", [&] { return RazevExports::KyProcessorAddControl(processor_.get(), switch_.get()); }},
            {"add the array", [&] { return RazevExports::KyProcessorAddControl(processor_.get(), cellArray_.get()); }},
            {"register the processor",
             [&] { return RazevExports::KyNodeRegisterProcessor(node_.get(), processor_.get()); }},
        };
        for (const auto& step : steps) {
            if (const int32_t status = step.step(); status != 0) {
                failure_ = std::string(step.what) + ": " + std::to_string(status);
                return;
            }
        }
        nodeBrowser_ = FindOwnNode();
        if (nodeBrowser_ == nullptr)
            failure_ = "the node was not found on the network";
    }
    ~Published()
    {
        KyBrowser::Destroy(nodeBrowser_);
        if (registered_) {
            RazevExports::KyNodeUnregisterProcessor(node_.get(), processor_.get());
            RazevExports::RazevUnregisterNode(manager_, node_.get());
        }
        processor_.Destroy();
    }
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    // The node browser of this process's node, made by the browser factory
    // (null when it was not found).
    KyNodeBrowser* NodeBrowser() const { return nodeBrowser_; }
    const std::u16string& PersistenceId() const { return persistenceId_; }
    // Empty when the node was published and found.
    const std::string& Failure() const { return failure_; }

private:
    // Its node as it shows its processor of three controls.
    KyNodeBrowser* FindOwnNode()
    {
        return WaitForNodeBrowser(manager_, [this](void* node) { return IsOwnNode(node); });
    }

    bool IsOwnNode(void* node) const
    {
        KyTextResult persistence;
        std::u16string id;
        if (persistence.Deliver(RazevExports::KyBrowserGetAttributeUint32String(node, kPersistenceIdAttribute,
                                                                                persistence.record(), false, false),
                                id) != 0 ||
            id != persistenceId_)
            return false;
        void* wrapper = nullptr;
        void* processor = nullptr;
        int32_t kind = 0;
        int32_t count = -1;
        const bool complete =
            RazevExports::KyNodeBrowserGetOneContainedProcessor(node, 0, &wrapper, &processor, &kind) == 0 &&
            RazevExports::KyProcessorBrowserGetContainedControlCountV21(processor, &count) == 0 && count == 3;
        RazevExports::KyBrowserDestroy(processor);
        return complete;
    }

    std::u16string persistenceId_;
    void* manager_ = RazevExports::RazevRetrieveLegacyInstance();
    Made node_{RazevExports::KyNodeConstructor, RazevExports::KyNodeDestructor};
    Made processor_{RazevExports::KyProcessorConstructor, RazevExports::KyProcessorDestructor};
    Made fader_{RazevExports::KyControlFaderConstructor, RazevExports::KyControlFaderDestructor};
    Made switch_{RazevExports::KyControlSwitchConstructor, RazevExports::KyControlFaderDestructor};
    Made cells_[2]{{RazevExports::KyControlKnobCellConstructor, RazevExports::KyControlFaderDestructor},
                   {RazevExports::KyControlKnobCellConstructor, RazevExports::KyControlFaderDestructor}};
    Made cellArray_{RazevExports::KyControlKnobCellArrayConstructor, RazevExports::KyControlFaderDestructor};
    std::string failure_;
    bool registered_ = false;
    KyNodeBrowser* nodeBrowser_ = nullptr;
};

class BrowserWrapperTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { published_ = new Published; }
    static void TearDownTestSuite()
    {
        delete published_;
        published_ = nullptr;
    }

    void SetUp() override
    {
        ASSERT_EQ(WrapperTest::InitializationStatus(), 0);
        ASSERT_EQ(published_->Failure(), "");
        KyProcessorBrowser* processor = nullptr;
        ASSERT_EQ(published_->NodeBrowser()->GetOneContainedProcessor(0, processor), 0);
        processor_.reset(processor);
        ASSERT_NE(processor_, nullptr);
    }

    // A library browser of the processor's control at `index`, handed out
    // by the library without a wrapper; the test destroys it.
    void* RawControl(int32_t index, int32_t& code) const
    {
        void* registered = nullptr;
        void* control = nullptr;
        EXPECT_EQ(RazevExports::KyProcessorBrowserGetOneContainedControl(processor_->Handle(), index, &registered,
                                                                         &control, &code),
                  0);
        EXPECT_EQ(registered, nullptr);
        return control;
    }

    // The processor's controls as entries; the browsers are the test's.
    std::vector<OneKyControlBrowserEntryW> Controls() const
    {
        std::vector<OneKyControlBrowserEntryW> entries;
        EXPECT_EQ(processor_->GetAllContainedControls(entries), 0);
        return entries;
    }

    static void DestroyAll(const std::vector<OneKyControlBrowserEntryW>& entries)
    {
        for (const OneKyControlBrowserEntryW& entry : entries)
            KyBrowser::Destroy(entry.browser);
    }

    static Published* published_;
    Owned<KyProcessorBrowser> processor_;
};

Published* BrowserWrapperTest::published_ = nullptr;

// The lookup rule over library browsers the library handed out bare.
TEST_F(BrowserWrapperTest, LookupsHandBackTheRegisteredWrapperOrMakeOnePerLibraryBrowser)
{
    enum class Expect { Registered, Made, Null };
    struct Case {
        const char* name;
        bool withRegistered;
        bool withHandle;
        int32_t code;  // 0: the code the library reported
        Expect expect;
    };
    const Case cases[] = {
        {"registered wrapper", true, true, 0, Expect::Registered},
        {"handle alone", false, true, 0, Expect::Made},
        {"handle with code 999", false, true, 999, Expect::Null},
        {"nothing", false, false, 0, Expect::Null},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t reported = 0;
        void* const handle = RawControl(1, reported);  // the switch
        ASSERT_NE(handle, nullptr);
        KyControlSwitchBrowser registered;
        const int32_t code = c.code != 0 ? c.code : reported;
        KyBrowser* const got = KyBrowserFromLookup(c.withRegistered ? static_cast<KyBrowser*>(&registered) : nullptr,
                                                   c.withHandle ? handle : nullptr, code);
        // What a later lookup of the same library browser hands back.
        KyBrowser* const later = KyBrowserFromLookup(nullptr, handle, reported);
        ASSERT_NE(later, nullptr);
        switch (c.expect) {
            case Expect::Registered:
                EXPECT_EQ(got, &registered);
                EXPECT_NE(later, &registered) << "nothing was made or registered for the handle";
                break;
            case Expect::Made:
                ASSERT_NE(got, nullptr);
                EXPECT_TRUE(IsExactly<KyControlSwitchBrowser>(got));
                EXPECT_EQ(got->Handle(), handle);
                EXPECT_EQ(later, got) << "one wrapper per library browser";
                break;
            case Expect::Null:
                EXPECT_EQ(got, nullptr);
                break;
        }
        int32_t mode = -1;
        EXPECT_EQ(dynamic_cast<KyControlSwitchBrowser&>(*later).GetSwitchMode(mode), 0);
        KyBrowser::Destroy(later);
    }
}

// Two threads meeting the same bare library browser at once get one wrapper.
TEST_F(BrowserWrapperTest, TwoThreadsMeetingOneLibraryBrowserGetOneWrapper)
{
    for (int round = 0; round < 20; ++round) {
        int32_t code = 0;
        void* const handle = RawControl(1, code);
        ASSERT_NE(handle, nullptr);
        std::atomic<int> ready{0};
        KyBrowser* seen[2] = {nullptr, nullptr};
        auto meet = [&](int which) {
            ready.fetch_add(1);
            while (ready.load() < 2) {
            }
            seen[which] = KyBrowserFromLookup(nullptr, handle, code);
        };
        std::thread first(meet, 0);
        std::thread second(meet, 1);
        first.join();
        second.join();
        ASSERT_NE(seen[0], nullptr);
        EXPECT_EQ(seen[0], seen[1]) << "round " << round;
        KyBrowser::Destroy(seen[0]);
    }
}

// The seven arrays of a control list as the library fills them, built by
// hand: position 0 carries a registered wrapper, 1 a bare library browser,
// 2 a library browser with code 999, 3 neither.
TEST_F(BrowserWrapperTest, ControlListEntriesReuseTheRegisteredWrapperAndMakeTheRest)
{
    int32_t switchCode = 0;
    int32_t faderCode = 0;
    void* const switchHandle = RawControl(1, switchCode);
    void* const faderHandle = RawControl(0, faderCode);
    ASSERT_NE(switchHandle, nullptr);
    ASSERT_NE(faderHandle, nullptr);
    KyControlBrowser registered;
    KyControlListArrays arrays;
    const std::vector<void*> wrappers{static_cast<KyBrowser*>(&registered), nullptr, nullptr, nullptr};
    const std::vector<void*> handles{nullptr, switchHandle, faderHandle, nullptr};
    const std::vector<int32_t> ids{10, 11, 12, 13};
    const std::vector<int32_t> members{-1, 0, 1, -1};
    const std::vector<int32_t> types{kFader, kSwitch, kFader, kWheel};
    const std::vector<int32_t> flags{1, 2, 0, 1};
    const std::vector<int32_t> codes{faderCode, switchCode, 999, faderCode};
    ASSERT_TRUE(KyArrayFromList(arrays[0].record(), wrappers));
    ASSERT_TRUE(KyArrayFromList(arrays[5].record(), handles));
    const std::pair<size_t, const std::vector<int32_t>*> columns[] = {
        {1, &ids}, {2, &members}, {3, &types}, {4, &flags}, {6, &codes}};
    for (const auto& [index, values] : columns)
        ASSERT_TRUE(KyStringBufferAssignBytes(arrays[index].record(), values->size() * 4, values->data()));

    const std::vector<OneKyControlBrowserEntryW> entries = KyControlEntriesFromArrays(arrays);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].browser, &registered);
    ASSERT_NE(entries[1].browser, nullptr);
    EXPECT_TRUE(IsExactly<KyControlSwitchBrowser>(entries[1].browser));
    EXPECT_EQ(entries[1].browser->Handle(), switchHandle);
    EXPECT_EQ(entries[2].browser, nullptr) << "code 999 names no class";
    EXPECT_EQ(entries[3].browser, nullptr);
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].controlId, ids[i]);
        EXPECT_EQ(entries[i].memberControlId, members[i]);
        EXPECT_EQ(entries[i].controlType, types[i]);
    }
    EXPECT_EQ((std::vector<bool>{entries[0].isControlArray, entries[1].isControlArray, entries[2].isControlArray}),
              (std::vector<bool>{true, false, false}))
        << "only exactly 1 marks an array";
    KyBrowser::Destroy(entries[1].browser);
    RazevExports::KyBrowserDestroy(faderHandle);
}

TEST_F(BrowserWrapperTest, ProcessorListsAlwaysMakeNewWrappers)
{
    KyNodeBrowser& node = *published_->NodeBrowser();
    int32_t count = -1;
    ASSERT_EQ(node.GetContainedProcessorCount(count), 0);
    EXPECT_EQ(count, 1);
    std::vector<KyProcessorBrowser*> first{nullptr, nullptr, nullptr};
    std::vector<KyProcessorBrowser*> second;
    ASSERT_EQ(node.GetAllContainedProcessors(first), 0);
    ASSERT_EQ(node.GetAllContainedProcessors(second), 0);
    ASSERT_EQ(first.size(), 1u) << "the list is replaced";
    ASSERT_EQ(second.size(), 1u);
    ASSERT_NE(first[0], nullptr);
    ASSERT_NE(second[0], nullptr);
    EXPECT_NE(first[0], second[0]);
    EXPECT_NE(first[0], processor_.get());
    int32_t controls = -1;
    EXPECT_EQ(second[0]->GetContainedControlCount(controls), 0);
    EXPECT_EQ(controls, 3);
    KyBrowser::Destroy(first[0]);
    KyBrowser::Destroy(second[0]);
}

TEST_F(BrowserWrapperTest, NodeAttributesReadBackThroughTheWrapper)
{
    KyNodeBrowser& node = *published_->NodeBrowser();
    tString id = u"before";
    ASSERT_EQ(node.GetAttributeUint32String(kPersistenceIdAttribute, id, false, false), 0);
    EXPECT_EQ(id, published_->PersistenceId());
    std::vector<KyBrowserAttributePair> attributes{{u"stale", u"entry"}};
    ASSERT_EQ(node.GetAllAttributes2(attributes, true), 0);
    EXPECT_TRUE(std::none_of(attributes.begin(), attributes.end(), [](const auto& a) { return a.first == u"stale"; }));
    EXPECT_TRUE(std::any_of(attributes.begin(), attributes.end(),
                            [](const auto& a) { return a.second == published_->PersistenceId(); }));
}

TEST_F(BrowserWrapperTest, ControlsAreListedWithTheBrowserClassOfTheirKind)
{
    const std::vector<OneKyControlBrowserEntryW> entries = Controls();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].controlType, kFader);
    EXPECT_EQ(entries[1].controlType, kSwitch);
    ASSERT_NE(entries[0].browser, nullptr);
    ASSERT_NE(entries[1].browser, nullptr);
    ASSERT_NE(entries[2].browser, nullptr);
    EXPECT_TRUE(IsExactly<KyControlBrowser>(entries[0].browser));
    EXPECT_TRUE(IsExactly<KyControlSwitchBrowser>(entries[1].browser));
    EXPECT_TRUE(IsExactly<KyControlKnobCellArrayBrowser>(entries[2].browser));
    EXPECT_FALSE(entries[0].isControlArray);
    EXPECT_TRUE(entries[2].isControlArray);
    int32_t type = -1;
    EXPECT_EQ(entries[1].browser->GetControlType(type), 0);
    EXPECT_EQ(type, kSwitch);
    int32_t mode = -1;
    EXPECT_EQ(static_cast<KyControlSwitchBrowser*>(entries[1].browser)->GetSwitchMode(mode), 0);
    // Not provided for a plain control browser: 5, and the pointer cleared.
    KyControlBrowser* peer = entries[1].browser;
    uint32_t peerId = 0;
    EXPECT_EQ(entries[0].browser->GetPeerKnobCell(peer, peerId), kNotProvided);
    EXPECT_EQ(peer, nullptr);
    DestroyAll(entries);
}

TEST_F(BrowserWrapperTest, LookupByTypeFillsTheEntryOrLeavesIt)
{
    OneKyControlBrowserEntryW entry;
    ASSERT_EQ(processor_->GetContainedControlByControlType(kSwitch, entry), 0);
    ASSERT_NE(entry.browser, nullptr);
    EXPECT_TRUE(IsExactly<KyControlSwitchBrowser>(entry.browser));
    EXPECT_EQ(entry.controlType, kSwitch);
    const OneKyControlBrowserEntryW found = entry;

    EXPECT_EQ(processor_->GetContainedControlByControlType(kWheel, entry), kNotFound);
    EXPECT_EQ(entry.browser, found.browser);
    EXPECT_EQ(entry.controlId, found.controlId);
    EXPECT_EQ(entry.controlType, kSwitch);
    KyBrowser::Destroy(found.browser);

    KyControlBrowser* one = nullptr;
    ASSERT_EQ(processor_->GetOneContainedControl(0, one), 0);
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(IsExactly<KyControlBrowser>(one));
    KyBrowser::Destroy(one);
}

TEST_F(BrowserWrapperTest, PrimitivesAreSnapshotsThatAnswerFromTheirCopy)
{
    const std::vector<OneKyControlBrowserEntryW> entries = Controls();
    ASSERT_EQ(entries.size(), 3u);
    KyControlBrowser& fader = *entries[0].browser;
    int32_t count = -1;
    ASSERT_EQ(fader.GetContainedPrimitiveControlCount(count), 0);
    std::vector<OneKyPrimitiveControlBrowserEntryW> primitives(1);
    ASSERT_EQ(fader.GetAllContainedPrimitiveControls(primitives), 0);
    EXPECT_EQ(primitives.size(), kFaderPrimitives);
    EXPECT_EQ(static_cast<size_t>(count), primitives.size());
    for (const OneKyPrimitiveControlBrowserEntryW& primitive : primitives) {
        ASSERT_NE(primitive.browser, nullptr);
        EXPECT_TRUE(IsExactly<KyPrimitiveControlBrowser>(primitive.browser));
        // The snapshot answers from its own copy of the primitive's attributes.
        int32_t objectId = -1;
        EXPECT_EQ(primitive.browser->GetAttributeUint32Int32(kObjectIdAttribute, objectId, false, true), 0);
        EXPECT_EQ(objectId, primitive.specificObjectType);
    }

    // The snapshot's attributes come from its own store, with no remote call.
    std::vector<KyBrowserAttributePair> attributes;
    ASSERT_EQ(primitives[0].browser->GetAllPrimitiveAttributesInStringForm(attributes, false), 0);
    EXPECT_FALSE(attributes.empty());
    EXPECT_TRUE(std::all_of(attributes.begin(), attributes.end(), [](const auto& a) { return !a.first.empty(); }));
    EXPECT_TRUE(std::any_of(attributes.begin(), attributes.end(),
                            [](const auto& a) { return a.first == u"Simple Friendly Name" && !a.second.empty(); }));
    for (const OneKyPrimitiveControlBrowserEntryW& primitive : primitives)
        KyBrowser::Destroy(primitive.browser);

    // A name handed over by value: the library answers 20; the text result
    // is replaced anyway, the int one left.
    tString text = u"preset";
    EXPECT_EQ(fader.GetAttributeForContainedPrimitiveStringString(0, u"Name", text), kNotFound);
    EXPECT_TRUE(text.empty());
    int32_t value = 66;
    EXPECT_EQ(fader.GetAttributeForContainedPrimitiveStringInt32(0, u"Name", value), kNotFound);
    EXPECT_EQ(value, 66);
    DestroyAll(entries);
}

TEST_F(BrowserWrapperTest, KnobCellArrayPagesReplaceTheList)
{
    const std::vector<OneKyControlBrowserEntryW> entries = Controls();
    ASSERT_EQ(entries.size(), 3u);
    auto* array = dynamic_cast<KyControlKnobCellArrayBrowser*>(entries[2].browser);
    ASSERT_NE(array, nullptr);
    std::vector<unsigned int> pages{7, 8};
    EXPECT_EQ(array->GetPages(pages), 0);
    EXPECT_TRUE(pages.empty()) << "an array without pages lists none";
    std::vector<OneKyControlBrowserEntryW> members;
    ASSERT_EQ(array->GetAllContainedControls(members), 0);
    ASSERT_EQ(members.size(), 2u);
    std::vector<KyControlBrowser::tOneKyControlInfo> infos(7);
    ASSERT_EQ(array->GetInfoForAllContainedControls(infos), 0);
    ASSERT_EQ(infos.size(), members.size());
    for (size_t i = 0; i < infos.size(); ++i) {
        EXPECT_EQ(infos[i].values[0], members[i].controlId);
        EXPECT_EQ(infos[i].values[2], members[i].controlType);
        EXPECT_FALSE(infos[i].flags[0]) << "a cell is no array";
    }
    DestroyAll(members);
    DestroyAll(entries);
}

}  // namespace
