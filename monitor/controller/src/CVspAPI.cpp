#include "monitor/controller/CVspAPI.h"

#include <dlfcn.h>

#include <utility>

#include "platform/KyProgramFolder.h"

namespace {

template <typename Pointer>
bool Look(void* module, const char* name, Pointer& pointer)
{
    pointer = reinterpret_cast<Pointer>(dlsym(module, name));
    return pointer != nullptr;
}

}  // namespace

CVspAPI::CVspAPI(std::string library) : library_(std::move(library)) {}

CVspAPI::~CVspAPI()
{
    Unbind();
}

int32_t CVspAPI::Bind()
{
    if (module_ != nullptr)
        return kVAIOk;
    module_ = dlopen(library_.c_str(), RTLD_NOW | RTLD_NOLOAD);
    loaded_ = module_ == nullptr;
    if (module_ == nullptr)
        module_ = dlopen(library_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module_ == nullptr && library_.find('/') == std::string::npos) {
        const std::string beside = KyGetProgramFolderPath() + library_;
        module_ = dlopen(beside.c_str(), RTLD_NOW | RTLD_NOLOAD);
        loaded_ = module_ == nullptr;
        if (module_ == nullptr)
            module_ = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (module_ == nullptr) {
        loaded_ = false;
        return kVAILibraryMissing;
    }
    bool all = Look(module_, "VAIOpen", open_);
    all = Look(module_, "VAIClose", close_) && all;
#define VAI_BOUND(name, parameters) all = Look(module_, #name, name) && all;
#define VAI_OPENING(name, parameters)
#define VAI_UNBOUND(name, parameters)
#include "monitor/driver/VAIFunctions.def"
#undef VAI_BOUND
#undef VAI_OPENING
#undef VAI_UNBOUND
    if (!all) {
        // Held without an open interface until Unbind or the end.
        close_ = nullptr;
        return kVAIOpenFailed;
    }
    const int32_t opened = open_(1);
    if (opened != kVAIOk) {
        close_ = nullptr;
        Unbind();
        return opened;
    }
    return kVAIOk;
}

void CVspAPI::Unbind()
{
    if (module_ == nullptr)
        return;
    if (close_ != nullptr)
        close_();
    // Every dlopen holds a reference, also the one that found the library
    // loaded: letting it go frees the library only when this table loaded it.
    dlclose(module_);
    module_ = nullptr;
    // Nothing is called through a library that may be gone.
    open_ = nullptr;
    close_ = nullptr;
#define VAI_BOUND(name, parameters) name = nullptr;
#define VAI_OPENING(name, parameters)
#define VAI_UNBOUND(name, parameters)
#include "monitor/driver/VAIFunctions.def"
#undef VAI_BOUND
#undef VAI_OPENING
#undef VAI_UNBOUND
}
