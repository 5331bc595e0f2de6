// What the in-process wrapper tests share: the library running for the
// whole program, as for the export tests (LibraryEnvironment.h).
#pragma once

#include "client/tests/library/LibraryEnvironment.h"

namespace WrapperTest {

using LibraryTest::InitializationStatus;

}  // namespace WrapperTest
