// The adapter's joystick against its fader: a stick moved on a surround
// panner (two cells moved and sent, the graph point drawn, the stick set)
// against a fader moved (one gain sent), each as the library delivers a
// surface's event to the strip, alternately in the same rounds.
#include <cstdio>
#include <cstring>

#include "adapters/kivas/controls/OmFaderTable.h"
#include "adapters/kivas/controls/OmKyControlFader.h"
#include "adapters/kivas/controls/OmKyProcessor.h"
#include "adapters/kivas/controls/tests/HostLink.h"
#include "adapters/kivas/processors/OmJoystickTable.h"
#include "adapters/kivas/processors/OmPan.h"
#include "bench/bench_support.h"
#include "client/RazevManager.h"

namespace {

constexpr int kRounds = 7;
constexpr int kEventsPerRound = 2000;

OmParameterDescriptor PanParameter(int32_t id, const char16_t* name)
{
    OmParameterDescriptor d;
    d.SetPath(std::u16string(u"Mixer|1|a1sumi|") + name);
    d.ParsePage();
    d.parameterId = id;
    d.valueType = 2;
    d.firstNumber = 0.0F;
    d.secondNumber = 1.0F;
    return d;
}

bool JoystickRatio(QuietLink& link)
{
    ShownProcessor strip(&link);
    OmPan pan(&strip, 27, 28, 25, 26);
    pan.SetChannelFormat(u"Mono");
    OmParameterDescriptor x = PanParameter(11, u"LeftRight");
    OmParameterDescriptor y = PanParameter(12, u"FrontRear");
    pan.AddParameter(x);
    pan.AddParameter(y);
    pan.Publish();
    OmKyControlFader fader;
    fader.BindFader(0, 6, &strip, nullptr);
    fader.BindGain(1);
    strip.RegisterControl(0, &fader);
    strip.AddControl(&fader.Wrapper());
    KyPrimitiveControl* stick = pan.JoystickMember(0);
    KyPrimitiveControl* slider = nullptr;
    if (stick == nullptr || pan.CurrentPanner() == nullptr || fader.Wrapper().GetPrimitive(0, slider) != 0)
        return false;
    const long before = link.sent;
    Bench::Rounds rounds;
    if (!Bench::AlternateRounds(
            kRounds, kEventsPerRound,
            [&](int i) {
                strip.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 26, 0, 0, stick,
                                          static_cast<uint16_t>((i * 67) % 4225), nullptr);
                return true;
            },
            [&](int i) {
                strip.OnPrimitiveCallback(kEVT_PRIM_StateChange, 0, 0, 0, 0, slider, static_cast<uint16_t>(i % 1024),
                                          nullptr);
                return true;
            },
            rounds))
        return false;
    // Each stick event sends two values and each fader event one.
    const long expected = static_cast<long>(kRounds) * kEventsPerRound * 3;
    if (link.sent - before < expected)
        return false;
    Bench::PrintRatio("kivas joystick vs fader event", rounds.ratios, "(two cells, graph and stick against one gain)");
    strip.RemoveControl(&fader.Wrapper());
    return true;
}

}  // namespace

int main()
{
    if (RazevManager::Initialize(2, kRazevInterfaceRevision) != 0) {
        std::fprintf(stderr, "the protocol library did not start\n");
        return 1;
    }
    CreateFaderTable();
    CreateJoystickTable();
    bool ran = false;
    {
        QuietLink link;
        ran = JoystickRatio(link);
        OmKyProcessor::ForgetAdapter(&link);
    }
    RazevManager::Destroy();
    if (!ran) {
        std::fprintf(stderr, "an event did not reach the host\n");
        return 1;
    }
    return 0;
}
