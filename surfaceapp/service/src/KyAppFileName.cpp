#include "surfaceapp/service/include/KyAppFileName.h"

#include "platform/KyText.h"

std::string KyAppFileName(const tString& application, const std::string& extension)
{
    for (char16_t unit : application) {
        if (unit < 0x20 || unit == 0x7F || unit == u'/' || unit == u'\\')
            return {};
    }
    const std::string name = KyNarrowString(application);
    if (name.empty() || name == "." || name == ".." || name.size() + extension.size() > kKyMaxFileNameBytes)
        return {};
    return name + extension;
}
