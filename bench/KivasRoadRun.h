// KivasRoadRun: one set of programs of the adapter's road, each in a process
// of its own inside the test namespace: razevunitsim as a mix unit (its
// faders 10-bit) or a transport unit, Deravu (headless), the simulated
// workstation reporting the simulated host H as focused, and H
// (razev_host_sim with the adapter loaded on Session A's list), with
// "UseBatchProcessorSends" on or off in H's settings. Up: a move of strip
// 1's fader, written by the unit, until H prints the gain it became. Down:
// H's gain of strip 1, written to H, until the unit reads the motor-fader
// message. Wheel: a turn of the transport unit's jog, in H's jog mode,
// until H prints the active machine's new position. One value at a time,
// each at least a gap after the one before; every program stamps its lines
// with CLOCK_MONOTONIC microseconds.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/PeerSettings.h"
#include "bench/RawOneWay.h"
#include "dof_comm/KyNodeService.h"
#include "platform/KyNetworkAdapter.h"
#include "platform/KyText.h"
#include "platform/tests/KyTempFolder.h"
#include "protocol/peer/tests/PeerProcess.h"
#include "surfaceapp/app/tests/DeravuProcess.h"
#include "surfaceapp/app/tests/ObservedNode.h"

namespace KivasRoad {

constexpr int kStartSeconds = 60;
constexpr int kLineMilliseconds = 30000;
// A value that has not arrived this long after it was sent is lost.
constexpr int kLostMilliseconds = 1000;

// One value: when it was sent and, unless lost, when it arrived.
struct Sample {
    int64_t start = 0;
    std::optional<int64_t> end;
};

// The unit of a run: the mix unit with 10-bit faders, or the transport unit
// whose first wheel key puts the jog into H's jog mode.
enum class UnitKind { kMix, kTransport };

class Run {
public:
    Run(bool batchProcessorSends, int run, UnitKind kind = UnitKind::kMix)
    {
        const std::string suffix = std::to_string(run) + "-" + std::to_string(::getpid());
        char mac[16];
        std::snprintf(mac, sizeof mac, "02%02X%04X0000", static_cast<unsigned>(0x40 + (run & 0x3F)),
                      static_cast<unsigned>(::getpid() & 0xFFFF));
        std::string macText;
        for (size_t i = 0; i < 12; i += 2)
            macText += std::string(i > 0 ? "-" : "") + mac[i] + mac[i + 1];
        const std::string unitName = "KivasRoad" + suffix;
        Bench::StoreQVSetting(hostHome_.Path().string(), "UseBatchProcessorSends", batchProcessorSends ? "1" : "0");
        DeravuProcess::UseOwnMulticastPorts(hostHome_.Path());
        // Deravu takes into use only this run's unit.
        const bool transport = kind == UnitKind::kTransport;
        const std::string key = "MAC_003A" + macText;
        std::ofstream(deravuHome_.Path() / "Deravu.cfg")
            << "<Deravu><Gen><AutoGrabSurfaces>0</AutoGrabSurfaces></Gen><ORDR><" << key << ">"
            << (transport ? "VO Rizizavuv Evi (" : "ZI Ziv Sim (") << unitName << ")</" << key << "></ORDR></Deravu>";
        if (transport)
            WriteWheelSet();
        observer_ =
            std::make_unique<ProbeProcess>(std::vector<std::string>{"observe", "--name", "kivas-road-" + suffix});
        if (!Expect(!observer_->WaitForLine("OBSERVER ", kLineMilliseconds).empty(), "the node observer"))
            return;
        workstation_ = std::make_unique<PeerProcess>(
            RAZEV_WORKSTATION_SIM_PATH,
            std::vector<std::string>{"--host-id", KyDOF::KyHostId(), "--name", "kivas-road-" + suffix},
            work_.Path().string());
        if (!Expect(workstation_->Ready(), "the workstation"))
            return;
        DeravuProcess::EnableLogging(deravuHome_.Path());
        deravu_ = std::make_unique<DeravuProcess>(DERAVU_PATH, deravuHome_.Path());
        if (!Expect(deravu_->WaitForLine("100% Startup Complete", kStartSeconds), "Deravu's start"))
            return;
        // A transport unit takes a loopback address of its own beside the
        // other units of the namespace.
        std::vector<std::string> unitArgs{"--type", transport ? "4" : "2", "--name", unitName, "--mac", mac};
        if (transport)
            unitArgs.insert(unitArgs.end(), {"--address", "127.90." + std::to_string(::getpid() % 250) + "." +
                                                              std::to_string(1 + run % 250)});
        unit_ = std::make_unique<PeerProcess>(RAZEVUNITSIM_PATH, unitArgs, work_.Path().string(),
                                              std::vector<std::string>{}, "listening");
        // Before Deravu finds it, the mix unit reports 10-bit faders, the
        // transport unit 29 ticks a turn of its jog.
        const std::string resolution =
            unit_ != nullptr && unit_->Ready() ? unit_->Command(transport ? "info16 60 29" : "info16 62 1023") : "";
        if (!Expect(!resolution.empty() && resolution.find("\"error\"") == std::string::npos, "the unit's start"))
            return;
        const std::string linked = "\"" + unitName + "\" MAC:" + macText + " linked";
        if (!Expect(deravu_->WaitForLineWhere(
                        [&](const std::string& line) {
                            return line.rfind("My Surfaces:", 0) == 0 && line.find(linked) != std::string::npos;
                        },
                        kStartSeconds, [&] { Drain(); }),
                    "Deravu's link to the unit"))
            return;
        if (!StartHost() || !Focus())
            return;
        if (transport) {
            ready_ = JogMode();
            return;
        }
        // Strip 1 is on the unit once its key LED is lit.
        ready_ =
            Expect(!unit_
                        ->WaitLine([](const std::string& l) { return IsFader(l, 2, 1) && Field(l, "value") == "1"; },
                                   kLineMilliseconds)
                        .empty(),
                   "strip 1 on the unit");
    }
    ~Run()
    {
        for (PeerProcess* peer : {unit_.get(), host_.get(), workstation_.get()}) {
            if (peer != nullptr) {
                peer->Command("quit", kLineMilliseconds);
                peer->CloseInput();
            }
        }
        if (deravu_ && deravu_->Pid() > 0) {
            ::kill(deravu_->Pid(), SIGTERM);
            deravu_->WaitForExit(30);
        }
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    bool Ready() const { return ready_; }
    const std::string& Why() const { return why_; }

    // count moves of strip 1's fader while it is touched, to positions 3
    // apart so that each gives another gain.
    std::vector<Sample> Up(int count, int gap)
    {
        std::vector<Sample> samples;
        if (!Touch(true))
            return samples;
        for (int i = 0; i < count; ++i) {
            const int position = 200 + 3 * (i % 200);
            const std::string sequence = unit_->Send("send 0 0 0 0 " + std::to_string(position));
            Sample sample{IntField(unit_->Result(sequence, kLineMilliseconds), "t"), std::nullopt};
            const std::string line = host_->WaitLine(
                [&](const std::string& l) { return IsGain(l) && IntField(l, "t") >= sample.start; }, kLostMilliseconds);
            if (!line.empty())
                sample.end = IntField(line, "t");
            samples.push_back(sample);
            Pace(sample.start, gap);
        }
        Touch(false);
        return samples;
    }

    // count gains of strip 1 from H, each well apart from the one before.
    std::vector<Sample> Down(int count, int gap)
    {
        std::vector<Sample> samples;
        // What Deravu sent the fader before (the release's return to H's
        // gain) is not the leg's.
        while (!unit_->WaitLine([](const std::string& l) { return IsFader(l, 0, 0); }, kLostMilliseconds / 2).empty()) {
        }
        for (int i = 0; i < count; ++i) {
            char command[48];
            std::snprintf(command, sizeof command, "float 1001 %.2f", -30.0 + 0.1 * (i % 200) + (i % 2 == 0 ? 0 : 12));
            Sample sample{Bench::MonotonicMicroseconds(), std::nullopt};
            const std::string sequence = host_->Send(command);
            const std::string line = unit_->WaitLine(
                [&](const std::string& l) { return IsFader(l, 0, 0) && IntField(l, "t") >= sample.start; },
                kLostMilliseconds);
            if (!line.empty())
                sample.end = IntField(line, "t");
            host_->Result(sequence, kLineMilliseconds);
            samples.push_back(sample);
            Pace(sample.start, gap);
        }
        return samples;
    }

    // count turns of the transport unit's jog by 5 ticks.
    std::vector<Sample> Wheel(int count, int gap)
    {
        std::vector<Sample> samples;
        for (int i = 0; i < count; ++i) {
            const std::string sequence = unit_->Send("send 1 3 0 0 5 0");
            Sample sample{IntField(unit_->Result(sequence, kLineMilliseconds), "t"), std::nullopt};
            const std::string line =
                host_->WaitLine([&](const std::string& l) { return IsPosition(l) && IntField(l, "t") >= sample.start; },
                                kLostMilliseconds);
            if (!line.empty())
                sample.end = IntField(line, "t");
            samples.push_back(sample);
            Pace(sample.start, gap);
        }
        return samples;
    }

private:
    static constexpr uint32_t kVocalGain = 1001;
    static constexpr uint32_t kJogSetPosition = 6003;
    // The header of the adapter's trigger of the jog mode (7201, type 8).
    static constexpr const char* kJogModeTrigger =
        "030001000000211c00000000000000000000"
        "0800";

    // H's line of a Float of the active machine's position.
    static bool IsPosition(const std::string& line)
    {
        return Field(line, "kind") == "message" && Field(line, "class") == "3" && Field(line, "code") == "1" &&
               Field(line, "id") == std::to_string(kJogSetPosition);
    }
    // The user's command set for "Brenica": the first wheel key selects the
    // left edit controller's "Jog" as the jog's mode.
    void WriteWheelSet()
    {
        const std::filesystem::path sets = deravuHome_.Path() / "UserSets/QV2User/QV_USER_SET__Root";
        std::filesystem::create_directories(sets);
        std::ofstream(sets / "Brenica.xml")
            << R"(<?xml version="1.0" encoding="UTF-8"?><AppSet><ControlBindings>)"
            << R"(<Section ID="12" NAME="TU Wheel"><Bank ID="0"><NormalKeys>)"
            << R"(<Control ID="WheelSoftKey1" TYPE="SmartSwitch"><Label NAME="Jog"/><CommandSet TYPE="SmartSwitch">)"
            << R"(<Command ID="1" TYPE="WheelMode" SURFTYPE="4" SURFIDX="0" FUNC="0" ECI="3" WHEELTYPE="0">)"
            << R"(*/Left Edit/Jog</Command></CommandSet></Control></NormalKeys></Bank></Section>)"
            << R"(</ControlBindings></AppSet>)";
    }
    // The first wheel key pressed until H hears the jog mode's trigger (the
    // set is applied some time after the attach); then the jog's start/stop
    // switch, which hands the wheel the unit's ticks a turn.
    bool JogMode()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMilliseconds);
        bool heard = false;
        while (!heard && std::chrono::steady_clock::now() < deadline) {
            unit_->Command("raw 64 00030200000000010003020000000000");
            heard = !host_
                         ->WaitLine([](const std::string& l) { return Field(l, "header") == kJogModeTrigger; },
                                    kLostMilliseconds)
                         .empty();
        }
        if (!Expect(heard, "H's jog mode"))
            return false;
        unit_->Command("raw 64 00030001000000010003000100000000");
        return true;
    }

