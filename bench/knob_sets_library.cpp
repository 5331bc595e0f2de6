// The knob sets through the protocol library: the simulated application P
// (razev_mixer_app, a process of its own) publishes one strip whose root
// knob-cell array of 128 members has, through member 3, a child of 128
// members, which has, through its member 5, a child of 128 members. The
// node manager of this process attaches to P; on the worker thread, a strip
// context walks "/", "/3" and "/3/5", each array built on the strip's
// surface and assigned P's (the build), and then walks between "/" and
// "/3/5" with all three built (the walk). Between builds every knob set is
// removed. No reference exists: each figure is the median of the rounds'
// means with the rounds' spread. Run inside the test namespace (DNS-SD).
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "client/RazevManager.h"
#include "surfaceapp/node/tests/UnitChannelsFake.h"
#include "surfaceapp/node/tests/peers/MixerPeer.h"
#include "surfaceapp/sections/CKyKnobSetManagerQV2.h"
#include "surfaceapp/sections/CKySurfaceQV2ChanStrip.h"

namespace {

using namespace NodeTest;

constexpr int kMembers = 128;
constexpr int kRounds = 7;
constexpr int kBuildsPerRound = 5;
constexpr int kWalksPerRound = 200;
constexpr uint32_t kRunNow = CKyKnobSetManager::kRunNow;

// A knob-cell array of kMembers named cells, pages every 16; `children` is
// the text of its "children" field, empty for none.
std::string Array(const std::string& name, const std::string& extra, const std::string& children)
{
    std::string members;
    for (int i = 0; i < kMembers; ++i) {
        const std::string cell = name + " " + std::to_string(i);
        members += std::string(i > 0 ? "," : "") + R"({"kind": "knobCell", "name": ")" + cell +
                   R"(", "tables": [{"primitive": 0, "size": 100, "interpolate": [0, 99]}, )"
                   R"({"primitive": 3, "type": "text", "size": 1, "values": [")" +
                   cell + R"("]}]})";
    }
    std::string pages;
    for (int first = 0; first < kMembers; first += 16)
        pages += std::string(first > 0 ? "," : "") + std::to_string(first);
    return R"({"kind": "knobCellArray", "name": ")" + name + "\"" + extra + R"(, "members": [)" + members +
           R"(], "pages": [)" + pages + "]" + (children.empty() ? "" : R"(, "children": )" + children) + "}";
}

std::string Fixture(const std::string& persistenceId)
{
    const std::string third = Array("Third", "", "");
    const std::string second = Array("Second", "", R"([{"position": 5, "control": )" + third + "}]");
    const std::string root =
        Array("Root", R"(, "id": 20, "layout": [[2, 21]])", R"([{"position": 3, "control": )" + second + "}]");
    return R"({"node": {"name": "Knob Bench", "persistenceId": ")" + persistenceId +
           R"(", "application": "KnobBench", "type": "Mixer", "attributes": {"68": 0}}, "processors": [)"
           R"({"id": "strip1", "name": "Audio 1", "kind": 0, "attributes": {"44": "Audio", "47": 0, "48": 1, "76": 0},)"
           R"( "controls": [)" +
           root + "]}]}";
}

// Milliseconds per call of call() over count calls.
template <typename Call>
double Milliseconds(int count, Call call)
{
    const auto start = Bench::Clock::now();
    for (int i = 0; i < count; ++i)
        call(i);
    return Bench::Microseconds(Bench::Clock::now() - start) / 1000.0 / count;
}

int Fail(const char* what)
{
    std::printf("knob sets through the library: %s\n", what);
    return 1;
}

}  // namespace

int main()
{
    if (RazevManager::Initialize(3, 26) != 0)
        return Fail("libRazev2.so beside the program must load and initialise");
    int status = 0;
    std::vector<double> builds;
    std::vector<double> walks;
    {
        TempFolder home;
        const std::string persistenceId = "KnobBench" + std::to_string(::getpid());
        const std::string fixture = home.Path() + "/knobbench.json";
        std::ofstream(fixture) << Fixture(persistenceId);
        Application p(fixture, home.Path());
        if (p.Line("\"kind\":\"ready\"").empty())
            return Fail("P never became ready");
        // P prints a line for each request it hears; read away while the
        // rounds run, so that P never waits on a full pipe.
        std::atomic<bool> draining{true};
        std::thread drain([&] {
            pthread_setname_np(pthread_self(), "P output");
            std::string line;
            while (draining.load())
                p.ReadLine(line, 100);
        });
        auto units = std::make_shared<FakeUnitChannels>();
        units->AddUnit(2, 8, 8);
        ManagerFixture manager(CNodeManagerSettings{StandardSectionMakers(), home.Path(), nullptr});
        manager.OnWorker([&] { manager.Manager().SetUnits(units); });
        CKyNodeQV2* node = AttachApplication(manager, persistenceId, App("localhost", u"KnobBench", uint64_t(p.Pid())));
        if (node != nullptr)
            manager.OnWorker([&] { node->Activate(); });
        // The strip's manager as the node shows it now (the node may build
        // its strips again); null when it shows no strip. Worker only.
        const auto knobSetsNow = [&]() -> CKyKnobSetManager* {
            CKyNodeQV2* focused = manager.Manager().GetFocusedNode();
            if (focused == nullptr || focused->VisibleStrips().size() != 1)
                return nullptr;
            auto* strip = dynamic_cast<CKySurfaceQV2ChanStrip*>(&focused->VisibleStrips()[0]->section->Surface());
            return strip != nullptr ? strip->KnobSetManager().get() : nullptr;
        };
        CStripContext context;
        bool reached = false;
        manager.OnWorker([&] { reached = knobSetsNow() != nullptr; });
        if (!reached) {
            status = Fail("the strip's knob-set manager was never reached");
        } else {
            bool ok = true;
            for (int round = 0; round < kRounds && ok; ++round) {
                manager.OnWorker([&] {
                    CKyKnobSetManager* knobSets = knobSetsNow();
                    if (knobSets == nullptr) {
                        ok = false;
                        return;
                    }
                    const auto go = [&](const std::string& path) {
                        knobSets->GoToKnobCell(&context, path, false, {}, 0, kRunNow);
                    };
                    const auto built = [&] {
                        CKyKnobSetManager::CRecord deepest;
                        knobSets->CopyRecord("/3/5", deepest);
                        return context.key == "/3/5" && deepest.members.size() == size_t(kMembers) &&
                               knobSets->IsRootApplications();
                    };
                    builds.push_back(Milliseconds(kBuildsPerRound, [&](int) {
                        knobSets->RemoveAllKnobSets();
                        go("/");
                        go("/3");
                        go("/3/5");
                        ok = ok && built();
                    }));
                    walks.push_back(Milliseconds(kWalksPerRound, [&](int i) { go(i % 2 == 0 ? "/" : "/3/5"); }));
                    ok = ok && built();
                });
            }
            if (!ok)
                status = Fail("a walk did not end at /3/5 with its 128 members built");
        }
        draining.store(false);
        drain.join();
        p.Command("quit");
    }
    RazevManager::Destroy();
    if (status != 0)
        return status;
    for (double& walk : walks)
        walk *= 1000.0;
    Bench::PrintRatio("remove all, then build /, /3, /3/5 of 128 members each through the library (ms per build)",
                      builds, "");
    Bench::PrintRatio("walk between / and /3/5 built (us per walk)", walks, "");
    return 0;
}
