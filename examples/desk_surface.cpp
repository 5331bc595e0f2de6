// desk_surface: the control-surface side of Razev in one short program.
//
// A mixing desk with 8 motorised faders finds the application's node
// "ExampleMixer" (see mixer_app.cpp), attaches to it, assigns its 8 faders to
// the mixer's 8 faders, and moves one: it *requests* a position, the
// application confirms it (or answers another), and the confirmed position
// comes back to this program's OnPrimitiveCallback.
//
// Build against the installed library (see the README's "Using the library"):
//   c++ -std=c++20 desk_surface.cpp $(pkg-config --cflags --libs razev2) -o desk_surface
// Run: desk_surface [POSITION [FADER [NAME]]]
//   (defaults 700, 1 and ExampleMixer; faders 1 to 8)
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/KyControlBrowser.h"
#include "client/KyControlKinds.h"
#include "client/KyNode.h"
#include "client/KyNodeBrowser.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyProcessorBrowser.h"
#include "client/KySurface.h"
#include "client/RazevManager.h"

constexpr int kFaders = 8;
using namespace std::chrono_literals;

// The surface: the library calls its handlers on its own threads, so what
// they learn is handed to the main thread under a lock.
class Desk : public KySurface {
public:
    std::mutex lock;
    std::condition_variable changed;
    KyPrimitiveControl* moved = nullptr;  // the primitive we move
    bool assigned = false;                // its assignment completed
    int confirmed = -1;                   // the position it received after our request

    // The library surface goes first, waiting for a handler that runs: no
    // handler may touch the members above while they are destroyed.
    ~Desk() override { DestroyLibraryObject(); }

    // One primitive's assignment completed (6 reports per fader), on our
    // own thread before AssignToControl returns.
    void OnPrimitiveAssignmentCompletion(uint32_t, uint32_t, uint32_t, KyPrimitiveControl* primitive) override
    {
        std::lock_guard<std::mutex> hold(lock);
        assigned = assigned || primitive == moved;
        changed.notify_all();
    }
    // A primitive received a position from the application: `index`.
    void OnPrimitiveCallback(tEVT, uint32_t, uint32_t, uint32_t, uint32_t, KyPrimitiveControl* primitive,
                             uint16_t index, void*) override
    {
        std::lock_guard<std::mutex> hold(lock);
        if (primitive == moved && assigned)
            confirmed = index;
        changed.notify_all();
    }
};

// The node browser of the mixer, once the library has found it; every
// other browser the library lists is ours to destroy. The library reports
// no event when a node appears: its list is looked at again.
static KyNodeBrowser* FindMixer(const tString& name)
{
    for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
        std::vector<KyNodeBrowser*> nodes;
        Razev::GetInstance()->GetRegisteredNodes(nodes);
        KyNodeBrowser* found = nullptr;
        for (KyNodeBrowser* browser : nodes) {
            tString id;
            if (browser != nullptr && found == nullptr &&
                browser->GetAttributeUint32String(kATR_SimplePersistenceID, id, false, false) == kERR_OK && id == name)
                found = browser;
            else
                KyBrowser::Destroy(browser);
        }
        if (found != nullptr)
            return found;
        std::this_thread::sleep_for(20ms);
    }
    return nullptr;
}

int main(int argc, char** argv)
{
    const int position = argc > 1 ? std::atoi(argv[1]) : 700;
    const int fader = argc > 2 ? std::atoi(argv[2]) : 1;
    const std::string name = argc > 3 ? argv[3] : "ExampleMixer";
    if (argc > 4 || (argc > 1 && !std::isdigit(static_cast<unsigned char>(argv[1][0]))) || fader < 1 ||
        fader > kFaders || position > UINT16_MAX) {
        std::printf(
            "usage: %s [POSITION [FADER [NAME]]]\nfinds the mixer NAME (default ExampleMixer), assigns "
            "8 faders, requests POSITION (default 700) of FADER (1 to 8, default 1) and prints the "
            "confirmed position\n",
            argv[0]);
        return argc > 1 && std::string(argv[1]) == "--help" ? 0 : 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // A surface program passes priority 3.
    if (const tERR status = RazevManager::Initialize(kRazevPrioritySurface, kRazevInterfaceRevision)) {
        std::fprintf(stderr, "desk: the library did not start (status %d)\n", status);
        return 1;
    }
    int exitStatus = 1;
    {
        // Declared in the order of their lives: the node ends last, the
        // surface before the faders it holds.
        KyNode node;
        KyControlFader faders[kFaders];
        Desk desk;
        std::vector<KyBrowser*> browsers;  // every browser we receive, ours to destroy
        node.SetPersistenceID(u"ExampleDesk");
        for (KyControlFader& control : faders)
            desk.AddControl(&control);
        Razev::GetInstance()->RegisterNode(&node, u"ExampleDesk");
        node.RegisterSurface(&desk);
        faders[fader - 1].GetPrimitive(0, desk.moved);  // primitive 0: the fader's position

        KyNodeBrowser* mixer = FindMixer(tString(name.begin(), name.end()));
        KyProcessorBrowser* processor = nullptr;
        std::vector<OneKyControlBrowserEntryW> controls;
        // Attach: our node becomes the mixer node's peer (the two texts name
        // our kind of surface to the application); then browse its controls.
        if (mixer != nullptr && mixer->AttachToNode(node, "ExampleDesk", "Desk") == kERR_OK &&
            mixer->GetOneContainedProcessor(0, processor) == kERR_OK && processor != nullptr)
            processor->GetAllContainedControls(controls);
        browsers.insert(browsers.end(), {mixer, processor});
        // Assign our faders, in order, to the mixer's faders.
        int assigned = 0;
        for (const OneKyControlBrowserEntryW& control : controls) {
            browsers.push_back(control.browser);
            if (control.controlType == kCTL_Fader && assigned < kFaders &&
                control.browser->AssignToControl(faders[assigned]) == kERR_OK)
                ++assigned;
        }
        std::printf("desk: %s %s, %d faders assigned\n", mixer ? "found" : "did not find", name.c_str(), assigned);

        // Move: request the position once the fader's assignment completed,
        // and wait for the position the application confirms.
        std::unique_lock<std::mutex> hold(desk.lock);
        if (desk.changed.wait_for(hold, 5s, [&] { return desk.assigned; })) {
            hold.unlock();
            const tERR asked = desk.moved->RequestToChangeIndex(static_cast<uint16_t>(position));
            hold.lock();
            if (asked == kERR_OK && desk.changed.wait_for(hold, 5s, [&] { return desk.confirmed >= 0; })) {
                std::printf("desk: fader %d requested %d, confirmed %d\n", fader, position, desk.confirmed);
                exitStatus = 0;
            } else {
                std::printf("desk: fader %d requested %d: status %d, no confirmation\n", fader, position, asked);
            }
        }
        hold.unlock();
        for (KyBrowser* browser : browsers)
            KyBrowser::Destroy(browser);  // nothing for null
    }
    RazevManager::Destroy();
    return exitStatus;
}
