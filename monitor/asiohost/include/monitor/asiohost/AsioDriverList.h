// AsioDriverList: the audio drivers installed on the machine, as the
// settings store's machine section lists them under "SOFTWARE\ASIO\<name>".
#pragma once

#include <string>
#include <vector>

struct AsioDriverEntry {
    std::string name;         // the key's name
    std::string description;  // "Description"
    std::string classId;      // "CLSID"
    std::string library;      // "Library": the shared object's path
    std::string factory;      // "Factory": its exported AsioDriverFactory
};

class AsioDriverList {
public:
    // The machine key below which each driver has a key of its own.
    static constexpr const char* kKey = "SOFTWARE\\ASIO";

    // Reads the store as it is now; entries without a library or a factory
    // are left out.
    static AsioDriverList Current();

    const std::vector<AsioDriverEntry>& Entries() const { return entries_; }
    // The entry of that name, else the first of that description (case
    // ignored, as the store's names are), or null.
    const AsioDriverEntry* Find(const std::string& name) const;

    // Writes or replaces an entry's four values (the driver's other values
    // stay); false when the store cannot be written.
    static bool Register(const AsioDriverEntry& entry);
    // Removes the entry's key; false when it was not there or the store
    // cannot be written.
    static bool Unregister(const std::string& name);

private:
    std::vector<AsioDriverEntry> entries_;
};
