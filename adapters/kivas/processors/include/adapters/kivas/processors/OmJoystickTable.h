// OmJoystickTable: the joystick position table, 65 x 65 steps, shared by
// every strip's joystick under the name "OmKyControlJoystick".
#pragma once

inline constexpr char16_t kJoystickTableName[] = u"OmKyControlJoystick";

// Builds the process-wide table and registers it with the library's table
// manager, unless the manager already has one under its name; a table that
// cannot be built is not registered. Called with the library running, as
// the adapter is made.
void CreateJoystickTable();
