// Internal commands on a soft key of the surface model, served by a node of
// the manager: the "Recall Layout" key's label and LED follow the layout's
// name, used flag and current state, a press recalls the layout, the icon
// events go out, and a plain switch refuses the command.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "surfaceapp/commandsets/CCommandInternal.h"
#include "surfaceapp/commandsets/CQV_LCDLabel.h"
#include "surfaceapp/controls/CQVSurfaceControlOutputs.h"
#include "surfaceapp/model/CQV2Surface.h"
#include "surfaceapp/node/CNodeLayouts.h"
#include "surfaceapp/node/tests/ControlsHostFake.h"
#include "surfaceapp/node/tests/NodeTestFakes.h"

namespace {

using namespace NodeTest;

const CAppInfo kApp = App("ws1", u"Alpha", 10);
constexpr int32_t kKeySectionType = 3;

struct Event {
    int32_t code;
    int32_t a;
    bool operator==(const Event&) const = default;
};

class InternalCommandTest : public ::testing::Test {
protected:
    InternalCommandTest() : fixture_(CNodeManagerSettings{FakeMakers(journal_, {}), "", nullptr})
    {
        CCommandHost::Publish(std::make_shared<ControlsHost>());
        section_ = std::make_shared<CQV2SurfaceSectionSoftKey>("Keys", &model_, kKeySectionType, 4);
        model_.AddSection(section_, 0);
        CQV2Surface::SetCurrent(&model_);
        fixture_.Assign(kApp, std::make_shared<AppNodeState>());
        node_ = fixture_.NodeOf(0);
        key_ = section_->GetKey(1);
        key_->SetNumber(7);
        key_->SetLayerLabels({&label_}, 0);
        events_ = fixture_.Manager().ConnectNodeEvents([this](int32_t, int32_t code, int32_t a, int32_t) {
            std::lock_guard<std::mutex> held(mutex_);
            seen_.push_back({code, a});
        });
    }
    ~InternalCommandTest() override
    {
        events_.Close();
        fixture_.DestroyManager();
        CQV2Surface::SetCurrent(nullptr);
        CCommandHost::Publish(nullptr);
    }

    std::vector<Event> TakeEvents()
    {
        std::lock_guard<std::mutex> held(mutex_);
        return std::exchange(seen_, {});
    }
    void StoreLayout(const std::u16string& name, int32_t layout)
    {
        fixture_.OnWorker([&] { node_->Layouts().StoreLayout(name, layout); });
    }
    // Recalled on the worker, waited for.
    void RecallLayout(int32_t layout)
    {
        fixture_.OnWorker([&] { node_->Layouts().AssignStrips(layout, 0); });
    }

