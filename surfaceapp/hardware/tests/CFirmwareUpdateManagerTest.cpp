#include "FirmwareRig.h"

#include "platform/peerlines/PeerBlocks.h"
#include "platform/tests/DrivenTickClock.h"

#include <filesystem>

namespace {

using FirmwareTest::FirmwareRig;
using FirmwareTest::LinkedSim;
using UnitSim::FirmwareScript;
using UnitWireTest::Eventually;

const char* const kOneUnitDone = "\r\nClick 'Done' and power on unit to run the updated firmware.";

FirmwareScript Answer(FirmwareScript::Answer answer, uint32_t dropAfter = 0)
{
    FirmwareScript script;
    script.answer = answer;
    script.dropAfterBytes = dropAfter;
    return script;
}

bool InState(const LinkedSim& linked, uint32_t state)
{
    std::shared_ptr<DeravuHWConnection> connection = linked.unit->GetConnection();
    return connection && connection->GetUpdateState() == state;
}

TEST_F(FirmwareRig, ImagesThatFailTheirCheckCountAsMissing)
{
    struct Case {
        const char* what;
        uint32_t size;
        const char* model;
        bool corruptSum;
        const char* version;
    };
    const Case cases[] = {
        {"the smallest image", 41, "ZI-ZIV", false, "1.5.0"}, {"2,500 bytes", 2500, "ZI-ZIV", false, "1.5.0"},
        {"only a trailer", 40, "ZI-ZIV", false, "0.0.0"},     {"another model", 2500, "QV-CONTROL", false, "0.0.0"},
        {"a wrong sum", 2500, "ZI-ZIV", true, "0.0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> image =
            c.size > 40 ? UnitWire::MakeFirmwareImage(c.size, c.model, 1, 5, 0) : std::vector<uint8_t>(c.size, 0);
        if (c.size <= 40)
            std::copy_n("ZI-ZIV", 6, image.begin());
        if (c.corruptSum)
            image[7] ^= 0x10;
        WriteFile("MixUnitImage.bin", image);
        MakeManager();
        EXPECT_EQ(manager_->GetVersionString(2), c.version);
        EXPECT_EQ(manager_->GetImage(2)->HasData(), std::string(c.version) != "0.0.0");
    }
    EXPECT_EQ(manager_->GetVersionString(1), "0.0.0");  // no file
    EXPECT_EQ(manager_->GetVersionString(7), "0.0.0");
    EXPECT_EQ(manager_->GetImage(7), nullptr);
}

TEST_F(FirmwareRig, AnImageAboveSixteenMebibytesIsNotRead)
{
    WriteImage(2500, "QV-CONTROL", 3, 1, 4, "ControlUnitImage.bin");
    const std::vector<uint8_t> image = UnitWire::MakeFirmwareImage(CFirmwareImage::kMaximumSize, "ZI-ZIV", 1, 5, 0);
    WriteFile("MixUnitImage.bin", image);
    MakeManager();
    EXPECT_EQ(manager_->GetVersionString(2), "1.5.0");
    EXPECT_EQ(manager_->GetVersionString(1), "3.1.4");
    std::filesystem::resize_file(folder_.Path() / "MixUnitImage.bin", CFirmwareImage::kMaximumSize + 1);
    MakeManager();
    EXPECT_FALSE(manager_->GetImage(2)->HasData());
    EXPECT_EQ(manager_->GetVersionString(2), "0.0.0");
}

TEST_F(FirmwareRig, AnImageGoesOutInPiecesAndTheUnitIsShutDownWhenItHasWrittenIt)
{
    const std::vector<uint8_t> image = WriteImage(2500);
    MakeManager();
    LinkedSim& linked = AddUnit();
    ASSERT_TRUE(manager_->Start(Units(), &recorder_));
    // While the run holds output back, a control only logs.
    ASSERT_TRUE(Eventually([&] { return InState(linked, QV2HardwareConnection::kUpdatingFirmware); }));
    linked.unit->GetConnection()->SendControl(1, 2, 0, 77);
    ASSERT_TRUE(recorder_.AwaitText("Updating firmware image on ZI Ziv Sim (Desk 1)."));
    EXPECT_FALSE(manager_->IsCancellable());
    manager_->RequestCancel();
    EXPECT_FALSE(manager_->IsCancelRequested());
    ASSERT_TRUE(recorder_.AwaitDone());
    ASSERT_TRUE(linked.Await({"\"label\":\"SHUTDOWN MSG\""}));

    const std::vector<std::string> pieces = linked.LinesWith({"\"kind\":\"firmware\"", "\"piece\""});
    ASSERT_EQ(pieces.size(), 3u);
    const std::pair<const char*, const char*> expected[] = {
        {"\"piece\":1044,\"offset\":0",
         "1A010000000004140000"
         "09C40000040000000000"},
        {"\"piece\":1044,\"offset\":1024",
         "1A010000000004140000"
         "09C40000040000000400"},
        {"\"piece\":472,\"offset\":2048",
         "1A0100000000"
         "01D8000009C4000001C400000800"},
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_NE(pieces[i].find(expected[i].first), std::string::npos) << pieces[i];
        EXPECT_NE(pieces[i].find(expected[i].second), std::string::npos) << pieces[i];
    }
    EXPECT_EQ(linked.LinesWith({"\"state\":\"received\"", RazevPeer::Digest(image.data(), image.size())}).size(), 1u);
    EXPECT_TRUE(linked.LinesWith({"\"label\":\"CONTROL\""}).empty());

    const std::vector<std::string> texts = recorder_.Texts();
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0], "\r\nSending firmware image to ZI Ziv Sim (Desk 1).\r\n");
    EXPECT_EQ(texts[texts.size() - 2], "\r\nFirmware update complete on ZI Ziv Sim (Desk 1).  Powering unit off.\r\n");
    EXPECT_EQ(texts.back(), kOneUnitDone);
    // Sending fills the first half of the bar, the unit's writing the second.
    const std::vector<double> progress = recorder_.Progress();
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_NE(std::find(progress.begin(), progress.end(), 50.0), progress.end());
    EXPECT_EQ(progress.back(), 100.0);
    EXPECT_TRUE(manager_->IsDone());
    EXPECT_FALSE(manager_->IsCancellable());
}

