// Check: the fuzz targets' assertion; a property that does not hold ends the
// run, so that the fuzzer keeps the input that broke it.
#pragma once

#include <cstdlib>

inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}
