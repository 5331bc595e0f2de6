// WheelSensitivitySetting: the sensitivity of a unit's wheel as the settings
// give it to the control and transport unit personalities.
#pragma once

#include <cstdint>

// The sensitivity of a wheel type of CDeravuSettings (0 transport jog, 1
// control-unit wheel, 2 transport shuttle): the global one, or the focused
// node's application's own when the setting "WheelSensMode" says so; 0
// without settings.
float WheelSensitivitySetting(int32_t wheel);
