// UnitTypeIcon: the small image of a unit type in the settings pages' lists.
#pragma once

#include <QIcon>
#include <cstdint>

// 0 control unit, 1 mix unit, 2 colour-grading unit, 3 (and any other)
// transport unit; 32 x 18 pixels.
QIcon UnitTypeIcon(int32_t image);
