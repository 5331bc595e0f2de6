// What the in-process wrapper tests share: the library is initialised once
// per process before the first test and destroyed after the last (a global
// environment), through its exports, so that every test finds it running.
#pragma once

#include <cstdint>

namespace WrapperTest {

// The status the library's initialisation answered in this process.
int32_t InitializationStatus();

}  // namespace WrapperTest
