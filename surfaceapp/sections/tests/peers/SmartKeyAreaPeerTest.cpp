// The smart-key area between a real application and the surface program in
// one process (needs the test namespace's DNS-SD daemon): the application
// publishes a processor with two switches; the surface side puts them in a
// switch hierarchy, binds the keys of a two-layer key section to them by
// path, and the area's switches are assigned to the application's. Presses
// reach the application; its switch states come back as the keys' LEDs.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/KyBrowser.h"
#include "client/KyControlBrowser.h"
#include "client/KyControlKinds.h"
#include "client/KyNode.h"
#include "client/KyNodeBrowser.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyProcessor.h"
#include "client/KyProcessorBrowser.h"
#include "client/RazevManager.h"
#include "surfaceapp/commandsets/CCommandInternal.h"
#include "surfaceapp/commandsets/CQV_LCDLabel.h"
#include "surfaceapp/commandsets/CWheelModeMonitor.h"
#include "surfaceapp/controls/CModifierLayer.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/runtime/KyAppLock.h"
#include "surfaceapp/sections/CHierarchyNode.h"
#include "surfaceapp/sections/CKySurfaceQV2SmartKeyArea.h"
#include "surfaceapp/sections/tests/support/SectionTestSupport.h"

namespace {

using SectionTest::FakeSectionNode;
using SectionTest::WorkerRig;

constexpr std::chrono::seconds kLimit{60};
constexpr int32_t kIntegerTable = 0;
// An entry's index is layer * 12 + key position: the third key (position 2) on layer 1 is 1 * 12 +
// 2 = 14, and the first key on layer 1 is 12.
constexpr int kKeysPerLayer = 12;
constexpr uint32_t kSoloId = 1;
constexpr uint32_t kMuteId = 2;

// Widens character by character, which is right for ASCII text only.
tString Wide(const std::string& text)
{
    return tString(text.begin(), text.end());
}

// Twelve keys with a shift layer.
class TwoLayerKeys : public CKeySection {
public:
    explicit TwoLayerKeys(CQVSurfaceControl* parent) : CKeySection("Soft Keys", parent, 3, kFlagSoftKeySection, 1, 0)
    {
        std::vector<tSectionKey> table;
        for (int i = 0; i < kKeysPerLayer; ++i) {
            names_.push_back(std::string("SoftKey") + std::to_string(i + 1));
            table.push_back({i + 1, nullptr, 0});
        }
        // The name pointers are taken in a second pass, once names_ has stopped growing. A
        // push_back can move the strings, and a short string keeps its characters inside the
        // object, so a pointer taken in the first loop could dangle. As a member, names_ also
        // keeps the characters alive as long as the section.
        for (int i = 0; i < kKeysPerLayer; ++i)
            table[size_t(i)].name = names_[size_t(i)].c_str();
        AddKeys(table);
    }

private:
    std::vector<std::string> names_;
};

// The keys' LED output and switch modes, thread-safe: the area shows keys
// on the worker thread.
class OutputRecorder : public CSurfaceHWAdapter {
public:
    // Installs itself as the adapter for as long as it lives, so the fixture catches output from
    // before the area is made. The destructor takes it out again, leaving no pointer to a dead
    // recorder.
    OutputRecorder() { Install(this); }
    ~OutputRecorder() override { Install(nullptr); }
    struct Led {
        CQVSurfaceControl* led;
        bool on, dim;
    };
    int SetLed(CQVSurfaceControl* led, bool on, bool dim, int32_t) override
    {
        std::lock_guard<std::mutex> hold(mutex_);
        leds_.push_back({led, on, dim});
        changed_.notify_all();
        return 0;
    }
    int SetSwitchMode(CQVSurfaceControl* control, int32_t) override
    {
        std::lock_guard<std::mutex> hold(mutex_);
        modes_.push_back(control);
        return 0;
    }
    // Waits for an output of that LED with that state.
    bool WaitForLed(CQVSurfaceControl* led, bool on, bool dim)
    {
        std::unique_lock<std::mutex> hold(mutex_);
        return changed_.wait_for(hold, kLimit, [&] {
            for (const Led& seen : leds_) {
                if (seen.led == led && seen.on == on && seen.dim == dim)
                    return true;
            }
            return false;
        });
    }
    // Counts without waiting. A result of 0 means something only after the worker is known to have
    // passed the update in question.
    size_t LedsOf(CQVSurfaceControl* led)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        size_t count = 0;
        for (const Led& seen : leds_)
            count += seen.led == led ? 1 : 0;
        return count;
    }
    size_t ModesOf(CQVSurfaceControl* control)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        size_t count = 0;
        for (CQVSurfaceControl* seen : modes_)
            count += seen == control ? 1 : 0;
        return count;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Led> leds_;
    std::vector<CQVSurfaceControl*> modes_;
};

