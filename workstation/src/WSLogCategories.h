// The log categories of the workstation client's records.
#pragma once

inline constexpr int kWSCategory = 120;         // what it does
inline constexpr int kWSCategoryVerbose = 121;  // the details of each call
inline constexpr int kWSCategoryError = 123;    // what went wrong
inline constexpr int kWSCategoryMonitor = 124;  // the application monitor
inline constexpr int kWSCategoryInject = 126;   // key and mouse injection
