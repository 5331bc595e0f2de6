// Keyboard and mouse follow the bound workstation: the application's input
// filter runs on the test display (RAZEV_TEST_DISPLAY), two simulated
// workstations are listed (one advertising this computer's host id) and the
// network service binds them; the user's hands type with XTest and the
// workstations print what they were sent. Runs inside the test namespace.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dof_comm/KyNodeService.h"
#include "dof_comm/tests/OwnHostId.h"
#include "dof_comm/tests/ProbeProcess.h"
#include "framework/BonjORB.h"
#include "surfaceapp/app/CRemoteInjectionIndicator.h"
#include "surfaceapp/app/CSurfaceNetworkService.h"
#include "surfaceapp/app/CWorkstationList.h"
#include "surfaceapp/app/src/CWorkstationContext.h"
#include "surfaceapp/app/src/InputRouting.h"
#include "surfaceapp/app/tests/SimulatedWorkstations.h"
#include "surfaceapp/hardware/CInjector.h"
#include "surfaceapp/inputx11/CX11InputFilter.h"
#include "surfaceapp/inputx11/tests/X11DisplayKit.h"
#include "surfaceapp/node/CKyNodeManager.h"
#include "surfaceapp/service/include/DOF_QV2.h"

namespace {

constexpr int kWaitMs = 10000;
constexpr size_t kLocal = 0;
constexpr size_t kRemote = 1;

class WorkstationInputRoutingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        display_ = X11DisplayKit::TestDisplay();
        ASSERT_FALSE(display_.empty()) << "RAZEV_TEST_DISPLAY names no X display (scripts/common.sh ensure_xvfb)";
        hands_ = std::make_unique<X11DisplayKit::Hands>(display_);
        desktop_ = std::make_unique<X11DisplayKit::Desktop>(display_);
        ASSERT_TRUE(hands_->X() != nullptr && desktop_->Ok()) << "cannot open " << display_;

        KyDOF::BonjORB::Create();
        service_ = std::make_unique<CSurfaceNetworkService>();
        // The service binds only while a node manager exists.
        nodes_ = std::make_unique<CKyNodeManager>(CNodeManagerSettings{});
        workstations_.Start("wsinput", {KyDOF::KyHostId(), TestHostId(0x1A)}, kWaitMs);
        if (HasFatalFailure())
            return;

