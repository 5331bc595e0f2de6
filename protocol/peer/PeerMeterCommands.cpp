// The razevpeer commands of the multi-meter: its format, leg values, slot
// and registration; a node's report of the meters it shows or hides; and
// where the process's batched meter datagrams go.
#include <string>
#include <vector>

#include "framework/KyMeterBatch.h"
#include "platform/KySocketAddress.h"
#include "protocol/api/KyControlMultiMeterLegacy.h"
#include "protocol/model/ImplKyControlMultiMeter.h"
#include "protocol/peer/PeerPayloadJson.h"
#include "protocol/peer/PeerSession.h"

namespace RazevPeer {
namespace {

constexpr int64_t kLargestFormat = 0xFFFFFFFFLL;
constexpr int64_t kLargestPort = 65535;
constexpr uint32_t kLoopback = 0x7F000001u;

KyControlMultiMeterLegacy* MultiMeterOf(KyControlLegacy* control, JsonLine& result)
{
    if (control == nullptr)
        return nullptr;
    auto* meter = dynamic_cast<KyControlMultiMeterLegacy*>(control);
    if (meter == nullptr)
        result.Add("error", "not a multi-meter");
    return meter;
}

}  // namespace

// meter CTL [format FORMAT [VALUE...] | type N]: sets the format (moving a
// held slot) or the master meter type when given; prints the meter's
// registration, slot, format, leg count and leg values.
void PeerSession::Meter(const Words& words, JsonLine& result)
{
    KyControlMultiMeterLegacy* client = MultiMeterOf(ControlAt(words[1], result), result);
    if (client == nullptr)
        return;
    ImplKyControlMultiMeter& meter = client->MultiMeter();
    int32_t status = 0;
    if (words.size() >= 4 && words[2] == "format") {
        int64_t format = 0;
        if (!NumberIn(words[3], 0, kLargestFormat, "format", format, result))
            return;
        std::vector<int32_t> values;
        for (size_t i = 4; i < words.size(); ++i) {
            int64_t value = 0;
            if (!NumberIn(words[i], INT32_MIN, INT32_MAX, "value", value, result))
                return;
            values.push_back(static_cast<int32_t>(value));
        }
        status = meter.SetFormat(static_cast<uint32_t>(format), values, true);
    } else if (words.size() == 4 && words[2] == "type") {
        int64_t type = 0;
        if (!NumberIn(words[3], INT32_MIN, INT32_MAX, "type", type, result))
            return;
        status = client->SetMasterMeterType(static_cast<int32_t>(type));
    } else if (words.size() != 2) {
        result.Add("error", "usage: meter CTL [format FORMAT [VALUE...] | type N]");
        return;
    }
    const DOF_RAZEV_Types::IdPair handle = meter.GetVisibilityRegistration();
    int32_t slot = 0;
    int32_t type = 0;
    uint32_t format = 0;
    std::vector<int32_t> values;
    meter.GetVisibilityHandle(slot);
    meter.GetMasterMeterType(type);
    meter.GetFormat(format, values);
    std::vector<std::string> legs;
    for (int32_t value : values)
        legs.push_back(std::to_string(value));
    result.Add("status", status)
        .Add("index", handle.first)
        .Add("id", handle.second)
        .Add("slot", slot)
        .Add("format", format)
        .Add("legCount", meter.GetLegCount())
        .Add("type", type)
        .AddJson("legs", JsonArray(legs));
}

// metervis NODE CTL acquire|release: the node tells its peer processor node
// that it shows, or no longer shows, the multi-meter.
void PeerSession::MeterVisibility(const Words& words, JsonLine& result)
{
    KyNodeLegacy* node = NodeAt(words[1], result);
    KyControlMultiMeterLegacy* meter = MultiMeterOf(ControlAt(words[2], result), result);
    if (node == nullptr || meter == nullptr)
        return;
    std::vector<KyCommonLegacy*> released;
    std::vector<KyCommonLegacy*> acquired;
    if (words[3] == "acquire") {
        acquired.push_back(meter);
    } else if (words[3] == "release") {
        released.push_back(meter);
    } else {
        result.Add("error", "usage: metervis NODE CTL acquire|release");
        return;
    }
    result.Add("status", node->ChangeVisibility(std::move(released), std::move(acquired)));
}

// meterdest PORT: the batched meter datagrams of this process go to
// 127.0.0.1 at that port.
void PeerSession::MeterDestination(const Words& words, JsonLine& result)
{
    int64_t port = 0;
    if (!NumberIn(words[1], 1, kLargestPort, "port", port, result))
        return;
    KyMeterBatch::SetDestination(KySocketAddress(kLoopback, static_cast<uint16_t>(port)));
    result.Add("status", 0);
}

}  // namespace RazevPeer
