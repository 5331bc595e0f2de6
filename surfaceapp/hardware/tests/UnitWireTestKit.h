// Test helpers of the unit link: hex text of bytes, and a recorder of
// decoded unit events as one line per event.
#pragma once

#include "surfaceapp/hardware/UnitEvents.h"
#include "surfaceapp/unitsim/tests/WaitFor.h"

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace UnitWireTest {

// "14000000 00000000 032001E0": spaces every four bytes.
std::string Hex(std::span<const uint8_t> bytes);
// Bytes of hex text; spaces are ignored.
std::vector<uint8_t> Bytes(const std::string& hex);

// Waits up to 10 s for the condition; false when it never held.
template <typename Condition>
bool Eventually(Condition condition)
{
    return UnitSimTest::WaitFor(condition);
}

// The recorder's line of a store reply with this content.
std::string StoreLine(std::span<const uint8_t> content);

class EventRecorder : public UnitEvents {
public:
    std::vector<std::string> lines;
    void OnControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value) override;
    void OnWheel(uint32_t section, uint32_t control, uint32_t primitive, int32_t value, int32_t speed) override;
    void OnTrackball(uint32_t section, uint32_t control, uint32_t primitive, int32_t dx, int32_t dy, int32_t speedX,
                     int32_t speedY) override;
    void OnTimedControl(uint32_t section, uint32_t control, uint32_t primitive, int32_t value,
                        uint32_t timeStamp) override;
    void OnScreenTouch(uint32_t message, uint32_t modifierMask, uint32_t x, uint32_t y) override;
    void OnOtherMessage(uint32_t type) override;
    void OnInfoReply(const UnitInfoRecord& record) override;
    void OnStatusInfo(uint32_t percent, uint32_t status) override;
    void OnPersStoreReply(const uint8_t* data, int32_t length) override;

private:
    void Add(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

}  // namespace UnitWireTest
