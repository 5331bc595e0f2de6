// KyGetUserName: the name of the user the calling process runs as.
#pragma once

#include <string>

// The user's login name as wide text; "Unknown" when the system cannot give it.
std::u16string KyGetUserName();
