// CPreferencesPresenter: what the "Preferences" page reads and writes: the
// footswitch operation and texts, the control unit's screen brightness, the
// units' display dim time and its slider scale, and Shift with a touched
// fader setting 0 dB, each written and saved at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class QV2SurfaceList;

namespace CPreferencesPresenter {

inline constexpr int32_t kOperationEntry = 28;
inline constexpr int32_t kBrightnessEntry = 33;
inline constexpr int32_t kDimTimeEntry = 34;
inline constexpr int32_t kShiftZeroDbEntry = 43;

// The dim-time slider runs from 0 to 1500; from 1400 on it means never.
inline constexpr int kDimSliderMaximum = 1500;
// The brightness slider: the brightness times 100, 0 to 150.
inline constexpr int kBrightnessSliderMaximum = 150;

// The minutes a dim-time slider position stands for (0: never dim).
uint32_t DimMinutes(int position);
// The slider position of a dim time; a position read back may give one
// minute less (both directions truncate in single precision).
int DimPosition(uint32_t minutes);
// "dim disabled" for 0, else the hours and the minutes ("2 hours 30
// minutes", " 1 minute").
std::string DimText(uint32_t minutes);
// The text of a footswitch polarity (-1 none, 0 normally open, 1 normally
// closed); nothing for any other value, which leaves the text as it was.
std::optional<std::string> PolarityText(int32_t polarity);
std::string StateText(bool on);

// What the units in use hold (none without a list).
bool HasControlUnit(const QV2SurfaceList* units);
// A mix, colour or transport unit, whose displays dim.
bool HasDimmingUnit(const QV2SurfaceList* units);
int32_t FootswitchPolarity(const QV2SurfaceList* units);

int32_t ReadOperation();
void WriteOperation(int32_t operation);
bool ReadShiftZeroDb();
void WriteShiftZeroDb(bool on);
float ReadBrightness();
void WriteBrightness(float brightness);
// Whether the first control unit in use has its screen window.
bool HasControlScreen(const QV2SurfaceList* units);
// Draws the first control unit's screen pages again; false when it has no
// screen window.
bool RefreshControlScreen(const QV2SurfaceList* units);
uint32_t ReadDimTime();
// The dim time stored and saved, and sent (in seconds) to every connected
// unit but the control units.
void StoreDimTime(QV2SurfaceList* units, uint32_t minutes);

}  // namespace CPreferencesPresenter
