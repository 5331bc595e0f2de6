// SetIconPath: the file a command set's icon name stands for, inside the
// published store's icon folder only.
#pragma once

#include <string>

// The icon folder's file of that name; empty for a name that is not a bare
// file name (a command set can come from an application) or without a
// folder.
std::string SetIconPath(const std::u16string& icon);
