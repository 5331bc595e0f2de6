#include "surfaceapp/units/base/SetIconPath.h"

#include "platform/KyText.h"
#include "surfaceapp/units/base/CSoftKeyAppSetStore.h"

namespace {

// A stored icon is a bare file name: nothing that names another folder.
bool IsBareFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

std::string SetIconPath(const std::u16string& icon)
{
    const std::string name = KyNarrowString(icon);
    if (!IsBareFileName(name))
        return {};
    const auto store = CSoftKeyAppSetStore::Published();
    const std::string folder = store != nullptr ? store->IconFolder() : std::string();
    if (folder.empty())
        return {};
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}
