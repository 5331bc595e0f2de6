#include "FirmwareRig.h"

#include "surfaceapp/hardware/CFirmwareUpdatePresenter.h"
#include "surfaceapp/hardware/UnitInfoRecord.h"

namespace {

using FirmwareTest::FirmwareRig;
using FirmwareTest::TestUnit;

// A view that keeps what it was last shown.
class RecordingView : public CFirmwareUpdateView {
public:
    void ShowStatusText(const std::string& shown) override
    {
        std::lock_guard<std::mutex> held(mutex);
        text = shown;
    }
    void ShowProgress(int percent) override
    {
        std::lock_guard<std::mutex> held(mutex);
        progress.push_back(percent);
    }
    void ShowButtons(bool c, bool u, bool d) override
    {
        std::lock_guard<std::mutex> held(mutex);
        buttons = {c, u, d};
    }
    std::mutex mutex;
    std::string text;
    std::vector<int> progress;
    std::array<bool, 3> buttons{};
};

// A unit that reported this firmware version (major, minor, build).
std::shared_ptr<SurfaceInfo> UnitAt(const std::string& name, uint32_t type, uint8_t major, uint8_t minor, uint8_t build)
{
    const std::array<uint8_t, 6> mac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    auto unit = std::make_shared<TestUnit>(name, SurfaceInfo::FormatIdentifier(mac.data()),
                                           KySocketAddress(0x7F000001u, 1), type);
    const uint32_t firmware = uint32_t(major) << 24 | uint32_t(minor) << 16 | uint32_t(build) << 8;
    const UnitWire::Frame frame = UnitWire::Build(11, {type, 0, firmware, std::span<const uint8_t>(mac)});
    std::array<uint8_t, UnitInfoRecord::kSize> bytes{};
    std::copy(frame.data(), frame.data() + frame.size(), bytes.begin());
    EXPECT_TRUE(unit->ProcessInfoReply(UnitInfoRecord(bytes.data(), frame.size())));
    return unit;
}

const char* const kOneUnitQuestion =
    "Change firmware on the following unit?\r\n\r\nClick 'Update Firmware' to update the unit. Status messages are "
    "displayed as the unit is updated.  DO NOT POWER OFF UNIT unless instructed to do so.\r\n";
const char* const kUpToDate = "All surfaces are up to date.  Click 'Done' to exit.";

class FirmwarePresenterTest : public FirmwareRig {
protected:
    std::unique_ptr<CFirmwareUpdatePresenter> Presenter(const std::string& setting = "")
    {
        auto manager = std::shared_ptr<CFirmwareUpdateManager>(std::move(manager_));
        shared_ = manager;
        return std::make_unique<CFirmwareUpdatePresenter>([manager] { return manager; }, [setting] { return setting; });
    }
    std::shared_ptr<CFirmwareUpdateManager> shared_;
};

TEST_F(FirmwarePresenterTest, EachUnitIsComparedWithTheImageOfItsModel)
{
    WriteImage(2500, "ZI-ZIV", 1, 5, 0);
    WriteImage(2500, "QV-CONTROL", 1, 9, 9, "ControlUnitImage.bin");
    struct Case {
        const char* what;
        std::shared_ptr<SurfaceInfo> unit;
        const char* setting;
        std::string text;
        size_t toUpdate;
    };
    const Case cases[] = {
        {"older", UnitAt("ZI Ziv Sim (Desk A)", 2, 1, 4, 2), "",
         std::string("ZI Ziv Sim (Desk A)\r\ncurrent version:  1.4.2  \r\nupgrade to 1.5.0\r\n\r\n") + kOneUnitQuestion,
         1},
        {"newer", UnitAt("QV Control (Studio)", 1, 2, 0, 0), "",
         std::string("QV Control (Studio)\r\ncurrent version:  2.0.0  \r\ndowngrade to 1.9.9\r\n\r\n") +
             kOneUnitQuestion,
         1},
        {"equal, setting unset", UnitAt("ZI Ziv Sim (Desk A)", 2, 1, 5, 0), "",
         std::string("ZI Ziv Sim (Desk A)\r\ncurrent version:  1.5.0  \r\nalready at version 1.5.0\r\n\r\n"
                     "won't upgrade.\r\n\r\n") +
             kUpToDate,
         0},
        {"equal, setting not a number", UnitAt("ZI Ziv Sim (Desk A)", 2, 1, 5, 0), "yes",
         std::string("ZI Ziv Sim (Desk A)\r\ncurrent version:  1.5.0  \r\nalready at version 1.5.0\r\n\r\n"
                     "won't upgrade.\r\n\r\n") +
             kUpToDate,
         0},
        {"equal, setting 1", UnitAt("ZI Ziv Sim (Desk A)", 2, 1, 5, 0), "1",
         std::string("ZI Ziv Sim (Desk A)\r\ncurrent version:  1.5.0  \r\nalready at version 1.5.0\r\n\r\n"
                     "updating anyway.\r\n\r\n") +
             kOneUnitQuestion,
         1},
        {"no image for the model", UnitAt("ZO Ridudovid", 4, 1, 0, 0), "",
         std::string("ZO Ridudovid\r\ncurrent version:  1.0.0  \r\ndowngrade to 0.0.0\r\n\r\n") + kOneUnitQuestion, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeManager();
        std::unique_ptr<CFirmwareUpdatePresenter> presenter = Presenter(c.setting);
        presenter->SetUnits({c.unit});
        EXPECT_EQ(presenter->GetStatusText(), c.text);
        EXPECT_EQ(presenter->UnitsToUpdate(), c.toUpdate);
        EXPECT_EQ(presenter->IsCancelEnabled(), c.toUpdate > 0);
        EXPECT_EQ(presenter->IsUpdateEnabled(), c.toUpdate > 0);
        EXPECT_TRUE(presenter->IsDoneEnabled());
    }
}

TEST_F(FirmwarePresenterTest, TwoUnitsAreAskedAboutTogetherAfterTheirBlocks)
{
    WriteImage(2500);
    MakeManager();
    std::unique_ptr<CFirmwareUpdatePresenter> presenter = Presenter();
    presenter->SetUnits({UnitAt("A", 2, 1, 0, 0), UnitAt("B", 2, 1, 5, 0), UnitAt("C", 2, 1, 6, 0)});
    EXPECT_EQ(presenter->UnitsToUpdate(), 2u);
    const std::string text = presenter->GetStatusText();
    const size_t question = text.find(
        "Change firmware on the following units?\r\n\r\nClick 'Update Firmware' to "
        "begin update. Each unit will be updated in order.");
    ASSERT_NE(question, std::string::npos);
    EXPECT_LT(text.find("C\r\ncurrent version:  1.6.0  \r\ndowngrade to 1.5.0"), question);
}

TEST_F(FirmwarePresenterTest, AnUpdateOfAUnitWithoutImageEndsWithTextThree)
{
    MakeManager();
    std::unique_ptr<CFirmwareUpdatePresenter> presenter = Presenter();
    RecordingView view;
    presenter->SetUnits({UnitAt("ZI Ziv Sim (Desk A)", 2, 1, 4, 2)});
    presenter->WindowUp(&view);
    EXPECT_FALSE(presenter->PressUpdate());
    ASSERT_TRUE(UnitWireTest::Eventually([&] { return !shared_->IsRunning() && shared_->IsDone(); }));
    std::lock_guard<std::mutex> held(view.mutex);
    EXPECT_EQ(view.text.find("\r\nCould not send firmware to ZI Ziv Sim (Desk A).\r\n"), 0u) << view.text;
    EXPECT_EQ(view.buttons, (std::array<bool, 3>{false, false, true}));
}

TEST_F(FirmwarePresenterTest, ProgressIsShownAsAWholeNumberWithinTheBar)
{
    MakeManager();
    std::unique_ptr<CFirmwareUpdatePresenter> presenter = Presenter();
    RecordingView view;
    presenter->WindowUp(&view);
    for (double percent : {-5.0, 42.5, 99.9, 150.0})
        presenter->SetProgress(percent);
    presenter->WindowClosed();
    presenter->SetProgress(60);  // the window is gone: nothing reaches it
    presenter->SetStatusText("kept");
    EXPECT_EQ(view.progress, (std::vector<int>{0, 0, 42, 99, 100}));
    EXPECT_EQ(presenter->GetStatusText(), "kept");
    EXPECT_NE(view.text, "kept");
}

TEST_F(FirmwarePresenterTest, CancelEndsTheDialogOnlyWhenNoRunIsGoingOn)
{
    WriteImage(2500);
    MakeManager();
    FirmwareTest::LinkedSim& linked = AddUnit({UnitSim::FirmwareScript::Answer::NoWrite});
    std::unique_ptr<CFirmwareUpdatePresenter> presenter = Presenter();
    presenter->SetUnits(Units());
    EXPECT_FALSE(presenter->PressUpdate());
    EXPECT_TRUE(presenter->IsRunning());
    EXPECT_FALSE(presenter->PressUpdate());  // a second press starts nothing
    ASSERT_TRUE(linked.Await({"\"state\":\"received\""}));
    EXPECT_FALSE(presenter->PressCancel());
    ASSERT_TRUE(UnitWireTest::Eventually([&] { return shared_->IsDone() && !shared_->IsRunning(); }));
    EXPECT_EQ(presenter->GetStatusText(), "\r\nFirmware update was canceled by user.\r\n");
    EXPECT_TRUE(presenter->IsDoneEnabled());
    EXPECT_FALSE(presenter->IsCancelEnabled());
    EXPECT_TRUE(presenter->PressCancel());
    EXPECT_EQ(linked.LinesWith({"\"kind\":\"firmware\",\"piece\""}).size(), 3u);
}

TEST_F(FirmwarePresenterTest, ADialogEndedDuringARunIsCalledNoMore)
{
    WriteImage(2500);
    MakeManager();
    FirmwareTest::LinkedSim& linked = AddUnit({UnitSim::FirmwareScript::Answer::NoWrite});
    std::unique_ptr<CFirmwareUpdatePresenter> presenter = Presenter();
    presenter->SetUnits(Units());
    presenter->PressUpdate();
    ASSERT_TRUE(linked.Await({"\"state\":\"received\""}));
    presenter.reset();  // the manager must not call it from here on
    shared_->RequestCancel();
    EXPECT_TRUE(UnitWireTest::Eventually([&] { return !shared_->IsRunning(); }));
}

}  // namespace