    // A motor-fader (control 0, primitive 0) or key-LED (control 2,
    // primitive 1) message of strip 1 the unit read.
    static bool IsFader(const std::string& line, int control, int primitive)
    {
        return Field(line, "kind") == "recv" && Field(line, "type") == "0" && Field(line, "section") == "0" &&
               Field(line, "control") == std::to_string(control) &&
               Field(line, "primitive") == std::to_string(primitive);
    }
    // H's line of a Float of strip 1's gain from the adapter.
    static bool IsGain(const std::string& line)
    {
        return Field(line, "kind") == "message" && Field(line, "class") == "3" && Field(line, "code") == "1" &&
               Field(line, "id") == std::to_string(kVocalGain);
    }
    // H's line of a touch of strip 1's gain.
    static bool IsTouch(const std::string& line, bool on)
    {
        return Field(line, "kind") == "message" && Field(line, "class") == "3" && Field(line, "code") == "5" &&
               line.find("e903000000000000010000000100") != std::string::npos &&
               Field(line, "data") == (on ? "01" : "00");
    }

    bool Expect(bool condition, const std::string& what)
    {
        if (!condition && why_.empty())
            why_ = "no " + what;
        return condition;
    }
    // The unit's and H's lines are read: a program whose output is not read
    // stops once its pipe is full.
    void Drain()
    {
        for (PeerProcess* peer : {unit_.get(), host_.get()})
            if (peer != nullptr)
                peer->WaitLine([](const std::string&) { return false; }, 0);
    }
    static void Pace(int64_t start, int gap)
    {
        const int64_t wait = start + gap - Bench::MonotonicMicroseconds();
        if (wait > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(wait));
    }

