// tString: the text of the client wrapper classes, UTF-16 code units (the
// library's own wide text, so it crosses the boundary unchanged).
#pragma once

#include <string>

using tString = std::u16string;