// The application's processor: confirms every request and counts them.
class AppProcessor : public KyProcessor {
public:
    // Leaving value untouched lets the requested value stand, which is the confirmation. The
    // request is recorded under the lock because the waiting test runs on another thread.
    void OnConfirmValueCallback(uint32_t, uint32_t control, uint32_t, uint32_t primitive, KyPrimitiveControl*,
                                uint16_t& value) override
    {
        std::lock_guard<std::mutex> hold(mutex_);
        requests_.push_back({control, primitive, value});
        changed_.notify_all();
    }
    bool WaitForRequest(uint32_t control, uint16_t value)
    {
        std::unique_lock<std::mutex> hold(mutex_);
        return changed_.wait_for(hold, kLimit, [&] {
            for (const Request& request : requests_) {
                // Only primitive 0, the switch itself, counts as a press; a request on the LED's
                // primitive 1 does not satisfy the wait.
                if (request.control == control && request.primitive == 0 && request.value == value)
                    return true;
            }
            return false;
        });
    }

private:
    struct Request {
        uint32_t control, primitive;
        uint16_t value;
    };
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Request> requests_;
};

// Gives the primitive two steps interpolated from 0 to 1, so the index equals the value. Without
// the confirmation callback, requests would not reach OnConfirmValueCallback and WaitForRequest
// would time out. A failed ASSERT leaves just this function; the caller goes on, but GoogleTest
// then skips the test body.
void Publish(KyControl& control, uint32_t primitiveId)
{
    KyPrimitiveControl* primitive = nullptr;
    ASSERT_EQ(control.GetPrimitive(primitiveId, primitive), 0);
    ASSERT_NE(primitive, nullptr);
    ASSERT_EQ(primitive->Initialize(kIntegerTable, 2), 0);
    ASSERT_EQ(primitive->LoadValueTableInterpolatedInt32(0, 1), 0);
    primitive->MakeConfirmationCallback(true);
}