        std::string whyNot;
        x11_ = InputFilter::CX11InputFilter::Start(
            display_, InputFilter::tFilterSettings{}, whyNot, [this](InputFilter::CInputFilter& filter) {
                filter.SetDiagnostics(InputFilter::kNoteMain, [this](const std::string& line) {
                    std::lock_guard<std::mutex> held(notesMutex_);
                    notes_.push_back(line);
                });
                filter.SetRemoteModeNotification([this](bool remote) { indicator_.OnRemoteInjectionChanged(remote); });
            });
        ASSERT_NE(x11_, nullptr) << whyNot;
        x11_->SetGrabbed(false);
        ASSERT_TRUE(x11_->WaitForGrab(false, kWaitMs));
        PublishInputFilter(&x11_->Filter());
        ASSERT_EQ(service_->AddWorkstation(records_[kLocal]), 0u);
        ASSERT_EQ(service_->AddWorkstation(records_[kRemote]), 0u);
    }
    void TearDown() override
    {
        if (service_)
            service_->ReleaseLocalWorkstation();
        PublishInputFilter(nullptr);
        x11_.reset();
        SetLocalInjector(nullptr);
        nodes_.reset();
        CWorkstationContext::ClearAll();
        sims_.clear();
        service_.reset();
        KyDOF::BonjORB::Destroy();
    }

    std::string SimLine(size_t sim, const std::string& text) { return sims_[sim]->WaitForLineWith(text, kWaitMs); }
    // The next line of the workstation that holds both texts; empty when none
    // came in time.
    std::string SimLineWith(size_t sim, const std::string& text, const std::string& also)
    {
        for (std::string line = SimLine(sim, text); !line.empty(); line = SimLine(sim, text)) {
            if (line.find(also) != std::string::npos)
                return line;
        }
        return {};
    }
    bool Noted(const std::string& text)
    {
        std::lock_guard<std::mutex> held(notesMutex_);
        return std::any_of(notes_.begin(), notes_.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    // What reached the desktop window up to a marker key typed now.
    void ReadDesktop()
    {
        desktop_->seen.clear();
        hands_->Tap(XK_z);
        ASSERT_TRUE(desktop_->ReadUntilKey(XK_z, kWaitMs));
    }
    void PressHotKey() { hands_->Chord({XK_Control_L, XK_Alt_L}, XK_backslash); }
    // Whether the indicator comes to show (or hide) in time: the filter
    // tells of its remote mode after it has taken or let go of the grab.
    bool IndicatorBecomes(bool shown)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        while (indicator_.IsShown() != shown && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return indicator_.IsShown() == shown;
    }

    std::string display_;
    std::unique_ptr<X11DisplayKit::Hands> hands_;
    std::unique_ptr<X11DisplayKit::Desktop> desktop_;
    std::unique_ptr<CSurfaceNetworkService> service_;
    std::unique_ptr<CKyNodeManager> nodes_;
    SimulatedWorkstations workstations_;
    std::vector<std::unique_ptr<ProbeProcess>>& sims_ = workstations_.sims;
    std::vector<RazevWSInfo>& records_ = workstations_.records;
    CRemoteInjectionIndicator indicator_;
    std::mutex notesMutex_;
    std::vector<std::string> notes_;
    // Ends before the indicator and the notes it writes to.
    std::unique_ptr<InputFilter::CX11InputFilter> x11_;
};

TEST_F(WorkstationInputRoutingTest, BindingARemoteWorkstationGivesItTheInputUntilTheHotKey)
{
    ASSERT_TRUE(x11_->Filter().EnableRemoteInjection(true));
    ASSERT_EQ(service_->AttachWorkstation(records_[kRemote]), 0u);
    // The pointer goes to the workstation's (100, 100); the modifiers and the
    // lock keys are told as they are here.
    EXPECT_NE(SimLine(kRemote, "\"method\":\"InjectMouseEvent\"").find(R"("x":100,"y":100,"flags":32769,"data":0)"),
              std::string::npos);
    const std::string sequence = SimLine(kRemote, "\"method\":\"InjectKeySequence\"");
    size_t records = 0;
    for (size_t at = sequence.find("\"vk\":"); at != std::string::npos; at = sequence.find("\"vk\":", at + 1))
        ++records;
    EXPECT_EQ(records, 4u) << sequence;
    EXPECT_FALSE(SimLine(kRemote, "\"method\":\"SyncToggleKeysState\"").empty());
    ASSERT_TRUE(x11_->WaitForGrab(true, kWaitMs));
    EXPECT_TRUE(IndicatorBecomes(true));

    hands_->Tap(XK_a);
    EXPECT_NE(SimLine(kRemote, "\"method\":\"InjectKeyDown\"").find("\"vk\":65,"), std::string::npos);
    EXPECT_NE(SimLine(kRemote, "\"method\":\"InjectKeyUp\"").find("\"vk\":65,"), std::string::npos);

    PressHotKey();
    ASSERT_TRUE(x11_->WaitForGrab(false, kWaitMs));
    EXPECT_TRUE(x11_->Filter().IsLocalControl());
    EXPECT_TRUE(IndicatorBecomes(false));
    // The Alt held for the hot key is let go on the workstation.
    EXPECT_FALSE(SimLineWith(kRemote, "\"method\":\"InjectKeyUp\"", "\"vk\":164,").empty());
    ReadDesktop();
    EXPECT_EQ(desktop_->Count(KeyPress, XK_a), 0) << "the typed key went to the workstation only";
    hands_->Tap(XK_a);
    ReadDesktop();
    EXPECT_EQ(desktop_->Count(KeyPress, XK_a), 1);

    // Again: the workstation has the input back.
    PressHotKey();
    ASSERT_TRUE(x11_->WaitForGrab(true, kWaitMs));
    EXPECT_TRUE(IndicatorBecomes(true));
}

TEST_F(WorkstationInputRoutingTest, UnbindingTheRemoteWorkstationGivesTheInputBack)
{
    ASSERT_TRUE(x11_->Filter().EnableRemoteInjection(true));
    ASSERT_EQ(service_->AttachWorkstation(records_[kRemote]), 0u);
    ASSERT_TRUE(x11_->WaitForGrab(true, kWaitMs));
    EXPECT_EQ(service_->RemoveWorkstation(records_[kRemote]), uint32_t(DOF_QV2::kWorkstationRemoved));
    ASSERT_TRUE(x11_->WaitForGrab(false, kWaitMs));
    EXPECT_TRUE(x11_->Filter().IsLocalControl());
    EXPECT_TRUE(IndicatorBecomes(false));
    EXPECT_TRUE(Noted("InputFilter::BorrowInjector - Invalid injector - setting to LOCAL"));
}

// Binding a remote workstation with injection disabled, or this computer's
// own with it enabled: the input stays here, and the hot key cannot take it.
TEST_F(WorkstationInputRoutingTest, InjectionDisabledOrTheOwnWorkstationKeepsTheInputHere)
{
    struct Case {
        const char* name;
        bool enable;
        size_t workstation;
        const char* noted;
    };
    const Case cases[] = {
        {"own workstation", true, kLocal, "InputFilter::BorrowInjector - New injector is LOCAL"},
        {"injection disabled", false, kRemote,
         "InputFilter::BorrowInjector - REMOTE INJECTION NOT STARTED: injectionEnabled=0 osSupported=1"},
    };
    // In this order: enabling is refused while a remote injector is borrowed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(x11_->Filter().EnableRemoteInjection(c.enable));
        ASSERT_EQ(service_->AttachWorkstation(records_[c.workstation]), 0u);
        EXPECT_TRUE(Noted(c.noted));
        EXPECT_FALSE(x11_->Filter().IsRemoteMode());
        PressHotKey();
        hands_->Tap(XK_a);
        ReadDesktop();
        EXPECT_EQ(desktop_->Count(KeyPress, XK_a), 1);
        EXPECT_TRUE(x11_->Filter().IsLocalControl());
        EXPECT_FALSE(indicator_.IsShown());
    }
}

}  // namespace
