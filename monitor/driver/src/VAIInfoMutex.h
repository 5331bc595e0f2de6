// VAIInfoMutex: the named mutex that guards the driver data block's fixed
// fields between the master that writes them and the clients that read
// them: a robust process-shared mutex in a named shared-memory object.
#pragma once

#include <memory>
#include <string>

#include "VAINamedMemory.h"

class VAIInfoMutex {
public:
    // Creates or opens it; null with the reason in error.
    static std::unique_ptr<VAIInfoMutex> Open(std::string& error);
    ~VAIInfoMutex() = default;

    // Waits without limit; false when the mutex cannot be taken.
    bool Lock();
    void Unlock();
    // Whether this process made it (and so removes its name when it lets
    // go of a name nobody else needs).
    bool Created() const { return created_; }
    void RemoveNameAtClose() { memory_->RemoveNameAtClose(); }

private:
    VAIInfoMutex(std::unique_ptr<VAINamedMemory> memory, bool created);
    std::unique_ptr<VAINamedMemory> memory_;
    bool created_;
};
