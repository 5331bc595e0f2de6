// The library running for a whole in-process test program: initialised
// through its exports once per process before the first test and destroyed
// after the last (a global environment), so that every test finds it
// running. The export tests and the wrapper tests both compile it.
#pragma once

#include <cstdint>

namespace LibraryTest {

// The status the library's initialisation answered in this process.
int32_t InitializationStatus();

}  // namespace LibraryTest
