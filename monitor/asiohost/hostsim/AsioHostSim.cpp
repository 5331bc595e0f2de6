// razev_asio_host_sim: an audio application as the monitor section sees
// one: it loads a driver of the driver list by name, as a workstation
// application does, plays a chosen signal on its outputs, watches its
// inputs and prints the results as JSON lines (platform/peerlines).
#include <dlfcn.h>
#include <time.h>

#include <atomic>
#include <clocale>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "monitor/asiohost/AsioHost.h"
#include "platform/KyProgramHelp.h"
#include "platform/peerlines/PeerCommands.h"

namespace {

constexpr size_t kLongestLine = 4096;
constexpr int32_t kLargestList = 112;
// Offset inside the buffer where the click lands, so a switch has to carry at least 6 samples.
constexpr int32_t kClickSample = 5;

// What the buffer switch plays and what it saw; written on the driver's
// thread, read by the commands.
struct Signal {
    std::atomic<int32_t> mode{0};  // 0 silence, 1 a constant, 2 one click
    std::atomic<float> value{0.0F};
    // Both positions count samples on the driver's clock, and -1 stands for "not yet".
    std::atomic<int64_t> clickAt{-1};
    std::atomic<int64_t> heardAt{-1};
    std::atomic<float> heard{0.0F};
    std::atomic<float> lastInput{0.0F};  // input 0's last sample
    std::atomic<uint64_t> switches{0};
};

// The callbacks carry no pointer of the application's own, so what they work on lives at namespace
// scope.
Signal g_signal;
std::vector<ASIOBufferInfo> g_buffers;
int32_t g_inputs = 0;  // the list's first entries, then the outputs
int32_t g_size = 0;

// The position is stored as two 32-bit halves, the high one first, whatever the machine's byte
// order. Halves 1 and 5 give 4294967296 + 5 = 4294967301. The const_cast is there because the
// atomic reference needs a non-const object; nothing is written through it.
int64_t PositionOf(const ASIOTime* time)
{
    auto* words = reinterpret_cast<uint32_t*>(const_cast<ASIOSamples*>(&time->timeInfo.samplePosition));
    const uint64_t high = std::atomic_ref<uint32_t>(words[0]).load(std::memory_order_relaxed);
    const uint64_t low = std::atomic_ref<uint32_t>(words[1]).load(std::memory_order_relaxed);
    return static_cast<int64_t>(high << 32 | low);
}

void Play(int64_t position, int32_t index)
{
    // Loaded once, so that a command arriving during this switch cannot give the outputs different
    // modes.
    const int32_t mode = g_signal.mode.load();
    for (size_t k = static_cast<size_t>(g_inputs); k < g_buffers.size(); ++k) {
        auto* out = static_cast<float*>(g_buffers[k].buffers[index]);
        // In click mode this lays down silence first, and the single sample is set on top of it.
        std::fill_n(out, g_size, mode == 1 ? g_signal.value.load() : 0.0F);
        // Only the first output gets the click. With position 1024 it is recorded at 1029, and
        // going back to mode 0 keeps it from sounding again at the next switch. With no outputs
        // this is not reached and the click stays armed.
        if (mode == 2 && k == static_cast<size_t>(g_inputs)) {
            out[kClickSample] = g_signal.value.load();
            g_signal.clickAt.store(position + kClickSample);
            g_signal.mode.store(0);
        }
    }
    if (g_inputs > 0) {
        const auto* in = static_cast<const float*>(g_buffers[0].buffers[index]);
        g_signal.lastInput.store(in[g_size - 1]);
        // Listening starts once a click was played and ends at the first hit. Half the click's
        // size in either sign is enough, so a click of 0.8 still counts when it returns as -0.5,
        // while quieter noise does not.
        if (g_signal.clickAt.load() >= 0 && g_signal.heardAt.load() < 0)
            for (int32_t k = 0; k < g_size; ++k)
                if (std::fabs(in[k]) > std::fabs(g_signal.value.load()) / 2) {
                    // Stored before heardAt, because Heard waits on heardAt and then reads this
                    // value.
                    g_signal.heard.store(in[k]);
                    g_signal.heardAt.store(position + k);
                    break;
                }
    }
    // Counted last, so whoever sees the new count also sees the input sample of that switch.
    g_signal.switches.fetch_add(1);
}

ASIOTime* SwitchTimeInfo(ASIOTime* time, int32_t index, ASIOBool)
{
    Play(PositionOf(time), index);
    return nullptr;
}

// The switch for a driver that does not hand over time info: the position has to be asked for. It
// stays 0 if the call fills in nothing.
void Switch(int32_t index, ASIOBool)
{
    ASIOSamples position{};
    ASIOTimeStamp stamp{};
    ASIOGetSamplePosition(&position, &stamp);
    Play(static_cast<int64_t>(uint64_t(position.hi) << 32 | position.lo), index);
}

void RateChanged(ASIOSampleRate) {}

// Time info is the one feature claimed, which leads a driver to call SwitchTimeInfo rather than
// Switch. Other selectors get 0, meaning not handled.
int32_t Message(int32_t selector, int32_t value, void*, double*)
{
    switch (selector) {
        case kAsioSelectorSupported:
            return value == kAsioSupportsTimeInfo ? 1 : 0;
        case kAsioSupportsTimeInfo:
            return 1;
        default:
            return 0;
    }
}

ASIOCallbacks g_callbacks{Switch, RateChanged, Message, SwitchTimeInfo};

// Sleeps about 1 ms; the waiting commands count these rounds as their milliseconds, so their
// limits are approximate.
void Pause()
{
    const timespec pause{0, 1000000};
    nanosleep(&pause, nullptr);
}

class Session {
public:
    // One table serves both the line reader and the usage text. In a handler, w[0] is the command
    // itself and the arguments start at w[1].
    static const std::vector<RazevPeer::PeerCommand<Session>>& Commands()
    {
        static const std::vector<RazevPeer::PeerCommand<Session>> commands = {
            {"register", "LIBRARY", 1, &Session::Register},
            {"load", "DRIVER NAME", 1, &Session::Load},
            {"channels", "", 0, &Session::Channels},
            {"channelinfo", "CHANNEL INPUT", 2, &Session::ChannelInfo},
            {"buffers", "OUTPUTS INPUTS", 2, &Session::Buffers},
            {"start", "", 0, &Session::Start},
            {"stop", "", 0, &Session::Stop},
            {"dispose", "", 0, &Session::Dispose},
            {"exit", "", 0, &Session::Exit},
            {"constant", "VALUE", 1, &Session::Constant},
            {"click", "VALUE", 1, &Session::Click},
            {"heard", "MS", 1, &Session::Heard},
            {"input", "SWITCHES", 1, &Session::Input},
        };
        return commands;
    }
    // Takes the driver down in the reverse order of its setup when the input ends. The statuses
    // are ignored, since the commands may have done any of these steps already.
    ~Session()
    {
        ASIOStop();
        ASIODisposeBuffers();
        ASIOExit();
    }

private:
    // Runs the library's registration of its drivers, as an installer does.
    void Register(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        const std::string path = RazevPeer::JoinWords(w, 1);
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        const auto entry =
            library == nullptr ? nullptr : reinterpret_cast<int32_t (*)()>(dlsym(library, "DllRegisterServer"));
        if (entry == nullptr)
            result.Add("error", "no library with a registration");
        else
            result.Add("status", entry());
        // Closed only after the entry has run, as its code lies in the library.
        if (library != nullptr)
            dlclose(library);
    }
    void Load(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        const std::string name = RazevPeer::JoinWords(w, 1);
        if (!loadAsioDriver(name.c_str())) {
            result.Add("status", ASE_NotPresent).Add("error", "not loadable");
            return;
        }
        ASIODriverInfo info{};
        // The application fills in the version before the call; the driver answers with its name
        // and message.
        info.asioVersion = 2;
        const ASIOError status = ASIOInit(&info);
        result.Add("status", status).Add("name", info.name).Add("message", info.errorMessage);
    }
    void Channels(const RazevPeer::PeerWords&, RazevPeer::JsonLine& result)
    {
        int32_t inputs = 0;
        int32_t outputs = 0;
        // In order: smallest, largest, preferred size and granularity. Index 2, the preferred one,
        // is what gets reported and used.
        int32_t sizes[4] = {};
        ASIOSampleRate rate = 0.0;
        result.Add("status", ASIOGetChannels(&inputs, &outputs));
        ASIOGetBufferSize(&sizes[0], &sizes[1], &sizes[2], &sizes[3]);
        ASIOGetSampleRate(&rate);
        result.Add("inputs", inputs).Add("outputs", outputs).Add("size", sizes[2]);
        result.Add("rate", static_cast<int64_t>(rate));
    }
    void ChannelInfo(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t channel = 0;
        int64_t input = 0;
        if (!RazevPeer::ParseNumber(w[1], channel, result) ||
            !RazevPeer::ParseNumberIn(w[2], 0, 1, "input", input, result))
            return;
        ASIOChannelInfo info{};
        info.channel = static_cast<int32_t>(channel);
        info.isInput = static_cast<ASIOBool>(input);
        result.Add("status", ASIOGetChannelInfo(&info)).Add("name", info.name).Add("type", info.type);
        result.Add("active", info.isActive);
    }
    // Inputs 0 to INPUTS - 1, then outputs 0 to OUTPUTS - 1.
    void Buffers(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t outputs = 0;
        int64_t inputs = 0;
        // The two counts share one limit: with 100 outputs, at most 12 inputs are accepted.
        if (!RazevPeer::ParseNumberIn(w[1], 0, kLargestList, "outputs", outputs, result) ||
            !RazevPeer::ParseNumberIn(w[2], 0, kLargestList - outputs, "inputs", inputs, result))
            return;
        int32_t sizes[4] = {};
        ASIOGetBufferSize(&sizes[0], &sizes[1], &sizes[2], &sizes[3]);
        g_buffers.clear();
        // Play relies on this order. With 2 inputs and 4 outputs, entries 0 and 1 are inputs, 2 to
        // 5 are outputs, and the click goes to entry 2.
        for (int32_t k = 0; k < inputs; ++k)
            g_buffers.push_back({1, k, {nullptr, nullptr}});
        for (int32_t k = 0; k < outputs; ++k)
            g_buffers.push_back({0, k, {nullptr, nullptr}});
        // Set before the driver receives the callbacks, since Play reads both.
        g_inputs = static_cast<int32_t>(inputs);
        g_size = sizes[2];
        const ASIOError status =
            ASIOCreateBuffers(g_buffers.data(), static_cast<int32_t>(g_buffers.size()), g_size, &g_callbacks);
        if (status != ASE_OK)
            g_buffers.clear();
        result.Add("status", status).Add("size", g_size);
    }
    void Start(const RazevPeer::PeerWords&, RazevPeer::JsonLine& result) { result.Add("status", ASIOStart()); }
    void Stop(const RazevPeer::PeerWords&, RazevPeer::JsonLine& result) { result.Add("status", ASIOStop()); }
    void Dispose(const RazevPeer::PeerWords&, RazevPeer::JsonLine& result)
    {
        // The driver gives up its buffers before the list that points to them is emptied.
        result.Add("status", ASIODisposeBuffers());
        g_buffers.clear();
    }
    void Exit(const RazevPeer::PeerWords&, RazevPeer::JsonLine& result) { result.Add("status", ASIOExit()); }
    bool Value(const std::string& word, float& value, RazevPeer::JsonLine& result)
    {
        char* end = nullptr;
        value = std::strtof(word.c_str(), &end);
        // The whole word must be a number: "0.5x" stops at the x, and "nan" or an overflowing
        // "1e99" is not finite. An empty word needs its own test, because there the end is already
        // '\0'.
        if (word.empty() || *end != '\0' || !std::isfinite(value)) {
            result.Add("error", "bad value");
            return false;
        }
        return true;
    }
    void Constant(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        float value = 0.0F;
        if (!Value(w[1], value, result))
            return;
        // Value first, then mode, so the driver's thread never plays the new mode with the old
        // value. This also replaces a click still waiting.
        g_signal.value.store(value);
        g_signal.mode.store(1);
        result.Add("status", 0);
    }
    void Click(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        float value = 0.0F;
        // A click of 0 would make the hearing threshold 0, and any non-zero input sample would
        // pass for it.
        if (!Value(w[1], value, result) || value == 0.0F)
            return;
        g_signal.heardAt.store(-1);
        g_signal.clickAt.store(-1);
        g_signal.value.store(value);
        // Setting the mode arms the click, so it comes after the old positions are cleared and the
        // value is in place.
        g_signal.mode.store(2);
        result.Add("status", 0);
    }
    // Waits up to MS for the click to come back; its delay in samples.
    void Heard(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t milliseconds = 0;
        if (!RazevPeer::ParseNumberIn(w[1], 0, 60000, "ms", milliseconds, result))
            return;
        for (int64_t waited = 0; waited < milliseconds && g_signal.heardAt.load() < 0; ++waited)
            Pause();
        // Read once, so that the answer and the delay rest on the same position. A click at 1029
        // heard at 1541 gives 512.
        const int64_t heardAt = g_signal.heardAt.load();
        result.Add("heard", heardAt >= 0);
        if (heardAt >= 0)
            result.Add("delay", heardAt - g_signal.clickAt.load()).Add("value", std::to_string(g_signal.heard.load()));
    }
    // Input 0's last sample after SWITCHES more switches (within 10 s).
    void Input(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t count = 0;
        if (!RazevPeer::ParseNumberIn(w[1], 0, 100000, "switches", count, result))
            return;
        // After 40 switches, asking for 3 waits for 43. A count of 0 answers at once; with the
        // driver stopped the wait runs out, "switched" is false and the value is an old one.
        const uint64_t until = g_signal.switches.load() + static_cast<uint64_t>(count);
        for (int waited = 0; waited < 10000 && g_signal.switches.load() < until; ++waited)
            Pause();
        result.Add("switched", g_signal.switches.load() >= until);
        result.Add("value", std::to_string(g_signal.lastInput.load()));
    }
};

}  // namespace

int main(int argc, char** argv)
{
    // Keeps the decimal point a "." both in the values read and in those printed.
    std::setlocale(LC_ALL, "C");
    if (KyHelpAsked(argc, argv,
                    "usage: razev_asio_host_sim\nan audio application on a driver of the driver list; one a line:\n" +
                        RazevPeer::PeerCommandsUsage(Session::Commands())))
        return 0;
    Session session;
    RazevPeer::RunPeerLines(session, Session::Commands(), kLongestLine);
    return 0;
}
