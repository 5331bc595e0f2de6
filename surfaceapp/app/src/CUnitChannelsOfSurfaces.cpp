/*
 * Presents a surface list and the banking settings through the CUnitChannels interface. Questions
 * about channels, types and banking are answered from the list, from CDeravuSettings or from a
 * registry entry at the moment of the call, and nothing is cached here. Calls that light or set up
 * a channel's controls first turn the global channel number into a mix unit and a local strip, and
 * do nothing when no mix unit holds that channel. Sections reach the hardware through
 * ForEachConnectedUnit, which wraps each unit's connection in a short-lived output. The adapter
 * holds the list by reference.
 */
#include "CUnitChannelsOfSurfaces.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/CKyRegistry.h"
#include "surfaceapp/config/CDeravuSettings.h"
#include "surfaceapp/controls/CQVSurfaceControlFader.h"
#include "surfaceapp/controls/CQVSurfaceControlOutputs.h"
#include "surfaceapp/controls/CQVSurfaceControlSwitch.h"
#include "surfaceapp/hardware/DeravuHWConnection.h"
#include "surfaceapp/sections/CSectionUnitOutput.h"
#include "surfaceapp/units/mix/SurfaceInfoMU.h"

namespace {

// The unit types whose personalities are asked, in order, whether they
// bank on their own.
constexpr uint32_t kFirstUnitType = 1;
constexpr uint32_t kLastUnitType = 4;

// A unit's hardware connection as a section writes to it.
class ConnectionOutput : public CSectionUnitOutput {
public:
    explicit ConnectionOutput(DeravuHWConnection& connection) : connection_(connection) {}
    void SendControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value) override
    {
        connection_.SendControl(section, control, primitive, value);
    }

private:
    DeravuHWConnection& connection_;
};

class UnitChannelsOfSurfaces : public CUnitChannels {
public:
    explicit UnitChannelsOfSurfaces(QV2SurfaceList& list) : list_(list) {}

    int32_t TotalChannels() override { return list_.GetTotalStripCount(); }
    std::vector<uint32_t> UnitTypes() override
    {
        std::vector<std::shared_ptr<SurfaceInfo>> units;
        // The units are copied under the list's lock and their types read afterwards; the shared
        // pointers keep the units alive even if the list drops them meanwhile. A type appears once
        // for each unit, so two units of type 2 give 2 twice.
        list_.CopyUnderLock(units);
        std::vector<uint32_t> types;
        types.reserve(units.size());
        for (const auto& unit : units)
            types.push_back(unit->GetType());
        return types;
    }
    // Zero stands for no type banking on its own: either unified banking is on, or no present type
    // has a personality that prefers its selected strip. That works because the types asked start
    // at 1.
    uint32_t GetFirstMaskedUnitType() override
    {
        if (CDeravuSettings::CurrentBool(CDeravuSettings::kUnifiedBanking))
            return 0;
        const uint32_t present = list_.GetTypeMask();
        for (uint32_t type = kFirstUnitType; type <= kLastUnitType; ++type) {
            // Bit n of the mask stands for type n. With a mask of 0x14, types 2 and 4 are present,
            // so 1 and 3 are skipped, and 2 is returned if its personality prefers the selected
            // strip, otherwise 4 is asked.
            if ((present & (1u << type)) == 0)
                continue;
            const std::shared_ptr<CUnitPersonality> personality = CUnitPersonalities::ForType(type);
            if (personality != nullptr && personality->PrefersSelectedStrip())
                return type;
        }
        return 0;
    }
    std::vector<int32_t> ChannelsOfType(uint32_t type) override
    {
        std::vector<int32_t> channels;
        const int count = list_.GetStripCountOfType(int(type));
        for (int local = 0; local < count; ++local) {
            // Local strips count from 0 within the type. A strip that yields a negative global
            // number is left out, so the result can be shorter than count, and an index into it is
            // not necessarily the local strip.
            const int global = list_.LocalToGlobalStrip(type, local);
            if (global >= 0)
                channels.push_back(global);
        }
        return channels;
    }
    bool WrapAround() override { return CDeravuSettings::CurrentBool(CDeravuSettings::kWrapAroundBanking); }
    bool SelectWhenAttention() override { return CDeravuSettings::CurrentBool(CDeravuSettings::kSelectWhenAtten); }
    bool AttentionWhenSelect() override { return CDeravuSettings::CurrentBool(CDeravuSettings::kAttenWhenSelect); }
    bool AutoBankToSelectedStrip() override { return CDeravuSettings::CurrentBool(CDeravuSettings::kAutoBankSelect); }
    int32_t TransportKeyMode() override { return CDeravuSettings::CurrentInt(CDeravuSettings::kTransportKeyMode); }
    // Only a mix unit's strips have switch LEDs.
    void SetChannelSwitchLed(int32_t channel, int32_t switchId, bool on) override
    {
        int strip = -1;
        const SurfaceInfoMU* mix = MixUnitAt(channel, strip);
        // MixUnitAt sets strip only when it returns a unit, so the null test must come before
        // strip is used; otherwise -1 would be passed on.
        CQVSurfaceControlSwitch* key = mix != nullptr ? mix->GetStripSwitch(strip, switchId) : nullptr;
        if (key != nullptr && key->GetLed() != nullptr)
            key->GetLed()->Output(on, false, 0);
    }
    // The fader's own switch is switch 0; the adapter hears of the fader.
    void SetChannelSwitchMode(int32_t channel, int32_t switchId, int32_t mode) override
    {
        int strip = -1;
        const SurfaceInfoMU* mix = MixUnitAt(channel, strip);
        CQVSurfaceControlSwitch* key = mix != nullptr ? mix->GetStripSwitch(strip, switchId) : nullptr;
        // Switches other than 0 pass a null fader, so only the fader's own switch brings the fader
        // into the mode change.
        if (key != nullptr)
            key->ShowAppSwitchMode(mode, switchId == 0 ? mix->GetStripFader(strip) : nullptr);
    }
    void SetChannelLed(int32_t channel, int32_t ledId, bool on) override
    {
        int strip = -1;
        const SurfaceInfoMU* mix = MixUnitAt(channel, strip);
        if (CQVSurfaceControlLed* led = mix != nullptr ? mix->GetStripLed(strip, ledId) : nullptr)
            led->Output(on, false, 0);
    }
    // "RerurazAutoBanksToSelectedTrack" under "Deravu".
    bool BankToSelectedStrip() override
    {
        const std::string text = CKyRegistry::FindStringEntry({"Deravu"}, "RerurazAutoBanksToSelectedTrack");
        // The text is read as a decimal number: "1" or "-1" gives true, while "0", a missing entry
        // or text that doesn't start with a number gives false.
        return !text.empty() && std::strtol(text.c_str(), nullptr, 10) != 0;
    }
    Connection ConnectListChanged(std::function<void()> listener) override
    {
        return list_.ConnectListChanged(std::move(listener), 0);
    }
    // Follows writes of "UnifiedBanking" to the settings there are now.
    Connection ConnectBankingModeChanged(std::function<void(bool unified)> listener) override
    {
        // Without settings or without a listener there is nothing to follow, and the caller gets a
        // null connection.
        CDeravuSettings* settings = CDeravuSettings::Current();
        if (settings == nullptr || !listener)
            return nullptr;
        // The callback hears of every changed index and passes on only the banking one. The value
        // is read afresh when the change arrives, so the listener gets the setting as it is then.
        return settings->ConnectChanged([listener = std::move(listener)](int32_t index) {
            if (index == CDeravuSettings::kUnifiedBanking)
                listener(CDeravuSettings::CurrentBool(CDeravuSettings::kUnifiedBanking));
        });
    }

