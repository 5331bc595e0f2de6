// What a soft-key section type says about its keys: how many, whether they
// carry a shifted layer, and their names.
#pragma once

#include <cstdint>
#include <string>

// The number of soft keys of a section of the type (types 0 to 17 of the
// control model); 0 for a type without soft keys.
constexpr int SoftKeyCountForType(int32_t type)
{
    switch (type) {
        case 0:
            return 16;
        case 1:
            return 12;
        case 3:
            return 24;
        case 10:
            return 6;
        case 11:
            return 16;
        case 12:
            return 52;
        case 14:
            return 9;
        case 15:
            return 10;
        case 16:
            return 18;
        case 17:
            return 4;
        default:
            return 0;
    }
}

// True for the types whose keys are bound on a second (shifted) layer too.
constexpr bool SectionTypeHasShiftLayer(int32_t type)
{
    return type == 10 || type == 11 || type == 12 || (type >= 14 && type <= 17);
}

// The highest modifier layer a bank of the type binds: 1 with the shifted
// layer, else 0.
constexpr int LastLayerForType(int32_t type)
{
    return SectionTypeHasShiftLayer(type) ? 1 : 0;
}

// The name of key index (from 0) of a section of the type: "NumpadSoftKey<n>"
// for type 11, "WheelSoftKey<n>" for type 12, else "SoftKey<n>", n = index + 1.
std::string FormatSoftKeyName(int32_t type, int index);
