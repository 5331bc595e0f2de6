// fake_wendrel: the workstation client the tests put beside the protocol
// library under the name "Wendrel". Each run appends one line to the file
// that RAZEV_FAKE_WENDREL_LOG names: its argument count and its arguments,
// tab-separated; then it exits. Without the variable it only exits.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    const char* path = std::getenv("RAZEV_FAKE_WENDREL_LOG");
    if (path == nullptr || *path == '\0')
        return 0;
    std::string line = std::to_string(argc);
    for (int i = 0; i < argc; ++i)
        line.append("\t").append(argv[i]);
    line += '\n';
    const int file = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (file < 0)
        return 1;
    // One write: runs that overlap never mix their lines.
    const bool written = ::write(file, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(file);
    return written ? 0 : 1;
}
