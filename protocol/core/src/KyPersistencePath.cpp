/*
 * Joins, splits and expands paths whose components are separated by '/'.
 */
#include "protocol/core/KyPersistencePath.h"

namespace {
constexpr char16_t kSeparator = u'/';
}

bool BuildPrefixedName(tString& text, const tString& name)
{
    text += kSeparator;
    text += name;
    return true;
}

bool FirstPathComponent(const tString& path, tString& first)
{
    const size_t slash = path.find(kSeparator);
    if (slash == tString::npos)
        return false;
    first = path.substr(0, slash);
    return true;
}

bool SplitPathPrefixes(const tString& path, std::vector<tString>& prefixes)
{
    prefixes.clear();
    // "a/b/c" gives "a", "a/b" and "a/b/c", shortest first.
    for (size_t slash = path.find(kSeparator); slash != tString::npos; slash = path.find(kSeparator, slash + 1))
        prefixes.push_back(path.substr(0, slash));
    prefixes.push_back(path);
    return true;
}

bool SplitPathComponents(const tString& path, std::vector<tString>& components)
{
    components.clear();
    size_t start = 0;
    for (size_t slash = path.find(kSeparator); slash != tString::npos; slash = path.find(kSeparator, start)) {
        // Empty components are kept: "a//b" gives "a", "" and "b".
        components.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    components.push_back(path.substr(start));
    return true;
}

bool ExpandOwnPersistencePath(tString& path, const tString& ownId)
{
    tString first;
    if (FirstPathComponent(path, first) && first == u"*")
        path.replace(0, 1, ownId);
    return true;
}
