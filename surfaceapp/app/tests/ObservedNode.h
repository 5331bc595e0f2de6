// Test helper: a program's node as the node observer of this host
// (razevprobe observe) hears of it, the way a workstation learns a node's
// instance id. A program tells the observer about its node once, while it
// registers the node, and only when its own DNS-SD browse has found the
// observer by then: on a loaded machine a program can register before that
// and the observer never hears of its node. StartUntilObserved starts such
// a program anew until the observer does.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dof_comm/tests/ProbeProcess.h"
#include "surfaceapp/app/tests/LinePeer.h"

// How long the observer may take to print a node's notice once the node's
// program is ready. The program sends the notice (one-way) while it
// registers its node, before it says it is ready: the observer prints it
// at once, and this much only allows for a loaded machine.
constexpr int kNodeNoticeMs = 10000;
// How many programs StartUntilObserved starts at most.
constexpr int kNodeStarts = 3;

// The instance id of the node of process pid from the observer's line
// "observer: NodeCreated INSTANCE host=... pid=PID" (the instance holds
// blanks); empty when no such line comes within milliseconds. The lines
// about other nodes of the namespace are passed over, and an observer that
// keeps printing them does not keep the wait open.
inline std::string ObservedNodeOf(ProbeProcess& observer, pid_t pid, int milliseconds = kNodeNoticeMs)
{
    const std::string created = "observer: NodeCreated ";
    const std::string tail = " pid=" + std::to_string(pid);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        std::string line;
        if (!observer.ReadLine(line, static_cast<int>(std::max<int64_t>(left.count(), 0))))
            return {};
        const size_t host = line.find(" host=", created.size());
        if (line.rfind(created, 0) == 0 && host != std::string::npos && line.size() > tail.size() &&
            line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
            return line.substr(created.size(), host - created.size());
        if (std::chrono::steady_clock::now() >= end)
            return {};
    }
}

// Ends a program that reads commands (a LinePeer, a PeerProcess) as a
// stop() of StartUntilObserved: "quit", then its output until that closes
// as the program exits, its node unregistered; milliseconds is the most it
// waits for a line.
template <class Peer>
void QuitAndWait(Peer& peer, int milliseconds)
{
    peer.Command("quit");
    peer.CloseInput();
    peer.RemainingLines(milliseconds);
}

// What StartUntilObserved came to: the instance id of the node the observer
// heard of (empty when it heard of none) and how many programs it started.
struct ObservedStart {
    std::string node;
    int started = 0;
};

// Starts a program with start(), which answers the program's process id
// once the program is ready (0 when it did not start, and then no other is
// tried), until the observer hears of the program's node within
// milliseconds, at most `starts` programs; stop() ends a program the
// observer did not hear of before the next one starts, and the last one is
// left running. A program started again is mostly in time: the stall that
// held up the first one's browse seldom lasts.
inline ObservedStart StartUntilObserved(ProbeProcess& observer, const std::function<pid_t()>& start,
                                        const std::function<void()>& stop, int starts = kNodeStarts,
                                        int milliseconds = kNodeNoticeMs)
{
    ObservedStart observed;
    while (observed.started < starts) {
        if (observed.started > 0)
            stop();
        ++observed.started;
        const pid_t pid = start();
        if (pid <= 0)
            break;
        observed.node = ObservedNodeOf(observer, pid, milliseconds);
        if (!observed.node.empty())
            break;
    }
    return observed;
}

// The simulated application StartMixerUntilObserved started: the program
// (the last one started, none when it could not start one), whether it said
// it was ready, and what the observer heard.
struct ObservedMixer {
    std::unique_ptr<LinePeer> p;
    bool ready = true;
    ObservedStart observed;

    // Success when the program is ready and the observer heard of its node;
    // otherwise which of the two failed.
    ::testing::AssertionResult Usable() const
    {
        if (!ready || p == nullptr)
            return ::testing::AssertionFailure() << "P never became ready";
        if (observed.node.empty())
            return ::testing::AssertionFailure()
                   << "the observer never heard of P's node (" << observed.started << " P's started)";
        return ::testing::AssertionSuccess();
    }
};

// The simulated application (program, with those arguments and environment)
// started anew as StartUntilObserved says.
inline ObservedMixer StartMixerUntilObserved(ProbeProcess& observer, const char* program,
                                             const std::vector<std::string>& arguments,
                                             const std::vector<std::string>& environment)
{
    ObservedMixer mixer;
    mixer.observed = StartUntilObserved(
        observer,
        [&]() -> pid_t {
            mixer.p = std::make_unique<LinePeer>(arguments, environment, program);
            mixer.ready = !mixer.p->Line("\"kind\":\"ready\"").empty();
            return mixer.ready ? mixer.p->Pid() : 0;
        },
        [&] {
            QuitAndWait(*mixer.p, kLineMs);
            mixer.p.reset();
        });
    return mixer;
}
