/*
 * Creates or opens a POSIX shared-memory object named after the current scope and maps it for
 * reading and writing. Map checks the object's owner, permissions and size before mapping; the
 * returned object owns the mapping and unmaps it at its end, removing the name if asked.
 */
#include "VAINamedMemory.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "VAISharedBlock.h"

std::string VAINamedMemory::NameOf(const char* name)
{
    return std::string("/vai-") + name + "-" + VAISharedBlock::CurrentScope();
}

std::unique_ptr<VAINamedMemory> VAINamedMemory::Map(const char* name, std::size_t size, Mode mode, bool& created,
                                                    std::string& error)
{
    created = false;
    const std::string full = NameOf(name);
    // Processes that still map the old object keep it; only the name becomes free.
    if (mode == Mode::Create)
        shm_unlink(full.c_str());
    int fd = -1;
    if (mode != Mode::Open) {
        // O_EXCL lets just one process succeed, so created is true for the real maker alone.
        fd = shm_open(full.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        created = fd >= 0;
    }
    if (fd < 0 && mode != Mode::Create)
        fd = shm_open(full.c_str(), O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::string("shm_open ") + full + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    bool usable = fstat(fd, &status) == 0 && status.st_uid == geteuid() && (status.st_mode & 077) == 0;
    if (usable && created)
        usable = ftruncate(fd, static_cast<off_t>(size)) == 0;
    else if (usable)
        usable = static_cast<std::size_t>(status.st_size) >= size;
    void* data = usable ? mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    // The mapping outlives the descriptor.
    close(fd);
    if (data == MAP_FAILED) {
        error = "the shared memory " + full + " is not one of ours or too small";
        if (created)
            shm_unlink(full.c_str());
        created = false;
        return nullptr;
    }
    return std::unique_ptr<VAINamedMemory>(new VAINamedMemory(full, data, size));
}

VAINamedMemory::~VAINamedMemory()
{
    munmap(data_, size_);
    if (removeName_)
        shm_unlink(name_.c_str());
}
