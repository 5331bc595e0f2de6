// HuiGlobalControls: the rows of "Global HUI Controls": its 13 switch arrays
// and their 107 switches, each with its name, persistence id, HUI zone and
// port and the way a press goes out.
#pragma once

#include <cstdint>

// How a surface's press of a global switch reaches the application.
enum class HuiGlobalSend : uint8_t {
    kFirstPort,  // the switch message on the first HUI port
    kAllPorts,   // on ports 0, 1 and 2, and 3 unless it carries the panner
    kMix,        // the mix and edit window toggle
    kPanner,     // a surround-panner key, only while the fourth port is the panner
};

struct HuiGlobalSwitch {
    const char16_t* name;
    const char16_t* persistenceId;
    uint8_t zone;  // the panner's key number for the panner's keys
    uint8_t port;
    HuiGlobalSend send;
    int32_t ledColor;
};

struct HuiGlobalArray {
    uint32_t id;
    const char16_t* name;
    const char16_t* persistenceId;
    int32_t first;  // the array's first switch in the switch rows
    int32_t count;
};

constexpr int32_t kHuiGlobalArrays = 13;
constexpr int32_t kHuiGlobalSwitches = 107;
// The array of the panner's keys.
constexpr uint32_t kHuiPannerArray = 12;

// The arrays in creation order (by id) and the switches in push order.
extern const HuiGlobalArray kHuiGlobalArrayRows[kHuiGlobalArrays];
extern const HuiGlobalSwitch kHuiGlobalSwitchRows[kHuiGlobalSwitches];
// The switch row of a HUI zone and port, -1 for a pair that names none (the
// panner's keys have no zone).
int32_t FindHuiGlobalSwitch(uint8_t zone, uint8_t port);