    // H with the adapter, started and its list declared, whose node the
    // observer heard of (another H in its place otherwise).
    bool StartHost()
    {
        const ObservedStart observed = StartUntilObserved(
            *observer_,
            [&]() -> pid_t {
                host_ = std::make_unique<PeerProcess>(RAZEV_HOST_SIM_PATH, std::vector<std::string>{},
                                                      hostHome_.Path().string());
                if (!host_->Ready())
                    return 0;
                for (const std::string& command :
                     {std::string("load ") + KIVASLINK_PATH, std::string("create"), std::string("setsink"),
                      std::string("start"), std::string("list 1 ") + KIVAS_FIXTURES + "/session-a.json"}) {
                    const std::string answer = host_->Command(command, kLineMilliseconds);
                    if (answer.empty() || answer.find("\"error\"") != std::string::npos)
                        return 0;
                }
                return host_->Pid();
            },
            [&] {
                QuitAndWait(*host_, kLineMilliseconds);
                host_.reset();
            });
        node_ = observed.node;
        return Expect(host_ != nullptr && !node_.empty(), "H's node");
    }
    // The focus report for H, sent again each time Deravu says it names a
    // node its own browse has not found yet, until Deravu attached.
    bool Focus()
    {
        const std::string report =
            "focus " + KyNarrowString(KyGetHostName()) + " Brenica " + std::to_string(host_->Pid()) + " " + node_;
        const std::string bogus = "DOF_QV2:: Bogus Node found " + node_;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLineMilliseconds);
        size_t sent = 0;
        while (DeravuProcess::Logged(deravuHome_.Path(), "KyNodeQV ATTACHED TO RAZEV NODE").empty()) {
            if (DeravuProcess::Logged(deravuHome_.Path(), bogus).size() >= sent) {
                if (!Expect(Field(workstation_->Command(report), "status") == "0", "focus report"))
                    return false;
                ++sent;
            }
            if (!Expect(std::chrono::steady_clock::now() < deadline, "attach to H's node"))
                return false;
            Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    bool Touch(bool on)
    {
        unit_->Command(on ? "raw 64 1B0000010000000100003039" : "raw 64 1B0000010000000000003040");
        return Expect(!host_->WaitLine([&](const std::string& l) { return IsTouch(l, on); }, kLineMilliseconds).empty(),
                      "touch at H");
    }

    KyTempFolder work_{"kivas-road-"};
    KyTempFolder deravuHome_{"kivas-road-deravu-"};
    KyTempFolder hostHome_{"kivas-road-host-"};
    std::unique_ptr<ProbeProcess> observer_;
    std::unique_ptr<PeerProcess> workstation_;
    std::unique_ptr<DeravuProcess> deravu_;
    std::unique_ptr<PeerProcess> unit_;
    std::unique_ptr<PeerProcess> host_;
    std::string node_;
    bool ready_ = false;
    std::string why_;
};

}  // namespace KivasRoad