TEST_F(FirmwareRig, AUnitThatWroteAndFinishedBetweenTwoLooksIsShutDown)
{
    WriteImage(2500);
    MakeManager();
    FirmwareScript script;
    script.percentStep = 100;
    script.stepMilliseconds = 0;  // STATUS 3 and STATUS 0 back to back
    LinkedSim& linked = AddUnit(script);
    ASSERT_TRUE(manager_->Start(Units(), &recorder_));
    ASSERT_TRUE(recorder_.AwaitDone());
    EXPECT_EQ(recorder_.Texts().back(), kOneUnitDone);
    EXPECT_TRUE(linked.Await({"\"label\":\"SHUTDOWN MSG\""}));
}

TEST_F(FirmwareRig, TheSecondOfFourUnitsAtFortyPercentIsFortyTwoAndAHalfOverall)
{
    WriteImage(2500);
    MakeManager();
    FirmwareScript script;
    script.percentStep = 40;
    script.stepMilliseconds = 250;
    for (int i = 0; i < 4; ++i)
        AddUnit(script);
    ASSERT_TRUE(manager_->Start(Units(), &recorder_));
    ASSERT_TRUE(recorder_.AwaitDone());
    const std::vector<double> progress = recorder_.Progress();
    EXPECT_NE(std::find_if(progress.begin(), progress.end(), [](double p) { return std::abs(p - 42.5) < 1e-4; }),
              progress.end());
    EXPECT_EQ(recorder_.Texts().back(),
              "\r\nFirmware update is complete on all units.  Click 'Done' and power on units to run the updated "
              "firmware.\r\n");
    for (const auto& sim : sims_)
        EXPECT_TRUE(sim->Await({"\"label\":\"SHUTDOWN MSG\""}));
}

