// CVspAPI: the driver library's monitor-control functions, bound by name at
// run time into one table; the controller calls them through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "monitor/driver/VAIRecords.h"

class CVspAPI {
public:
    static constexpr const char* kLibraryName = "libAurvane.so";

    // library: the name to load (a bare name is looked for by the system's
    // search, then beside the program) or a path.
    explicit CVspAPI(std::string library = kLibraryName);
    ~CVspAPI();
    CVspAPI(const CVspAPI&) = delete;
    CVspAPI& operator=(const CVspAPI&) = delete;

    // Loads the library (or takes it from the process when it is there),
    // binds every function and opens the interface with callbacks: 0 (also
    // when bound already), 9 the library cannot be loaded, 1 a function is
    // missing (the library stays bound but unusable), else VAIOpen's
    // result, the table unbound again.
    int32_t Bind();
    // Closes the interface and lets the library go.
    void Unbind();

    bool IsBound() const { return module_ != nullptr; }
    // Whether Bind loaded the library rather than finding it loaded.
    bool LoadedTheLibrary() const { return loaded_; }

#define VAI_BOUND(name, parameters) int32_t(*name) parameters = nullptr;
#define VAI_OPENING(name, parameters)
#define VAI_UNBOUND(name, parameters)
#include "monitor/driver/VAIFunctions.def"
#undef VAI_BOUND
#undef VAI_OPENING
#undef VAI_UNBOUND

private:
    std::string library_;
    void* module_ = nullptr;
    bool loaded_ = false;
    int32_t (*open_)(int32_t withCallbacks) = nullptr;
    int32_t (*close_)() = nullptr;
};
