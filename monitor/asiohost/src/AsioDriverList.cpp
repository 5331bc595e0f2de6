/*
 * Keeps the driver list as keys in the settings store's machine section, one key per driver.
 * Reading takes a snapshot, so a list already made does not follow later writes. Register and
 * Unregister share one name check and go through the store's Update, while Find searches only the
 * snapshot.
 */
#include "monitor/asiohost/AsioDriverList.h"

#include "platform/KySettingsStore.h"

namespace {

std::string Value(const KySettingsValues& values, const char* name)
{
    // A missing value and one that is not a string both read as empty, so a Library of another
    // kind drops the entry in Current().
    const auto found = values.find(name);
    return found == values.end() || !found->second.isString ? std::string() : found->second.data;
}

std::string KeyOf(const std::string& name)
{
    return std::string(AsioDriverList::kKey) + "\\" + name;
}

bool ValidName(const std::string& name)
{
    // A backslash would put the entry one level deeper: "Bad\name" would become a key "name" below
    // "Bad".
    return !name.empty() && name.find('\\') == std::string::npos && KySettingsData::IsValidKeyPath(KeyOf(name));
}

}  // namespace

AsioDriverList AsioDriverList::Current()
{
    AsioDriverList list;
    KySettingsData data;
    if (!KySettingsStore::Current().Load(data))
        return list;
    for (const std::string& name : data.ChildKeyNames(KySettingsRoot::LocalMachine, kKey)) {
        const KySettingsValues* values = data.FindKey(KySettingsRoot::LocalMachine, KeyOf(name));
        if (values == nullptr)
            continue;
        AsioDriverEntry entry{name, Value(*values, "Description"), Value(*values, "CLSID"), Value(*values, "Library"),
                              Value(*values, "Factory")};
        if (!entry.library.empty() && !entry.factory.empty())
            list.entries_.push_back(std::move(entry));
    }
    return list;
}

const AsioDriverEntry* AsioDriverList::Find(const std::string& name) const
{
    // Two names are equal when neither sorts before the other, which takes the case rule from the
    // store's own ordering.
    const auto same = [](const std::string& a, const std::string& b) {
        return !KySettingsNameLess{}(a, b) && !KySettingsNameLess{}(b, a);
    };
    // Names get a full pass first, so a later entry's name wins over an earlier entry's
    // description. The pointer is into this list and lasts no longer than it.
    for (const AsioDriverEntry& entry : entries_)
        if (same(entry.name, name))
            return &entry;
    for (const AsioDriverEntry& entry : entries_)
        if (same(entry.description, name))
            return &entry;
    return nullptr;
}

bool AsioDriverList::Register(const AsioDriverEntry& entry)
{
    if (!ValidName(entry.name))
        return false;
    return KySettingsStore::Current().Update([&](KySettingsData& data) {
        KySettingsValues& values = data.CreateKey(KySettingsRoot::LocalMachine, KeyOf(entry.name));
        values["CLSID"] = {true, entry.classId};
        values["Description"] = {true, entry.description};
        values["Library"] = {true, entry.library};
        values["Factory"] = {true, entry.factory};
        return true;
    });
}

bool AsioDriverList::Unregister(const std::string& name)
{
    if (!ValidName(name))
        return false;
    return KySettingsStore::Current().Update([&](KySettingsData& data) {
        // Returning false here is what makes a second Unregister of the same name fail.
        if (data.FindKey(KySettingsRoot::LocalMachine, KeyOf(name)) == nullptr)
            return false;
        data.RemoveKey(KySettingsRoot::LocalMachine, KeyOf(name));
        return true;
    });
}
