// CRepeatSettingsRules: the auto-repeat dialog's decisions without its
// toolkit: the mode a key's stored repeat opens in, the field ranges, the
// fields each mode enables and the values OK writes.
#pragma once

#include <cstdint>

#include "surfaceapp/settings/presenters/CDecimalField.h"

namespace CRepeatSettingsRules {

// The dialog's modes, in the order of its radio buttons.
constexpr int32_t kNoRepeat = 0;
constexpr int32_t kAsFastAsPossible = 1;
constexpr int32_t kTimesPerSecond = 2;
constexpr int32_t kOnceEvery = 3;

// The period written for "As Fast As Possible", and the shortest a
// times-per-second period can be before it reads back as that.
constexpr int32_t kFastestPeriod = 16;

constexpr CDecimalField kTimesPerSecondField{2, 30};
constexpr CDecimalField kSecondsField{1, 30};
constexpr CDecimalField kDelayField{1, 1000};

// A key's repeat settings as the bank model keeps them.
struct Stored {
    bool enabled = false;
    int32_t period = 0;  // ms
    int32_t delay = 0;   // ms
};

// What the dialog shows; the three numbers are within their fields' ranges.
struct Shown {
    int32_t mode = kNoRepeat;
    int32_t timesPerSecond = 10;
    int32_t seconds = 1;
    int32_t delay = 500;
};

// Which fields a mode enables (each with its up-down control).
struct Enabled {
    bool timesPerSecond = false;
    bool seconds = false;
    bool delay = false;
};

Shown Open(const Stored& stored);
Enabled EnabledFor(int32_t mode);
// What OK writes: off with delay and period 0 for kNoRepeat.
Stored Accept(const Shown& shown);

}  // namespace CRepeatSettingsRules
