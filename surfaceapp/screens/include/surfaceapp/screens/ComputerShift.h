// ComputerShift: whether a Shift key of the computer's keyboard is held,
// as the application's input filter tracks it; the screens ask it for the
// touches of a unit. The application installs the query.
#pragma once

#include <functional>

// Installs the process's query (empty: none; then no Shift is held).
void SetComputerShiftQuery(std::function<bool()> query);
bool IsComputerShiftHeld();
