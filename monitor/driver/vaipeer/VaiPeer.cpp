// razev_vai_peer: a process that binds the monitor driver through the
// controller's binding, runs one VAI call a line and prints each change
// callback as a JSON line (platform/peerlines).
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "monitor/controller/CVspAPI.h"
#include "platform/KyProgramHelp.h"
#include "platform/peerlines/PeerCommands.h"

namespace {

constexpr size_t kLongestLine = 4096;

// Stored by Slow and read by OnChange. It is a global because the callback is registered as a bare
// function with no context argument, and atomic so that the two may run on different threads.
std::atomic<int> g_callbackDelayMs{0};

// Unpacks one change: the type is in the low 32 bits and the argument in the high 32. Type 2 with
// argument 1 arrives as 0x0000000100000002. The signed cast of the upper half brings back negative
// arguments, 0xFFFFFFFF becoming -1.
void OnChange(uint64_t change)
{
    // Read afresh for each callback, so a new delay holds from the next one on. The sleep comes
    // before the print, so the line itself appears late and the caller of the callback is held up
    // meanwhile.
    const int delay = g_callbackDelayMs.load();
    if (delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    RazevPeer::JsonLine("callback")
        .Add("type", static_cast<uint32_t>(change & 0xFFFFFFFFU))
        .Add("argument", static_cast<int32_t>(change >> 32))
        .Print();
}

// Accepts the word only if strtof consumes all of it: "0.5x" stops at the x and is refused. On
// failure the error is already in the result, so callers only have to stop.
bool ParseLevel(const std::string& word, float& level, RazevPeer::JsonLine& result)
{
    char* end = nullptr;
    level = std::strtof(word.c_str(), &end);
    // An empty word needs its own test, because strtof then leaves end on the terminator, just as
    // after a complete number.
    if (word.empty() || *end != '\0') {
        result.Add("error", "bad level");
        return false;
    }
    return true;
}

// Holds the one binding that the commands of a run share. Each handler reports through the result
// it is given: an error from the first check that fails, or the status of the driver call.
class Session {
public:
    // One table serves both the dispatch and the usage text in main. The number in a row is its
    // count of arguments; handlers index w[1], w[2] or v[0] to v[2] without checking a size, so it
    // must cover the highest index its handler uses. For setsources it counts just the
    // destination, as the identifiers after it are optional.
    static const std::vector<RazevPeer::PeerCommand<Session>>& Commands()
    {
        static const std::vector<RazevPeer::PeerCommand<Session>> commands = {
            {"bind", "", 0, &Session::Bind},
            {"unbind", "", 0, &Session::Unbind},
            {"register", "TYPE", 1, &Session::Register},
            {"unregister", "TYPE", 1, &Session::Unregister},
            {"slow", "MS", 1, &Session::Slow},
            {"setdim", "DESTINATION ON", 2, &Session::SetDim},
            {"setcut", "DESTINATION ON", 2, &Session::SetCut},
            {"setlevel", "DESTINATION LEVEL", 2, &Session::SetLevel},
            {"getlevel", "DESTINATION", 1, &Session::GetLevel},
            {"setfixed", "ON", 1, &Session::SetFixed},
            {"setfixedlevel", "LEVEL", 1, &Session::SetFixedLevel},
            {"getformat", "DESTINATION", 1, &Session::GetFormat},
            {"createsect", "START COUNT FORMAT", 3, &Session::CreateSect},
            {"changes", "COUNT", 1, &Session::Changes},
            {"routekyout", "CHANNEL BUS HARDWARE", 3, &Session::RouteKyOut},
            {"routekyin", "HARDWARE BUS CHANNEL", 3, &Session::RouteKyIn},
            {"hwstatus", "PORT INPUT", 2, &Session::HwStatus},
            {"routemixerout", "BUS HARDWARE", 2, &Session::RouteMixerOut},
            {"setformat", "DESTINATION FORMAT", 2, &Session::SetFormat},
            {"setsources", "DESTINATION IDENTIFIER...", 1, &Session::SetSources},
        };
        return commands;
    }

private:
    // The table's function, or an error when it is not bound.
    template <typename Function>
    bool Bound(Function* function, RazevPeer::JsonLine& result)
    {
        if (function == nullptr)
            result.Add("error", "not bound");
        return function != nullptr;
    }
    bool Number(const std::string& word, int64_t& value, RazevPeer::JsonLine& result)
    {
        // The int32_t range makes the handlers' later casts from int64_t lossless.
        return RazevPeer::ParseNumberIn(word, INT32_MIN, INT32_MAX, "number", value, result);
    }
    // The status is 0 once bound; VAIProcessesTest expects 8 while two other processes hold the
    // client slots.
    void Bind(const RazevPeer::PeerWords&, RazevPeer::JsonLine& result) { result.Add("status", api_.Bind()); }
    void Unbind(const RazevPeer::PeerWords&, RazevPeer::JsonLine& result)
    {
        // Unbind yields no status here, so a constant 0 is reported.
        api_.Unbind();
        result.Add("status", 0);
    }
    void Register(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t type = 0;
        // The order of the && chain decides the error: a malformed number is reported first, and
        // only a well-formed command can answer "not bound". The other handlers keep the same
        // order.
        if (Number(w[1], type, result) && Bound(api_.VAIRegisterCallback, result))
            result.Add("status", api_.VAIRegisterCallback(int32_t(type), OnChange));
    }
    void Unregister(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t type = 0;
        if (Number(w[1], type, result) && Bound(api_.VAIUnRegisterCallback, result))
            result.Add("status", api_.VAIUnRegisterCallback(int32_t(type)));
    }
    void Slow(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t ms = 0;
        // Works without a binding, since only this process's callback is affected. The bounds of 0
        // to 10000 also make the cast to int lossless.
        if (RazevPeer::ParseNumberIn(w[1], 0, 10000, "milliseconds", ms, result)) {
            g_callbackDelayMs.store(int(ms));
            result.Add("status", 0);
        }
    }
    void SetDim(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t destination = 0;
        int64_t on = 0;
        if (Number(w[1], destination, result) && Number(w[2], on, result) && Bound(api_.VAISetDim, result))
            result.Add("status", api_.VAISetDim(int32_t(destination), int32_t(on)));
    }
    void SetCut(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t destination = 0;
        int64_t on = 0;
        if (Number(w[1], destination, result) && Number(w[2], on, result) && Bound(api_.VAISetCut, result))
            result.Add("status", api_.VAISetCut(int32_t(destination), int32_t(on)));
    }
    void SetLevel(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t destination = 0;
        float level = 0.0F;
        if (Number(w[1], destination, result) && ParseLevel(w[2], level, result) && Bound(api_.VAISetLevel, result))
            result.Add("status", api_.VAISetLevel(int32_t(destination), level));
    }
    void GetLevel(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t destination = 0;
        float level = 0.0F;
        if (Number(w[1], destination, result) && Bound(api_.VAIGetLevel, result)) {
            result.Add("status", api_.VAIGetLevel(int32_t(destination), &level));
            // Sent as a whole number of thousandths, so that a listener can compare text exactly:
            // 0.75 gives 750.5, truncated to 750. The added 0.5 rounds levels from zero up to the
            // nearest thousandth. The field is added whatever the status was.
            result.Add("millilevel", static_cast<int64_t>(level * 1000.0F + 0.5F));
        }
    }
    void SetFixed(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t on = 0;
        if (Number(w[1], on, result) && Bound(api_.VAISetFixed, result))
            result.Add("status", api_.VAISetFixed(int32_t(on)));
    }
    void SetFixedLevel(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        float level = 0.0F;
        if (ParseLevel(w[1], level, result) && Bound(api_.VAISetFixedLevel, result))
            result.Add("status", api_.VAISetFixedLevel(level));
    }
    void GetFormat(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t destination = 0;
        int32_t format = 0;
        if (Number(w[1], destination, result) && Bound(api_.VAIGetFormat, result)) {
            result.Add("status", api_.VAIGetFormat(int32_t(destination), &format));
            result.Add("format", format);
        }
    }
    void CreateSect(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t start = 0;
        int64_t count = 0;
        int64_t format = 0;
        // Stays -1 in the printed line if the call sets no identifier, which keeps a failed
        // creation apart from identifier 0.
        int32_t identifier = -1;
        if (Number(w[1], start, result) && Number(w[2], count, result) && Number(w[3], format, result) &&
            Bound(api_.VAICreateSect, result)) {
            // The name and the first argument are the same for each section; only start, count and
            // format come from the command.
            result.Add("status",
                       api_.VAICreateSect(0, "section", int32_t(start), int32_t(count), int32_t(format), &identifier));
            result.Add("identifier", identifier);
        }
    }
    void RouteKyOut(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        std::vector<int32_t> v;
        // Parsing starts at word 1, past the command itself, so v[0] is the first argument.
        // Reading up to v[2] relies on the table's count of 3 for this command.
        if (RazevPeer::ParseNumbersIn(w, 1, INT32_MIN, INT32_MAX, "number", v, result) &&
            Bound(api_.VAIRouteKyOut, result))
            result.Add("status", api_.VAIRouteKyOut(v[0], v[1], v[2]));
    }
    void RouteKyIn(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        std::vector<int32_t> v;
        if (RazevPeer::ParseNumbersIn(w, 1, INT32_MIN, INT32_MAX, "number", v, result) &&
            Bound(api_.VAIRouteKyIn, result))
            result.Add("status", api_.VAIRouteKyIn(v[0], v[1], v[2]));
    }
    void RouteMixerOut(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        std::vector<int32_t> v;
        if (RazevPeer::ParseNumbersIn(w, 1, INT32_MIN, INT32_MAX, "number", v, result) &&
            Bound(api_.VAIRouteMixerOut, result))
            result.Add("status", api_.VAIRouteMixerOut(v[0], v[1]));
    }
    void SetFormat(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        std::vector<int32_t> v;
        if (RazevPeer::ParseNumbersIn(w, 1, INT32_MIN, INT32_MAX, "number", v, result) &&
            Bound(api_.VAISetFormat, result))
            result.Add("status", api_.VAISetFormat(v[0], v[1]));
    }
    // The first number is the destination and the rest form the list: "setsources 1 4 7" passes
    // destination 1 with {4, 7}, and "setsources 1" passes an empty list.
    void SetSources(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        std::vector<int32_t> v;
        if (RazevPeer::ParseNumbersIn(w, 1, INT32_MIN, INT32_MAX, "number", v, result) &&
            Bound(api_.VAISetSources, result))
            result.Add("status", api_.VAISetSources(v[0], std::vector<int32_t>(v.begin() + 1, v.end())));
    }
    void HwStatus(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        std::vector<int32_t> v;
        // Starts at 0 because it is printed even when the call fails.
        uint8_t inUse = 0;
        if (RazevPeer::ParseNumbersIn(w, 1, INT32_MIN, INT32_MAX, "number", v, result) &&
            Bound(api_.VAIGetHwChStatus, result)) {
            result.Add("status", api_.VAIGetHwChStatus(v[0], v[1], &inUse));
            // Widened because uint8_t is a character type, which could otherwise be taken for a
            // character instead of a number.
            result.Add("inUse", static_cast<int32_t>(inUse));
        }
    }
    // COUNT changes of level, cut and dim in turn, then one of each with
    // argument 2, which a listener waits for.
    void Changes(const RazevPeer::PeerWords& w, RazevPeer::JsonLine& result)
    {
        int64_t count = 0;
        // One pointer is checked on behalf of all three functions used below, which relies on Bind
        // setting them together.
        if (!RazevPeer::ParseNumberIn(w[1], 0, 1000000, "count", count, result) || !Bound(api_.VAISetDim, result))
            return;
        // The kind repeats every 3 steps and the destination every 2. Step 0 sets level 1, step 1
        // cuts destination 1, step 2 undims 0, step 3 sets level 2, step 4 cuts 0, step 5 dims 1.
        // The statuses of these calls are dropped.
        for (int64_t k = 0; k < count; ++k) {
            const int32_t destination = int32_t(k % 2);
            switch (k % 3) {
                case 0:
                    api_.VAISetLevel(destination + 1, 0.5F);
                    break;
                case 1:
                    // k % 4 < 2 makes the switch alternate for each destination: destination 1 is
                    // cut at step 1, released at step 7 and cut again at step 13, so the stream
                    // does not keep repeating one value.
                    api_.VAISetCut(destination, int32_t(k % 4 < 2));
                    break;
                default:
                    api_.VAISetDim(destination, int32_t(k % 4 < 2));
                    break;
            }
        }
        // A braced list is evaluated left to right, so level, cut and dim go out in that order.
        // They are sent even when COUNT is 0.
        const int32_t last[] = {api_.VAISetLevel(2, 0.25F), api_.VAISetCut(2, 1), api_.VAISetDim(2, 1)};
        // Or-ing the codes gives 0 only if all three calls returned 0; any other value is a mix of
        // codes and names no single one.
        result.Add("status", last[0] | last[1] | last[2]);
    }

    // Its function pointers are null until Bind succeeds, which is what Bound tests.
    CVspAPI api_;
};

}  // namespace

int main(int argc, char** argv)
{
    // In this locale strtof takes a point as the decimal sign, which ParseLevel needs for words
    // such as "0.5".
    std::setlocale(LC_ALL, "C");
    // Answered before a Session exists, so asking for help binds nothing and takes no client slot.
    if (KyHelpAsked(argc, argv,
                    "usage: razev_vai_peer\nbinds libAurvane.so (beside the program) and runs, one a line:\n" +
                        RazevPeer::PeerCommandsUsage(Session::Commands())))
        return 0;
    Session session;
    RazevPeer::RunPeerLines(session, Session::Commands(), kLongestLine);
    return 0;
}
