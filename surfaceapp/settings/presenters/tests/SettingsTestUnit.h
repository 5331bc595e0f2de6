// Test helper: a unit of a given type, its versions and claim set as its
// information reply and announcement would set them.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "surfaceapp/hardware/SurfaceInfo.h"
#include "surfaceapp/hardware/UnitInfoRecord.h"

class SettingsTestUnit final : public SurfaceInfo {
public:
    // port: where the unit answers on 127.0.0.1 (a simulated unit's).
    SettingsTestUnit(const std::string& name, uint8_t macTail, uint32_t type, int32_t strips = 0, uint16_t port = 0)
        : SurfaceInfo(name, IdOf(macTail), KySocketAddress(0x7F000001u, port))
    {
        type_ = type;
        stripCount_ = strips;
    }
    static std::string IdOf(uint8_t macTail)
    {
        const std::array<uint8_t, 6> mac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, macTail};
        return FormatIdentifier(mac.data());
    }
    std::string GetModelName() const override { return "ZI Ziv"; }
    bool IsWheelIndex(int) const override { return false; }
    // Each request to show (or hide) the information on the unit's displays.
    bool ShowUnitInfo(bool show) override
    {
        infoShown.push_back(show);
        return true;
    }
    std::vector<bool> infoShown;

    // The reply of a unit with these versions (firmware word big-endian in
    // bytes 12 to 15, the protocol's major and minor in bytes 22 and 23).
    void Reply(uint32_t firmware, uint8_t protocolMajor, uint8_t protocolMinor, uint8_t macTail)
    {
        std::array<uint8_t, UnitInfoRecord::kSize> bytes{};
        for (int i = 0; i < 4; ++i)
            bytes[size_t(12 + i)] = uint8_t(firmware >> (24 - 8 * i));
        const std::array<uint8_t, 6> mac{0x00, 0x1A, 0x2B, 0x3C, 0x4D, macTail};
        for (size_t i = 0; i < mac.size(); ++i)
            bytes[16 + i] = mac[i];
        bytes[22] = protocolMajor;
        bytes[23] = protocolMinor;
        ProcessInfoReply(UnitInfoRecord(bytes.data(), uint32_t(bytes.size())));
    }
};

inline std::shared_ptr<SettingsTestUnit> MakeTestUnit(const std::string& name, uint8_t macTail, uint32_t type,
                                                      int32_t strips = 0, uint16_t port = 0)
{
    auto unit = std::make_shared<SettingsTestUnit>(name, macTail, type, strips, port);
    unit->SetSelf(unit);
    return unit;
}
