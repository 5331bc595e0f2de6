// VAINamedMemory: one named shared-memory object of the monitor section,
// mapped into this process, named for the current scope as the monitor
// state is; the process that made it may remove the name when it lets go.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

class VAINamedMemory {
public:
    enum class Mode { Create, CreateOrOpen, Open };

    // The object "name" (a GUID without braces) of the current scope,
    // size bytes. Create makes a fresh one (an old one of that name is
    // replaced); CreateOrOpen opens one that exists or makes it; Open needs
    // it to exist with at least size bytes. Null with the reason in error;
    // created tells whether this call made it.
    static std::unique_ptr<VAINamedMemory> Map(const char* name, std::size_t size, Mode mode, bool& created,
                                               std::string& error);
    // The shared-memory name of an object of the current scope.
    static std::string NameOf(const char* name);

    ~VAINamedMemory();
    VAINamedMemory(const VAINamedMemory&) = delete;
    VAINamedMemory& operator=(const VAINamedMemory&) = delete;

    void* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    // Removes the name when this mapping ends.
    void RemoveNameAtClose() { removeName_ = true; }

private:
    VAINamedMemory(std::string name, void* data, std::size_t size) : name_(std::move(name)), data_(data), size_(size) {}

    std::string name_;
    void* data_;
    std::size_t size_;
    bool removeName_ = false;
};
