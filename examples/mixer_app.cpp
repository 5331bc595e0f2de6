// mixer_app: the application side of Razev in one short program.
//
// An audio application publishes what a control surface may drive: a node
// (its presence on the network), holding a processor (here, a mixer), holding
// controls (8 faders and 8 mute switches). A surface program on the network
// finds the node, attaches to it and assigns its own faders to these; when
// a hand moves one, the surface *requests* a new position and the library
// asks this program to confirm it (OnConfirmValueCallback). What is confirmed
// becomes the fader's position on both sides.
//
// Build against the installed library (see the README's "Using the library"):
//   c++ -std=c++20 mixer_app.cpp $(pkg-config --cflags --libs razev2) -o mixer_app
// Run: mixer_app [NAME]   (the node's persistence ID; default ExampleMixer),
// then desk_surface; it stops at the end of its input (Ctrl-D).
#include <cstdio>
#include <iostream>
#include <string>

#include "client/KyControlKinds.h"
#include "client/KyNode.h"
#include "client/KyPrimitiveControl.h"
#include "client/KyProcessor.h"
#include "client/RazevManager.h"

constexpr int kChannels = 8;
constexpr uint16_t kPositions = 1024;  // a fader's positions: 0 to 1023
constexpr uint16_t kStartPosition = 512;

// The processor: the library calls these handlers on its own threads, one
// call at a time per node. A handler must return soon; it may call the
// library (read or set a position), but must not destroy the object it is
// called for.
class Mixer : public KyProcessor {
public:
    // The library processor goes first, waiting for a handler that runs, so
    // that no handler runs on a half-destroyed Mixer.
    ~Mixer() override { DestroyLibraryObject(); }

    // A surface asks to move primitive `primitiveId` of the control whose id
    // is `controlId` (member `memberIndex` of an array, else 0) to `value`.
    // Leaving `value` as it is confirms the request; writing another
    // position answers it with that one.
    void OnConfirmValueCallback(uint32_t, uint32_t controlId, uint32_t memberIndex, uint32_t primitiveId,
                                KyPrimitiveControl*, uint16_t& value) override
    {
        std::printf("mixer: fader %u (member %u, primitive %u) asked for %u: confirmed\n", controlId, memberIndex,
                    primitiveId, value);
    }
};

// The node: its events (attach requests, data blocks, groups...) come here.
class MixerNode : public KyNode {
public:
    void OnCallback(tEVT event, void*, void*, void*, int32_t& result) override
    {
        // A surface node asks to attach: the preset answer (0) accepts it;
        // kERR_AttachRefused would refuse it.
        if (event == kEVT_NODE_SurfaceID)
            std::printf("mixer: a surface asks to attach: %s\n", result == kERR_OK ? "accepted" : "refused");
    }
};

// What the program builds; members end in reverse order: the processor
// before its controls, the node last.
struct MixerProgram {
    MixerNode node;
    KyControlFader faders[kChannels];
    KyControlSwitch mutes[kChannels];
    Mixer mixer;
};

static tERR Publish(MixerProgram& program, const tString& name)
{
    // Every object is named by a persistence ID that stays the same from run
    // to run: surfaces find the node, and remember assignments, by it.
    tERR status = program.node.SetPersistenceID(name);
    if (status == kERR_OK)
        status = program.mixer.SetPersistenceID(u"Mixer");
    for (int channel = 0; channel < kChannels && status == kERR_OK; ++channel) {
        // Control ids name the controls in callbacks: faders 1 to 8, mutes
        // 101 to 108.
        status = program.faders[channel].SetId(channel + 1);
        if (status == kERR_OK)
            status = program.mutes[channel].SetId(101 + channel);
        // A fader's first primitive (0) is its position: a value table of
        // 1,024 integers, 0 to 1023, set up before the processor is published.
        KyPrimitiveControl* position = nullptr;
        if (status == kERR_OK)
            status = program.faders[channel].GetPrimitive(0, position);
        if (status == kERR_OK)
            status = position->Initialize(kTYP_Integer, kPositions);
        if (status == kERR_OK)
            status = position->LoadValueTableInterpolatedInt32(0, kPositions - 1);
        if (status == kERR_OK)
            status = position->SetCurrentIndex(kStartPosition, 0);
        // Every request from a surface comes to OnConfirmValueCallback first.
        if (status == kERR_OK)
            position->MakeConfirmationCallback(true);
        if (status == kERR_OK)
            status = program.mixer.AddControl(&program.faders[channel]);
        if (status == kERR_OK)
            status = program.mixer.AddControl(&program.mutes[channel]);
    }
    // Registering the node publishes it (DNS-SD); the processor registered
    // with it becomes visible to every surface that attaches.
    if (status == kERR_OK)
        status = Razev::GetInstance()->RegisterNode(&program.node, u"ExampleMixer");  // the application's name
    if (status == kERR_OK)
        status = program.node.RegisterProcessor(&program.mixer);
    return status;
}

int main(int argc, char** argv)
{
    const std::string name = argc > 1 ? argv[1] : "ExampleMixer";
    if (argc > 2 || name.empty() || name[0] == '-') {
        std::printf(
            "usage: %s [NAME]\npublishes the node NAME (default ExampleMixer) with 8 faders and 8 mutes "
            "until the end of its input\n",
            argv[0]);
        return name == "--help" ? 0 : 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Start the library first: an application passes priority 2.
    tERR status = RazevManager::Initialize(kRazevPriorityApplication, kRazevInterfaceRevision);
    if (status != kERR_OK) {
        std::fprintf(stderr, "mixer: the library did not start (status %d)\n", status);
        return 1;
    }
    {
        MixerProgram program;
        status = Publish(program, tString(name.begin(), name.end()));  // ASCII names only, for brevity
        if (status == kERR_OK) {
            std::printf("mixer: published %s: %d faders at %u of 0 to %u, %d mutes\n", name.c_str(), kChannels,
                        kStartPosition, kPositions - 1, kChannels);
            for (std::string line; std::getline(std::cin, line);) {
            }
        } else {
            std::fprintf(stderr, "mixer: publishing failed (status %d)\n", status);
        }
    }  // every library object ends here, before the library stops
    RazevManager::Destroy();
    return status == kERR_OK ? 0 : 1;
}