    // Holds the list's lock while it hands the units' connections out.
    void ForEachConnectedUnit(uint32_t unitType, const std::function<void(CSectionUnitOutput&)>& send) override
    {
        // Shifting a 32-bit value by 32 or more is undefined in C++, so 31 is the highest type the
        // mask test below can take.
        if (unitType > 31)
            return;
        // Taken before the mask is read and kept until the last send, so the test, the copied
        // units and the sends belong to one state of the list. The send callback therefore runs
        // under this lock and should be brief.
        KyScopedLock held(list_.GetLock());
        if ((list_.GetTypeMask() & (1u << unitType)) == 0)
            return;
        std::vector<std::shared_ptr<SurfaceInfo>> units;
        list_.GetSurfacesOfType(int(unitType), units);
        for (const auto& unit : units) {
            const std::shared_ptr<DeravuHWConnection> connection = unit->GetConnection();
            if (connection == nullptr)
                continue;
            // The output lives for one pass of the loop and refers to the connection held just
            // above, so send must not keep a reference to it after returning.
            ConnectionOutput output(*connection);
            send(output);
        }
    }

private:
    // The mix unit that holds the channel and the channel's strip on it;
    // null when no mix unit does.
    const SurfaceInfoMU* MixUnitAt(int32_t channel, int& strip)
    {
        const std::shared_ptr<SurfaceInfo> unit = list_.GetSurfaceAtStrip(channel);
        const auto* mix = dynamic_cast<const SurfaceInfoMU*>(unit.get());
        // A null unit or one of another class fails the cast and gives -1, the same result as a
        // unit without an offset, so one test covers all three. The strip is the distance from the
        // unit's first channel: channel 10 on a unit that starts at 8 is strip 2.
        const int first = mix != nullptr ? list_.GetStripOffsetOf(unit->GetMACAddress()) : -1;
        if (first < 0)
            return nullptr;
        strip = channel - first;
        return mix;
    }

    QV2SurfaceList& list_;
};

}  // namespace

std::shared_ptr<CUnitChannels> MakeUnitChannels(QV2SurfaceList& mySurfaces)
{
    return std::make_shared<UnitChannelsOfSurfaces>(mySurfaces);
}
