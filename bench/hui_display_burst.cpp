// Bursts of 100 main-display messages of the bridge's first HUI port while
// strip 0's EQ view follows an open four-band equaliser: through the bridge
// (decoding, routing and the plug-in follower, under the bridge lock, as the
// MIDI callback worker runs them) against the decoding alone by a bare HUI
// port object, in alternate rounds of the same run; printed as the ratio of
// the bursts' medians. Runs inside the test namespace (the bridge's node).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "CalderHuiStripProc.h"
#include "CalderHuiTop.h"
#include "adapters/hui/HUIReruraz.h"
#include "adapters/hui/midi/LoopbackMidiBackend.h"
#include "bench/bench_support.h"

namespace {

constexpr int kRounds = 7;
constexpr int kBurstsPerRound = 20;
constexpr int kBurst = 100;
constexpr const char* kBasePort = "5";   // the bridge's first port, counted from 1
constexpr int32_t kFirstDriverPort = 4;  // its driver port, counted from 0
constexpr int32_t kEqView = 3;

using Message = std::vector<uint8_t>;

// The whole main display, eight zones of ten characters.
Message Display(std::string text)
{
    text.resize(80, ' ');
    Message m = {0xF0, 0x00, 0x00, 0x66, 0x05, 0x00, 0x12};
    for (uint8_t zone = 0; zone < 8; ++zone) {
        m.push_back(zone);
        m.insert(m.end(), text.begin() + zone * 10, text.begin() + zone * 10 + 10);
    }
    m.push_back(0xF7);
    return m;
}

std::string Lines(std::string first, const std::string& second)
{
    first.resize(40, ' ');
    return first + second;
}

// A port object whose reports go nowhere: the decoding alone.
class NoTop : public HuiTop {
public:
    void OnMeter(int32_t, uint8_t, int32_t, uint8_t, uint8_t, int32_t) override {}
    void OnSwitchLed(int32_t, uint8_t, uint8_t, uint8_t, int32_t) override {}
    void OnFader(int32_t, uint8_t, int32_t) override {}
    void OnVpotRing(int32_t, uint8_t, uint8_t, int32_t, int32_t) override {}
    void OnStripName(int32_t, uint8_t, const char*) override {}
    void OnTimeCode(int32_t, const char*) override {}
    void OnMainDisplay(int32_t, const char* text) override { shown += text[5] == '1' ? 1 : 0; }
    void OnPing(int32_t) override {}
    void SendMidi(int32_t, const uint8_t*, uint32_t) override {}
    int shown = 0;
};

void Dispatch(CalderHuiTop& top, const Message& m)
{
    KyScopedLock hold(CalderHuiTop::GetLock());
    top.DispatchMidi(kFirstDriverPort, m.data(), uint32_t(m.size()));
}

}  // namespace

int main()
{
    CalderHuiTop* top = CalderHuiTop::GetInstance();
    LoopbackMidiBackend* backend = nullptr;
    if (!RunHuiBridge(*top, "BenchDAW", kBasePort,
                      [&](int32_t) {
                          auto made = std::make_unique<LoopbackMidiBackend>();
                          backend = made.get();
                          return made;
                      }) ||
        backend == nullptr) {
        std::printf("the bridge did not start\n");
        return 1;
    }
    // Strip 0 "Kick" in its EQ view; its insert list shown twice opens the
    // four-band equaliser in the third insert.
    Dispatch(*top, {0xF0, 0x00, 0x00, 0x66, 0x05, 0x00, 0x10, 0x00, 'K', 'i', 'c', 'k', 0xF7});
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        top->GetStrip(0)->GetKnobSet().SelectView(kEqView, 1, 0);
    }
    const std::string inserts = "Insert 1-4    Kick";
    Dispatch(*top, Display(Lines(inserts, "Comp      Delay     Vellum4-C")));
    Dispatch(*top, Display(Lines(inserts, "Comp      Delay     Vellum4-C Reverb")));
    {
        KyScopedLock hold(CalderHuiTop::GetLock());
        if (top->GetStrip(0)->GetKnobSet().GetPlugInState() != HuiKnobSet::kPlugInOpen) {
            std::printf("the equaliser did not open\n");
            CalderHuiTop::DeleteInstance();
            return 1;
        }
    }
    const char* pages[5] = {"LF Q 1.00 LF F  100 LF G -3.0", "LMFQ 2.00 LMFF  400 LMFG +1.5", "Phas   In",
                            "HMFQ 3.00 HMFF 2.5k HMFG -1.0", "HF Q 0.70 HF F  10k HF G +2.0"};
    std::vector<Message> burst;
    for (int i = 0; i < kBurst; ++i) {
        const int page = 1 + i % 5;
        burst.push_back(Display(Lines("Page " + std::to_string(page) + "/5", pages[page - 1])));
    }

    NoTop noTop;
    HUIReruraz bare(0);
    bare.AttachTop(&noTop);
    Bench::Rounds rounds;
    const bool ok = Bench::AlternateRounds(
        kRounds, kBurstsPerRound,
        [&](int) {
            for (const Message& m : burst)
                Dispatch(*top, m);
            backend->TakeOutput(kFirstDriverPort);
            return true;
        },
        [&](int) {
            for (const Message& m : burst)
                bare.Parse(0xF0, uint32_t(m.size()), 0, m.data());
            return noTop.shown > 0;
        },
        rounds);
    CalderHuiTop::DeleteInstance();
    if (!ok) {
        std::printf("a burst went wrong\n");
        return 1;
    }
    Bench::PrintRatio("hui display burst, bridge over decoding alone", rounds.ratios,
                      "(median of 100-message bursts, plug-in open)");
    return 0;
}
