#include "platform/KyUserName.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/KyText.h"

std::u16string KyGetUserName()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_name == nullptr || found->pw_name[0] == '\0')
        return u"Unknown";
    return KyWideString(found->pw_name);
}