// A run that fails on the first of two units: the text of the failure, and
// every unit not shut down back to normal output and asked for its
// information.
TEST_F(FirmwareRig, AFailedRunGivesItsTextAndReturnsTheUnitsToNormalOutput)
{
    struct Case {
        const char* what;
        FirmwareScript script;
        uint32_t imageSize;
        bool cancel;
        const char* text;
    };
    const Case cases[] = {
        {"status 2", Answer(FirmwareScript::Answer::Unverified), 2500, false,
         "\r\nCould not verify firmware sent to ZI Ziv Sim (Desk 1).\r\nUpdates on remaining units were stopped."},
        {"status 4", Answer(FirmwareScript::Answer::PowerCycle), 2500, false,
         "Updates on remaining units were stopped.\r\nPower off and power on ZI Ziv Sim (Desk 1).\r\n"},
        {"cancel before writing", Answer(FirmwareScript::Answer::NoWrite), 2500, true,
         "\r\nFirmware update was canceled by user.\r\n"},
        // The link goes while most of the image is still to be sent.
        {"dropped after 64 KiB of 1 MiB", Answer(FirmwareScript::Answer::Write, 64 * 1024), 1024 * 1024, false,
         "\r\nCould not send firmware to ZI Ziv Sim (Desk 1).\r\nUpdates on remaining units were stopped.\r\n"
         "Make sure your network and power cables are firmly connected and update this unit and any remaining units "
         "again.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteImage(c.imageSize);
        MakeManager();
        LinkedSim& first = AddUnit(c.script);
        LinkedSim& second = AddUnit();
        recorder_.Clear();
        ASSERT_TRUE(manager_->Start(Units(), &recorder_));
        if (c.cancel) {
            ASSERT_TRUE(first.Await({"\"state\":\"received\""}));
            EXPECT_TRUE(manager_->IsCancellable());
            EXPECT_FALSE(manager_->Start(Units(), &recorder_));  // one run at a time
            manager_->RequestCancel();
        }
        ASSERT_TRUE(recorder_.AwaitDone());
        EXPECT_NE(recorder_.Texts().back().find(c.text), std::string::npos) << recorder_.Texts().back();
        EXPECT_TRUE(Eventually([&] { return InState(second, QV2HardwareConnection::kNormal); }));
        EXPECT_TRUE(second.Await({"\"label\":\"INFO REQ\""}));
        EXPECT_TRUE(second.LinesWith({"\"kind\":\"firmware\""}).empty());
        if (first.sim.Linked()) {
            EXPECT_TRUE(first.Await({"\"label\":\"INFO REQ\""}));
        }
        EXPECT_TRUE(first.LinesWith({"\"label\":\"SHUTDOWN MSG\""}).empty());
        manager_.reset();
        for (auto& sim : sims_) {
            sim->unit->DestroySurfaceResourcesPart1Worker();
            SurfaceInfo::DestroySurfaceResourcesPart2Main(sim->unit);
            sim->sim.Stop();
        }
        sims_.clear();
    }
}

TEST_F(FirmwareRig, AUnitSilentForTenSecondsAfterTheLastPieceEndsTheRun)
{
    const std::vector<uint8_t> image = WriteImage(2500);
    auto owned = std::make_unique<DrivenTickClock>();
    DrivenTickClock& clock = *owned;
    MakeManager(std::move(owned));
    LinkedSim& dropped = AddUnit(Answer(FirmwareScript::Answer::Write, uint32_t(image.size())));
    LinkedSim& other = AddUnit();
    ASSERT_TRUE(manager_->Start(Units(), &recorder_));
    ASSERT_TRUE(dropped.Await({"\"why\":\"firmware drop\""}));
    int64_t waited = 0;
    // The run sleeps on the clock between its looks at the unit: each step
    // lets it look once more.
    // After the step that ends the silence the run writes its text and sleeps
    // no more: wait for whichever comes.
    for (;;) {
        bool sleeping = false;
        ASSERT_TRUE(Eventually([&] {
            sleeping = clock.AwaitSleeper(std::chrono::milliseconds(5));
            return sleeping || recorder_.HasText("There may have been an error");
        }));
        if (!sleeping || waited >= 12'000'000)
            break;
        EXPECT_LE(waited, CFirmwareUpdateManager::kSilenceMicroseconds + 1'000'000);
        clock.Advance(500'000);
        waited += 500'000;
    }
    ASSERT_TRUE(recorder_.AwaitText("There may have been an error updating firmware on ZI Ziv Sim (Desk 1)."));
    EXPECT_GT(waited, CFirmwareUpdateManager::kSilenceMicroseconds);
    ASSERT_TRUE(recorder_.AwaitDone());
    EXPECT_TRUE(Eventually([&] { return InState(other, QV2HardwareConnection::kNormal); }));
    EXPECT_TRUE(other.Await({"\"label\":\"INFO REQ\""}));
}

TEST_F(FirmwareRig, ShutdownEndsARunAndRefusesTheNext)
{
    WriteImage(2500);
    MakeManager();
    LinkedSim& linked = AddUnit(Answer(FirmwareScript::Answer::NoWrite));
    ASSERT_TRUE(manager_->Start(Units(), &recorder_));
    ASSERT_TRUE(linked.Await({"\"state\":\"received\""}));
    manager_->Shutdown();
    EXPECT_FALSE(manager_->IsRunning());
    EXPECT_TRUE(manager_->IsDone());
    EXPECT_TRUE(InState(linked, QV2HardwareConnection::kNormal) ||
                InState(linked, QV2HardwareConnection::kAwaitingInfo));
    EXPECT_FALSE(manager_->Start(Units(), &recorder_));
}

TEST_F(FirmwareRig, AUnitWithoutImageOrLinkFailsToSend)
{
    MakeManager();
    auto unlinked = std::make_shared<FirmwareTest::TestUnit>("ZI Ziv Sim (Desk X)", "MAC:00-00-00-00-00-01",
                                                             KySocketAddress(0x7F000001u, 1), 2);
    for (bool withImage : {false, true}) {
        SCOPED_TRACE(withImage);
        if (withImage) {
            WriteImage(2500);
            MakeManager();
        }
        recorder_.Clear();
        ASSERT_TRUE(manager_->Start({unlinked}, &recorder_));
        ASSERT_TRUE(recorder_.AwaitDone());
        EXPECT_EQ(recorder_.Texts().back(),
                  "\r\nCould not send firmware to ZI Ziv Sim (Desk X).\r\nMake sure your network and power cables are "
                  "firmly connected and update this unit again.\r\n");
    }
}

}  // namespace
