/*
 * Switches the process between a missing, a stub and the real library by handing the binding code
 * a file path. A temporary folder per process provides the missing path, and copying the real file
 * there turns an absent library into one that can load. UnboundStatus gives the matching error for
 * the first two choices.
 */
#include "client/tests/binding/BindingLibrary.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "client/RazevExportBinding.h"

namespace BindingTest {

namespace {

// A folder of this process's own, removed when the process ends.
class ProcessFolder {
public:
    ProcessFolder() : path_(std::filesystem::temp_directory_path() / ("razev-binding-" + std::to_string(::getpid())))
    {
        // Process ids are reused, so a leftover folder of this name could still hold a library
        // file and make the absent path exist.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ProcessFolder()
    {
        // The error_code overload reports a failure without throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ProcessFolder(const ProcessFolder&) = delete;
    ProcessFolder& operator=(const ProcessFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

std::string AbsentLibraryPath()
{
    static const ProcessFolder folder;
    return (folder.path() / "libRazev2.so").string();
}

void CopyRealLibraryTo(const std::string& path)
{
    std::filesystem::copy_file(RAZEV_LIBRARY_FILE, path, std::filesystem::copy_options::overwrite_existing);
}

void UseLibrary(Library library)
{
    // Static, so the characters behind c_str() outlive this call.
    static std::string file;
    switch (library) {
        case Library::Absent:
            file = AbsentLibraryPath();
            break;
        case Library::Stub:
            file = RAZEV_STUB_LIBRARY_FILE;
            break;
        case Library::Real:
            file = RAZEV_LIBRARY_FILE;
            break;
    }
    RazevSetLibraryFileForTests(file.c_str());
}

int32_t UnboundStatus(Library library)
{
    switch (library) {
        case Library::Absent:
            return kRazevBindNoLibrary;
        case Library::Stub:
            return kRazevBindNoExport;
        case Library::Real:
            break;
    }
    throw std::invalid_argument("the real library binds every export");
}

}  // namespace BindingTest
