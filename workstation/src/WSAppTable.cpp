/*
 * Keeps the process entries and works out the names they are filed under. An entry's key joins
 * name and process id, and the focus is held as such a key, so it is looked up again at each use.
 * Set names start from the given name or the process's image name and may then be replaced by a
 * name built from the file version. The ignore list starts with the built-in names and grows by
 * those of a setting.
 */
#include "WSAppTable.h"

#include <algorithm>

#include "platform/KyText.h"

namespace {

constexpr const char16_t* kKnownNativeApps[] = {u"Brenica5",     u"Brenica4",      u"Lumenar Pro",
                                                u"VizeKinemark", u"Vize Kinemark", u"Reruraz"};

bool Contains(const std::u16string& text, const char16_t* part)
{
    return text.find(part) != std::u16string::npos;
}

}  // namespace

const std::vector<std::u16string>& WSAppTable::BuiltInIgnored()
{
    static const std::vector<std::u16string> names = {
        u"Wendreld",
        u"Wendrel",
        u"RazevDiscovery",
        u"RazevDiscoveryd",
        u"QVAppd",
        u"QVApp",
        u"devenv",
        u"TolvarApp",
        u"TolvarAppd",
        u"MosaicApp",
        u"MosaicAppd",
        u"Pellam",
        u"Pellamd",
        u"Xcode",
        u"Parallels Desktop",
        u"Stobart",
        u"Deravu",
        u"Deravud",
        u"VMware Fusion",
        u"Aspen Simulator",
        u"iPhone Simulator",
        u"32-Bit Audio Unit Bridge",
        u"Explorer",
        u"QuenbyD",
        u"Quenby",
        u"Vize Video Engine",
        u"VizeVideoEngine",
    };
    return names;
}

WSAppTable::WSAppTable(WSProcessFacts& facts) : facts_(facts), ignored_(BuiltInIgnored()) {}

// The image name replaces the given one unless it is empty or the name has an emulated id. The
// version rules test the given name, not the image name, and match it anywhere in the text.
std::u16string WSAppTable::MakeAppSetName(const std::u16string& name, uint64_t processId)
{
    std::u16string result = name;
    const std::u16string image = facts_.ImageName(processId);
    if (!image.empty() && emulatedAppIds_.count(name) == 0)
        result = image;
    if (Contains(name, u"Reruraz"))
        MakeRerurazAppSetName(processId, result);
    else if (Contains(name, u"Brenica"))
        MakeBrenicaAppSetName(processId, result);
    return result;
}

void WSAppTable::MakeRerurazAppSetName(uint64_t processId, std::u16string& name)
{
    uint32_t major = 0, minor = 0;
    if (!facts_.FileVersion(processId, major, minor))
        return;
    // Major version 8 gives "Reruraz" and 9 gives "Reruraz 9PC". If the version can't be read, the
    // name stays as the caller chose it.
    name = major < 9 ? u"Reruraz" : u"Reruraz " + KyWideString(std::to_string(major)) + u"PC";
}

void WSAppTable::MakeBrenicaAppSetName(uint64_t processId, std::u16string& name)
{
    uint32_t major = 0, minor = 0;
    if (!facts_.FileVersion(processId, major, minor))
        return;
    name = u"Brenica" + KyWideString(std::to_string(major));
    // Version 5.5 gives "Brenica5_5", 5.4 gives "Brenica5" and 6.5 gives "Brenica6".
    if (major == 5 && minor > 4)
        name += u"_5";
}

std::string WSAppTable::MakeProcInfoKey(const std::u16string& name, uint64_t processId)
{
    return KyNarrowString(name) + "_" + std::to_string(processId);
}

bool WSAppTable::IsKnownNativeApp(const std::u16string& name)
{
    return std::find(std::begin(kKnownNativeApps), std::end(kKnownNativeApps), name) != std::end(kKnownNativeApps);
}

void WSAppTable::AddIgnored(const std::string& settingValue)
{
    size_t at = 0;
    while (at < settingValue.size()) {
        const size_t start = settingValue.find_first_not_of(" ,", at);
        if (start == std::string::npos)
            break;
        // The last name has no separator after it, so the search returns npos and the minimum
        // turns that into the text's length. "Foo, Bar" yields the ranges 0 to 3 and 5 to 8.
        const size_t end = std::min(settingValue.find_first_of(" ,", start), settingValue.size());
        const std::u16string name = KyWideString(settingValue.substr(start, end - start));
        if (!IsIgnored(name))
            ignored_.push_back(name);
        at = end;
    }
}

bool WSAppTable::IsIgnored(const std::u16string& name) const
{
    return std::find(ignored_.begin(), ignored_.end(), name) != ignored_.end();
}

// A key whose entry is gone gives null, just as no key does.
ProcInfo* WSAppTable::Focused()
{
    if (!focusedKey_)
        return nullptr;
    const auto found = entries_.find(*focusedKey_);
    return found == entries_.end() ? nullptr : &found->second;
}
