// UnitStrips: what the personalities of the units with channel strips (the
// mix and control units) do alike with a strip: find the node's channel
// strip a global strip shows, send the application's fader position back to
// a motor fader, the strip switches that both answer the same way, and the
// hold of every fader's output. Worker thread, under the global application
// lock.
#pragma once

#include <cstdint>

class CKyNodeQV2;
class CKySurfaceQV2ChanStrip;
class CUnitPersonality;
class QV2SurfaceList;
class SurfacePersonality;

namespace UnitStrips {

// Channel-strip switch functions.
constexpr int kSwitchOn = 0;
constexpr int kSwitchSolo = 1;
constexpr int kSwitchRecord = 2;
constexpr int kSwitchSelect = 4;
constexpr int kSwitchRecordShifted = 23;
// The node event that tells every surface the faders' output hold changed.
constexpr int32_t kEventFaderOutputToggled = 89;
// The units' fader position of 0 dB, where a touch with Shift held puts the
// control when the setting allows it, and how long the worker waits first.
constexpr int32_t kZeroDbPosition = 751;
constexpr int64_t kShiftTouchWaitMicroseconds = 40'000;

// The global strip number of strip s of unit u of the personality's type;
// -1 without a list, for a strip outside the unit, or when none matches.
int32_t GlobalStrip(const QV2SurfaceList* list, const SurfacePersonality& personality, int32_t u, int32_t s);
// The channel strip that shows global strip g, with or without the
// selected strip standing in for it; null when none.
CKySurfaceQV2ChanStrip* StripSection(CUnitPersonality& personality, CKyNodeQV2* node, int32_t g, bool substitute);
// A shift key is held (not latched).
bool ShiftHeld();
// The setting "EnableSetFaderTo0DBOnShiftTouch" of "Misc" (true by default).
bool ZeroDbOnShiftTouchSetting();
// The motor fader of g goes to the section's position.
void ReturnFaderToApplication(const SurfacePersonality& personality, CKySurfaceQV2ChanStrip* section, int32_t g);
// Global strip g shows its strip again (a bank refresh): its LEDs go dark
// and its meters to -120 dB for the redraw that follows, and its motor
// fader goes straight to the position of the strip it shows, not through
// 0 as a reset would (under the hand it stays; with no strip it goes to 0).
void ResetStripForRefresh(SurfacePersonality& personality, int32_t g);
// The application moved g's fader: the fader of a unit of the
// personality's type follows unless the hand holds it.
void FollowApplicationFader(SurfacePersonality& personality, const QV2SurfaceList* list, CKyNodeQV2* node, int32_t g);
// The faders' output is held, or let go with every fader sent once; every
// surface hears of it.
void ToggleFaderOutputHold();
// "Record" (its shifted function with the shift layer) and "ChanSelect"
// (nothing with the shift layer) of global strip g.
void StripRecord(SurfacePersonality& personality, int32_t g, bool pressed);
void StripSelect(SurfacePersonality& personality, int32_t g, bool pressed);

}  // namespace UnitStrips