    Journal journal_;
    ManagerFixture fixture_;
    CQV2Surface model_;
    std::shared_ptr<CQV2SurfaceSection> section_;
    CKyNodeQV2* node_ = nullptr;
    CQVSurfaceControlSmartSwitch* key_ = nullptr;
    CQV_LCDLabel label_{u"", 0};
    std::mutex mutex_;
    std::vector<Event> seen_;
    CNodeEventConnection events_;
};

TEST_F(InternalCommandTest, RecallLayoutLabelFollowsTheLayoutsNameAndUse)
{
    ASSERT_NE(node_, nullptr);
    CCommandInternal command(1, CCommandInternal::kRecallLayout, 4, 3);
    ASSERT_EQ(command.AttachTo(key_), 0);
    EXPECT_EQ(command.GetNode(), node_);
    // Never applied: the layout's number.
    EXPECT_EQ(label_.GetText(), u"LAYOUT\n5");
    EXPECT_TRUE(key_->GetLed()->IsOn() == false && key_->GetLed()->IsDim());

    // Stored but not applied keeps the number; applied shows the name, and
    // the key lights as the current layout through the connection.
    StoreLayout(u"Drums", 4);
    EXPECT_EQ(label_.GetText(), u"LAYOUT\n5");
    RecallLayout(4);
    EXPECT_EQ(label_.GetText(), u"Drums");
    EXPECT_TRUE(key_->GetLed()->IsOn());
    EXPECT_FALSE(key_->GetLed()->IsDim());

    // Another layout becomes current: this key goes dark.
    RecallLayout(2);
    EXPECT_FALSE(key_->GetLed()->IsOn());

    // A name marked as used reads as the number again.
    StoreLayout(u"Drums [used]", 4);
    EXPECT_EQ(label_.GetText(), u"LAYOUT\n5");
    EXPECT_EQ(command.DetachIfAttached(), 0);
    EXPECT_EQ(command.GetNode(), nullptr);
}

TEST_F(InternalCommandTest, ALayoutBeyondTheListGivesAnEmptyLabel)
{
    label_.SetText(u"old", 0);
    CCommandInternal command(1, CCommandInternal::kRecallLayout, CNodeLayouts::kSlotCount + 3, 3);
    ASSERT_EQ(command.AttachTo(key_), 0);
    EXPECT_EQ(label_.GetText(), u"");
}

TEST_F(InternalCommandTest, APressRecallsTheLayoutAndTheIconEventsGoOut)
{
    StoreLayout(u"Keys", 4);
    CCommandInternal command(1, CCommandInternal::kRecallLayout, 4, 3);
    ASSERT_EQ(command.AttachTo(key_), 0);
    // Attaching refreshes: the on-state event of section 3, then the off-state one.
    std::vector<Event> events = TakeEvents();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], (Event{54, 7}));
    EXPECT_EQ(events.back(), (Event{53, 7}));

    EXPECT_EQ(command.Perform(), 0);
    fixture_.OnWorker([] {});
    int32_t current = -1;
    fixture_.OnWorker([&] { current = node_->Layouts().CurrentLayout(); });
    EXPECT_EQ(current, 4);
    EXPECT_EQ(label_.GetText(), u"Keys");
    EXPECT_TRUE(key_->GetLed()->IsOn());

    // Nothing is announced while a command set is applied.
    TakeEvents();
    CCommandInternal::SetAnnouncing(false);
    command.Refresh();
    CCommandInternal::SetAnnouncing(true);
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(InternalCommandTest, InertActionsLightTheirKeyAndDoNothing)
{
    label_.SetDim(3);
    CCommandInternal command(1, CCommandInternal::kParameterPunch, 0, 3);
    ASSERT_EQ(command.AttachTo(key_), 0);
    EXPECT_TRUE(key_->GetLed()->IsOn());
    EXPECT_TRUE(key_->GetLed()->IsDim());
    int32_t before = 0;
    fixture_.OnWorker([&] { before = node_->Layouts().CurrentLayout(); });
    EXPECT_EQ(command.Perform(), 0);
    int32_t after = 0;
    fixture_.OnWorker([&] { after = node_->Layouts().CurrentLayout(); });
    EXPECT_EQ(before, after);
}

TEST_F(InternalCommandTest, APlainSwitchRefusesTheCommand)
{
    CQVSurfaceControlSwitch plain("Plain", section_.get(), true);
    CCommandInternal command(1, CCommandInternal::kRecallLayout, 0, 3);
    EXPECT_EQ(command.AttachTo(&plain), 1);
    EXPECT_EQ(command.GetNode(), nullptr);
}

TEST_F(InternalCommandTest, AGoneNodeIsLeftAlone)
{
    CCommandInternal command(1, CCommandInternal::kRecallLayout, 4, 3);
    ASSERT_EQ(command.AttachTo(key_), 0);
    label_.SetText(u"kept", 0);
    fixture_.OnWorker([&] { fixture_.Manager().RemoveNode(kApp); });
    EXPECT_EQ(command.Perform(), 0);
    command.Refresh();
    EXPECT_EQ(label_.GetText(), u"kept");
}

}  // namespace
