// Which protocol library a binding test's process loads. ctest runs every
// test of ky_wrapper_binding_tests in a process of its own, and the first
// wrapper call of a process loads the library for good, so each test
// chooses before its first call.
#pragma once

#include <cstdint>
#include <string>

namespace BindingTest {

enum class Library {
    Absent,  // a file that does not exist: every binding fails with 46
    Stub,    // a library with a handful of exports: the others fail with 47
    Real,    // libRazev2.so as built
};

// Points the next load at the library chosen; call before any wrapper call.
void UseLibrary(Library library);

// The status an unbound status method answers with `library` (46 or 47).
int32_t UnboundStatus(Library library);

// A library file that does not exist yet, in a folder of this process's
// own; copying the real library there makes the next load succeed.
std::string AbsentLibraryPath();
void CopyRealLibraryTo(const std::string& path);

}  // namespace BindingTest
