// The arithmetic of the mix unit's knob modes: which mode a mode key
// chooses, which knob cell each strip shows, how the pages and the channel
// offset step, and what the page LEDs show. No state: the personality
// holds it and passes it in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace MixKnobLayout {

// The mode keys are the navigation keys 3 ("Inserts") to 6 ("Pan").
constexpr int kFirstModeKey = 3;
constexpr int kLastModeKey = 6;
constexpr int32_t kCellsPerUnit = 8;

// The knob mode a release of mode key `key` chooses; -1 for another key.
int32_t ModeForKey(int key, bool shiftLayer, bool longPress);
// Whether the mode shows the selected channel on all knobs.
bool ModeWantsChannel(int32_t mode, bool ownPageControls, bool channelWanted);
// The mode key whose LED shows a knob mode the application chose.
int ModeKeyForAppMode(int32_t mode);

// The node's pan-layout flags.
struct PanLayout {
    bool plain = false;    // the first flag: no mirroring
    bool swapTop = false;  // the second: the two top cells swap ends
};
// The cell strip i shows (forward) or the strip that shows cell i
// (reverse) for a knob set of `cells` cells under `key`; i unchanged for
// i of 8 or more, in the alternate layer and for other keys.
int32_t MapCellIndex(const std::string& key, int32_t i, int32_t cells, bool reverse, bool alternateLayer,
                     const std::optional<PanLayout>& pan);

// The channel offset after a page key in channel mode; none when the step
// is refused.
std::optional<int32_t> StepChannelOffset(int32_t offset, bool left, bool shiftLayer, int32_t cells, int32_t mixStrips);
// The page after a page key outside channel mode.
int32_t StepPage(int32_t page, bool left, bool shiftLayer, int32_t pageCount);

// (left, right) of the page LEDs outside channel mode and in it.
std::pair<bool, bool> PageLeds(int32_t page, int32_t pageCount);
std::pair<bool, bool> ChannelPageLeds(int32_t offset, int32_t cells, int32_t mixStrips);

// True for a key of one level ("/5"): its last "/" is its first character.
bool IsTopLevelKey(const std::string& key);

}  // namespace MixKnobLayout
