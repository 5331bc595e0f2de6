// CGeneralPresenter: what the "General" page reads and writes: the six
// behaviour switches, the solo mode, the wheel-sensitivity mode and the
// sensitivities of the three wheels, globally or for the application in
// focus, each written and saved at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace CGeneralPresenter {

struct Switch {
    int32_t entry;
    const char* text;
};
// In the page's order.
inline constexpr std::array<Switch, 6> kSwitches{{{0, "Workstation tracks knob set changes"},
                                                  {1, "Open plug-ins on workstation when editing"},
                                                  {2, "Close plug-ins on workstation when exiting"},
                                                  {5, "Select by touch"},
                                                  {7, "Auto-bank to selected track"},
                                                  {8, "Display track numbers on surface"}}};
inline constexpr int32_t kSoloEntry = 12;
inline constexpr int32_t kWheelModeEntry = 51;

struct WheelRow {
    int32_t wheel;
    int32_t entry;
    const char* text;
};
// The sliders: transport unit jog, transport unit shuttle, control unit jog.
inline constexpr std::array<WheelRow, 3> kWheelRows{{{0, 48, "Jog"}, {2, 50, "Shuttle"}, {1, 49, "Jog"}}};
// A slider runs from -100 to 100: the sensitivity times 100.
inline constexpr int kSliderRange = 100;

bool ReadSwitch(int32_t entry);
// Entry 5 is also the network service's select-by-touch flag; entry 8 first
// tells the focused node that the track numbers changed.
void WriteSwitch(int32_t entry, bool on);
int32_t ReadSoloMode();
void WriteSoloMode(int32_t mode);
bool ReadGlobalWheels();
void WriteGlobalWheels(bool global);

// The application in focus; empty without one.
std::string FocusedApplication();
// The slider positions of the three rows: the global entries, or the
// application's values (the global ones where it has none).
std::array<int, 3> SliderPositions(const std::string& application);
// The position of a row's slider stored: globally with an empty
// application name, else for that application only.
void StoreWheel(const std::string& application, size_t row, int position);

}  // namespace CGeneralPresenter
