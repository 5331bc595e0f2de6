// tString: the wide text of the system, UTF-16 code units.
#pragma once

#include <string>

using tString = std::u16string;
