// Check: the fuzz targets' assertion; a property that does not hold ends the
// run, so that the fuzzer keeps the input that broke it, and says which
// property it was.
#pragma once

#include <cstdio>
#include <cstdlib>

inline void Check(bool condition, const char* file = __builtin_FILE(), int line = __builtin_LINE())
{
    if (!condition) {
        std::fprintf(stderr, "property broken at %s:%d\n", file, line);
        std::abort();
    }
}
