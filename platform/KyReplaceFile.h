// Replacing a file's content so that a crash never leaves it half written.
#pragma once

#include <string>

// Writes text to the file temp (in target's folder), syncs it and renames it
// over target, then syncs the folder. False when any step failed: target then
// keeps its previous content and temp is removed.
bool KyReplaceFile(const std::string& temp, const std::string& target, const std::string& text);