// Both directions run through area_. BindSmartSwitch looks a path up in root_, and the browser in
// the leaf found there ties the entry to the application's switch. Presses go out through it to
// processor_, and the switch's primitive 1 comes back to output_ as the key's LED. The worker in
// rig_ does part of this, so the tests flush it or wait.
class SmartKeyAreaPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SectionTest::InitializationStatus(), 0);
        Razev* razev = Razev::GetInstance();
        ASSERT_NE(razev, nullptr);
        const std::string pid = std::to_string(getpid());
        ASSERT_EQ(processor_.SetPersistenceID(Wide("SmartKeysMix-" + pid)), 0);
        for (auto [control, id] : {std::pair{&solo_, kSoloId}, std::pair{&mute_, kMuteId}}) {
            ASSERT_EQ(control->SetId(id), 0);
            ASSERT_EQ(control->SetSwitchMode(0), 0);
            ASSERT_EQ(processor_.AddControl(control), 0);
            Publish(*control, 0);
            Publish(*control, 1);
        }
        processorBrowser_ = SectionTest::ConnectInProcess(
            {application_, processor_, surfaceNode_, applicationRegistered_, surfaceRegistered_, browser_}, "SmartKeys",
            kLimit);
        ASSERT_NE(processorBrowser_, nullptr) << "the application node was not found on the network, or not attached";
        // The positions follow the order in which the switches were added to the processor: Solo
        // is 0 and Mute is 1.
        for (const auto& [position, name] : {std::pair{0, u"Solo"}, std::pair{1, u"Mute"}}) {
            KyControlBrowser* control = nullptr;
            ASSERT_EQ(processorBrowser_->GetOneContainedControl(position, control), 0);
            ASSERT_NE(control, nullptr);
            auto shared =
                std::shared_ptr<KyControlBrowser>(control, [](KyControlBrowser* c) { KyBrowser::Destroy(c); });
            const CHierarchyNode leaf(name, tString(u"Mixer/Mix/") + name, shared, 3);
            ASSERT_NE(root_.AddChild(leaf), nullptr);
            ASSERT_NE(root_.FindByPath(tString(u"*/Mix/") + name), nullptr);
            ASSERT_NE(root_.FindByPath(tString(u"*/Mix/") + name)->GetSwitchBrowser(), nullptr);
        }
        node_.SetSwitchHierarchy(&root_);

        model_ = std::make_unique<CQV2Surface>();
        section_ = std::make_shared<TwoLayerKeys>(model_.get());
        const int32_t index = model_->AddSection(section_, 0);
        ASSERT_GE(index, 0);
        CQV2Surface::SetCurrent(model_.get());
        // The area finds its keys through the section index in the current surface, so the section
        // has to be added and the surface made current before this.
        area_ = std::make_unique<CKySurfaceQV2SmartKeyArea>("Soft Keys", &node_, index, kKeysPerLayer);
        ASSERT_EQ(node_.RegisterSection(*area_), 0);
        area_->SetEnabled(true);
    }
    // Takes things down from user to used: the area first, then the current-surface pointer before
    // the surface it names, then the hierarchy pointer before the tree is cleared. Clearing the
    // tree releases the control browsers ahead of the processor browser and the connection. The
    // modifier layer is global and goes back to 0, where the next test expects it.
    void TearDown() override
    {
        area_.reset();
        CQV2Surface::SetCurrent(nullptr);
        section_.reset();
        model_.reset();
        node_.SetSwitchHierarchy(nullptr);
        root_.Clear();
        processorBrowser_.reset();
        SectionTest::DisconnectInProcess(
            {application_, processor_, surfaceNode_, applicationRegistered_, surfaceRegistered_, browser_});
        SetCurrentModifierLayer(0);
    }

    // Runs check under the global application lock after each flush of the
    // worker until it holds or the limit passes; its last answer.
    bool Eventually(const std::function<bool()>& check)
    {
        const auto deadline = std::chrono::steady_clock::now() + kLimit;
        for (;;) {
            // Flushed before the lock is taken, so that worker tasks which need the application
            // lock can finish.
            rig_.Flush();
            {
                KyScopedLock held(KyGlobalAppLock());
                // On success check runs twice under the same lock, so it must be repeatable and
                // free of side effects. Once the deadline has passed, the second call gives the
                // final answer, which may be false.
                if (check() || std::chrono::steady_clock::now() >= deadline)
                    return check();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // The application's switch at position 0 or 1 in the hierarchy again,
    // read afresh from the application.
    void RebuildLeaf(int32_t position, const char16_t* name)
    {
        KyControlBrowser* control = nullptr;
        ASSERT_EQ(processorBrowser_->GetOneContainedControl(position, control), 0);
        auto shared = std::shared_ptr<KyControlBrowser>(control, [](KyControlBrowser* c) { KyBrowser::Destroy(c); });
        CHierarchyNode* old = root_.FindByPath(tString(u"*/Mix/") + name);
        ASSERT_NE(old, nullptr);
        ASSERT_TRUE(old->GetParent()->RemoveChild(old));
        ASSERT_NE(root_.AddChild(CHierarchyNode(name, tString(u"Mixer/Mix/") + name, shared, 3)), nullptr);
    }

    // False both for an index without an entry and for an entry that is bound but has no switch
    // behind it.
    bool Assigned(int32_t index)
    {
        CSmartSwitchInfo entry;
        return area_->GetEntry(index, entry) && entry.assigned;
    }

    // Takes the position within the section, 0 to 11, not the entry index: entries 2 and 14 share
    // Key(2).
    CQVSurfaceControlSmartSwitch* Key(int i) const { return section_->GetKey(i); }

    WorkerRig rig_;
    OutputRecorder output_;
    KyNode application_;
    AppProcessor processor_;
    KyControlSwitch solo_;
    KyControlSwitch mute_;
    KyNode surfaceNode_;
    FakeSectionNode node_{&surfaceNode_};
    bool applicationRegistered_ = false;
    bool surfaceRegistered_ = false;
    KyNodeBrowser* browser_ = nullptr;
    std::shared_ptr<KyProcessorBrowser> processorBrowser_;
    CHierarchyNode root_{u"Switches"};
    std::unique_ptr<CQV2Surface> model_;
    std::shared_ptr<TwoLayerKeys> section_;
    std::unique_ptr<CKySurfaceQV2SmartKeyArea> area_;
};

TEST_F(SmartKeyAreaPeerTest, AKeyOnTheShiftLayerLightsItsOwnEntry)
{
    // Entry 14, while the key is the third of its section: the update of
    // the assignment must name the entry, not the key's position.
    SetCurrentModifierLayer(1);
    const int32_t index = area_->BindSmartSwitch(Key(2), u"*/Mix/Solo", 1);
    ASSERT_EQ(index, 14);
    ASSERT_TRUE(Assigned(index));
    rig_.Flush();
    // On and dim is how an assigned key shows a switch whose state is off; on without dim means
    // the application has set the LED primitive to 1.
    EXPECT_TRUE(output_.WaitForLed(Key(2)->GetLed(), true, true));
    EXPECT_GE(output_.ModesOf(Key(2)), 1u);
}

TEST_F(SmartKeyAreaPeerTest, AnEntryOfAnotherLayerOutputsNoLedButTakesTheSwitchMode)
{
    SetCurrentModifierLayer(0);
    const int32_t index = area_->BindSmartSwitch(Key(0), u"*/Mix/Solo", 1);
    ASSERT_EQ(index, 12);
    ASSERT_TRUE(Assigned(index));
    // A key of layer 0 as the marker that the worker has run the updates.
    ASSERT_EQ(area_->BindSmartSwitch(Key(1), u"*/Mix/Mute", 0), 1);
    ASSERT_TRUE(Assigned(1));
    rig_.Flush();
    ASSERT_TRUE(output_.WaitForLed(Key(1)->GetLed(), true, true));
    // The entry for Key(0) was bound before the marker, so its update has been worked off by now
    // and a count of 0 is not just an early look. The switch mode below shows that the update did
    // run.
    EXPECT_EQ(output_.LedsOf(Key(0)->GetLed()), 0u);
    EXPECT_GE(output_.ModesOf(Key(0)), 1u);
}

TEST_F(SmartKeyAreaPeerTest, APressReachesTheApplicationAndItsStateComesBackAsTheLed)
{
    const int32_t index = area_->BindSmartSwitch(Key(4), u"*/Mix/Mute", 0);
    ASSERT_EQ(index, 4);
    ASSERT_TRUE(Assigned(index));
    EXPECT_TRUE(area_->PressSmartSwitch(index, true));
    EXPECT_TRUE(processor_.WaitForRequest(kMuteId, 1));

    KyPrimitiveControl* led = nullptr;
    ASSERT_EQ(mute_.GetPrimitive(1, led), 0);
    // The LED follows the application's primitive 1, not the press, so the test sets it itself.
    // The wait asks for on without dim, which the dim output from binding cannot satisfy.
    ASSERT_EQ(led->SetCurrentIndex(1, 0), 0);
    EXPECT_TRUE(output_.WaitForLed(Key(4)->GetLed(), true, false));
}

TEST_F(SmartKeyAreaPeerTest, ARebindFollowsTheHierarchy)
{
    ASSERT_EQ(area_->BindSmartSwitch(Key(0), u"*/Mix/Solo", 0), 0);
    ASSERT_TRUE(Assigned(0));
    // A path the hierarchy does not hold binds but stays unassigned.
    ASSERT_EQ(area_->BindSmartSwitch(Key(1), u"*/Mix/Record", 0), 1);
    EXPECT_FALSE(Assigned(1));

    root_.Clear();
    // The entry loses its switch but stays bound, which means it keeps its path. That is why the
    // second call further down can assign it again without a new BindSmartSwitch.
    area_->RebindSmartSwitches();
    EXPECT_FALSE(Assigned(0));
    CSmartSwitchInfo entry;
    ASSERT_TRUE(area_->GetEntry(0, entry));
    EXPECT_TRUE(entry.bound);

    KyControlBrowser* control = nullptr;
    ASSERT_EQ(processorBrowser_->GetOneContainedControl(0, control), 0);
    auto shared = std::shared_ptr<KyControlBrowser>(control, [](KyControlBrowser* c) { KyBrowser::Destroy(c); });
    ASSERT_NE(root_.AddChild(CHierarchyNode(u"Solo", u"Mixer/Mix/Solo", shared, 3)), nullptr);
    area_->RebindSmartSwitches();
    EXPECT_TRUE(Assigned(0));
    // Still unassigned, because the rebuilt tree holds Solo alone and no leaf for the path this
    // key was bound to.
    EXPECT_FALSE(Assigned(1));
}

TEST_F(SmartKeyAreaPeerTest, TheApplicationsNewNameOfASwitchBecomesItsHierarchyName)
{
    ASSERT_EQ(area_->BindSmartSwitch(Key(0), u"*/Mix/Solo", 0), 0);
    ASSERT_TRUE(Assigned(0));
    // Attribute 5, "Simple User Visible Name", told to the assigned controls.
    constexpr uint32_t kNotifyControl = 4;
    // The notify flag makes the change reach a switch that is already assigned; the label tests
    // set the name before binding and pass 0.
    ASSERT_EQ(solo_.SetAttributeInt32String(CKySurfaceBase::kAttrSimpleUserVisibleName, u"Solo  Safe", kNotifyControl),
              0);
    const auto deadline = std::chrono::steady_clock::now() + kLimit;
    tString name;
    while (std::chrono::steady_clock::now() < deadline) {
        rig_.Flush();
        {
            KyScopedLock held(KyGlobalAppLock());
            // The name is copied under the application lock, since the worker may be changing it.
            name = root_.FindByPath(u"*/Mix/Solo")->GetName();
        }
        // Leaves on any change rather than on the expected text, so a wrong conversion fails at
        // once and shows what arrived. The two spaces in the name become a line break.
        if (name != u"Solo")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(name, u"Solo\r\nSafe");
}

// Attribute 59 of an application switch lets its name follow onto the key.
constexpr uint32_t kAttrNameFollows = 59;

TEST_F(SmartKeyAreaPeerTest, ALabelWithoutTextOfItsOwnShowsTheNameOfItsApplicationSwitch)
{
    // Leave and name are both set before the key is bound, so they are already there when the area
    // first looks at the switch.
    ASSERT_EQ(solo_.SetAttributeInt32Int32(kAttrNameFollows, 1, 0), 0);
    ASSERT_EQ(solo_.SetAttributeInt32String(CKySurfaceBase::kAttrSimpleUserVisibleName, u"Solo  Safe", 0), 0);
    ASSERT_EQ(mute_.SetAttributeInt32Int32(kAttrNameFollows, 1, 0), 0);
    ASSERT_EQ(mute_.SetAttributeInt32String(CKySurfaceBase::kAttrSimpleUserVisibleName, u"Mute All", 0), 0);
    CQV_LCDLabel fromApplication(u"", 12);
    CQV_LCDLabel own(u"", 12);
    own.SetText(u"Mine", CQV_LCDLabel::kOwnText);
    ASSERT_TRUE(own.HasOwnText());
    Key(0)->SetLayerLabels({&fromApplication}, 0);
    Key(1)->SetLayerLabels({&own}, 0);

    ASSERT_EQ(area_->BindSmartSwitch(Key(0), u"*/Mix/Solo", 0), 0);
    ASSERT_EQ(area_->BindSmartSwitch(Key(1), u"*/Mix/Mute", 0), 1);
    ASSERT_TRUE(Assigned(0));
    ASSERT_TRUE(Assigned(1));
    // This wait shows that the worker has handled the first label. From here the lock is held to
    // the end of the test, because labels and node names are shared with the worker.
    EXPECT_TRUE(Eventually([&] { return fromApplication.GetText() == u"Solo\r\nSafe"; }));
    KyScopedLock held(KyGlobalAppLock());
    EXPECT_TRUE(fromApplication.IsLinked());
    EXPECT_FALSE(fromApplication.HasOwnText());
    EXPECT_EQ(fromApplication.GetTextFlags(), CKySurfaceQV2SmartKeyArea::kLabelFromApplication);
    // The label got the line break while the node keeps the two spaces as the application sent
    // them.
    EXPECT_EQ(root_.FindByPath(u"*/Mix/Solo")->GetName(), u"Solo  Safe");
    // A text of its own stays; the hierarchy keeps the name it had.
    EXPECT_TRUE(own.IsLinked());
    EXPECT_EQ(own.GetText(), u"Mine");
    // Mute also gave leave and had a new name, "Mute All". Since the label kept its own text, the
    // name was not taken into the hierarchy either.
    EXPECT_EQ(root_.FindByPath(u"*/Mix/Mute")->GetName(), u"Mute");
}

TEST_F(SmartKeyAreaPeerTest, WithoutLeaveOfItsSwitchALabelKeepsItsTextButIsLinked)
{
    ASSERT_EQ(solo_.SetAttributeInt32String(CKySurfaceBase::kAttrSimpleUserVisibleName, u"Solo  Safe", 0), 0);
    CQV_LCDLabel label(u"Solo", 12);
    Key(0)->SetLayerLabels({&label}, 0);
    ASSERT_EQ(area_->BindSmartSwitch(Key(0), u"*/Mix/Solo", 0), 0);
    ASSERT_TRUE(Assigned(0));
    // Linking is the sign that the update has run; without waiting for it, the unchanged text
    // below would prove nothing.
    EXPECT_TRUE(Eventually([&] { return label.IsLinked(); }));
    KyScopedLock held(KyGlobalAppLock());
    EXPECT_EQ(label.GetText(), u"Solo");
    EXPECT_EQ(root_.FindByPath(u"*/Mix/Solo")->GetName(), u"Solo");
}

// A node event the command sets' trace raised: code, a, b.
struct TracedEvent {
    int32_t code, a, b;
    bool operator==(const TracedEvent&) const = default;
};

// Takes the command sets' traced events while it lives.
class TraceRecorder {
public:
    TraceRecorder()
    {
        // The sink captures this, so the destructor must remove it before the mutex and the vector
        // go.
        CCommandInternal::SetEventSink([this](int32_t code, int32_t a, int32_t b) {
            std::lock_guard<std::mutex> hold(mutex_);
            events_.push_back({code, a, b});
        });
    }
    ~TraceRecorder() { CCommandInternal::SetEventSink(nullptr); }
    // Returns a copy, so callers can search it without the lock. Has and CountFor rely on that and
    // must not lock the mutex themselves, as it is not recursive.
    std::vector<TracedEvent> Events()
    {
        std::lock_guard<std::mutex> hold(mutex_);
        return events_;
    }
    bool Has(const TracedEvent& wanted)
    {
        const std::vector<TracedEvent> events = Events();
        return std::find(events.begin(), events.end(), wanted) != events.end();
    }
    size_t CountFor(int32_t a)
    {
        const std::vector<TracedEvent> events = Events();
        return size_t(std::count_if(events.begin(), events.end(), [a](const TracedEvent& e) { return e.a == a; }));
    }

private:
    std::mutex mutex_;
    std::vector<TracedEvent> events_;
};

TEST_F(SmartKeyAreaPeerTest, AnAssignedKeyOnTheCurrentLayerTracesItsActionAndAnnouncesItsPage)
{
    TraceRecorder traced;
    // Counts both item numbers in the node's events, so a trace that went to the node instead of
    // the sink would be noticed as well.
    const auto announcedFor = [&](int32_t a) {
        const std::vector<SectionTest::StripEvent> events = node_.NodeEvents();
        return std::count_if(events.begin(), events.end(), [a](const SectionTest::StripEvent& e) {
            return e.a == a && (e.item == 53 || e.item == 54);
        });
    };
    // The section is of kind 3: the trace raises 53 (the key's off event),
    // the announcement 54. Entry 12 lies on layer 1, not the current one.
    ASSERT_EQ(area_->BindSmartSwitch(Key(0), u"*/Mix/Solo", 1), 12);
    ASSERT_EQ(area_->BindSmartSwitch(Key(4), u"*/Mix/Mute", 0), 4);
    ASSERT_TRUE(Assigned(12) && Assigned(4));
    ASSERT_TRUE(node_.WaitForNodeEvent({-1, 54, 4, 0}, kLimit));
    rig_.Flush();
    EXPECT_TRUE(traced.Has({53, 4, 0}));
    for (const TracedEvent& event : traced.Events())
        EXPECT_EQ(event.code, 53);
    EXPECT_EQ(traced.CountFor(12), 0u);
    EXPECT_EQ(announcedFor(12), 0);

    // While a command set is applied nothing is announced.
    CCommandInternal::SetAnnouncing(false);
    const size_t tracedBefore = traced.CountFor(4);
    const auto announcedBefore = announcedFor(4);
    // Asks for trace and notice explicitly on an entry that has just produced both, so the
    // switched-off announcing is the one thing that can hold them back.
    area_->UpdateSmartSwitch(4, CKySurfaceQV2SmartKeyArea::kUpdateTrace | CKySurfaceQV2SmartKeyArea::kUpdateNotice);
    rig_.Flush();
    EXPECT_EQ(traced.CountFor(4), tracedBefore);
    EXPECT_EQ(announcedFor(4), announcedBefore);
    // The setting is static and would silence the tests that follow.
    CCommandInternal::SetAnnouncing(true);
}

TEST_F(SmartKeyAreaPeerTest, AnUnassignedSwitchIsTracedAndAnnouncedWithItsKeysPosition)
{
    TraceRecorder traced;
    SetCurrentModifierLayer(1);
    // Entry 14 is the third key on layer 1.
    ASSERT_EQ(area_->BindSmartSwitch(Key(2), u"*/Mix/Solo", 1), 14);
    ASSERT_TRUE(Assigned(14));
    rig_.Flush();
    {
        KyScopedLock held(KyGlobalAppLock());
        // Called with the application lock held, and after the flush, so that the update from
        // binding is out of the way.
        area_->SwitchUnassigned(14);
    }
    EXPECT_FALSE(Assigned(14));
    // The event carries 14 - 12 = 2, the key's position on its layer. A layer 0 entry could not
    // tell the two apart, since there index and position are equal.
    EXPECT_TRUE(traced.Has({53, 2, 0}));
    const std::vector<SectionTest::StripEvent> events = node_.NodeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), SectionTest::StripEvent{-1, 54, 2, 0}), events.end());
}

class WheelModeOfferTest : public SmartKeyAreaPeerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WheelModeOfferTest, AKnownSwitchsStateSelectsTheWheelModeOfItsPathUnlessLumenar)
{
    const bool lumenar = GetParam();
    node_.SetLumenarApplication(lumenar);
    // Attribute 71 makes the application's switch a known one.
    ASSERT_EQ(solo_.SetAttributeInt32Int32(CHierarchyNode::kKnownSwitchAttribute, 1, 0), 0);
    // The leaf from SetUp was made before the attribute was set and does not carry the flag; the
    // check below makes sure the new one does.
    RebuildLeaf(0, u"Solo");
    ASSERT_TRUE(root_.FindByPath(u"*/Mix/Solo")->HasFlag(CHierarchyNode::kKnownSwitch));
    const CWheelModeWheelID wheel = CWheelModeWheelID::Make(1, 0, 0x1000000);
    std::shared_ptr<CWheelModeMonitor> monitor;
    {
        KyScopedLock held(KyGlobalAppLock());
        CreateWheelModeMonitor(wheel, "Jog");
        monitor = CWheelModeMonitor::FindMonitor(wheel);
        ASSERT_NE(monitor, nullptr);
        // Registers the same path string the key is bound with; the monitor reports that string as
        // the name of the selected mode.
        monitor->AddApplicationFunction(u"*/Mix/Solo", 3);
    }

    ASSERT_EQ(area_->BindSmartSwitch(Key(0), u"*/Mix/Solo", 0), 0);
    ASSERT_TRUE(Assigned(0));
    KyPrimitiveControl* led = nullptr;
    ASSERT_EQ(solo_.GetPrimitive(1, led), 0);
    ASSERT_EQ(led->SetCurrentIndex(1, 0), 0);
    // The LED output shows that the new state has reached the area. Without this wait, the case in
    // which the path must not be selected could pass before anything had happened.
    ASSERT_TRUE(output_.WaitForLed(Key(0)->GetLed(), true, false));
    const std::u16string expected = lumenar ? u"" : u"*/Mix/Solo";
    EXPECT_TRUE(Eventually([&] { return monitor->GetMode().name == expected; }));
    KyScopedLock held(KyGlobalAppLock());
    // Monitors are found by wheel id outside the fixture, so this one is removed by hand;
    // otherwise the run with the other parameter would meet it again.
    RemoveWheelModeMonitor(wheel);
}

// Bool() runs the test with false and with true; the lambda turns the value into a readable suffix
// for the test name.
INSTANTIATE_TEST_SUITE_P(Applications, WheelModeOfferTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Lumenar" : "Other"; });

}  // namespace
