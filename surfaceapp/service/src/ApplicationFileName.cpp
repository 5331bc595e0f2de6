/*
 * Replaces unwanted characters first and tests the finished name last, so "a/b" with ".xml"
 * becomes "a_b.xml", still one file name.
 */
#include "surfaceapp/service/include/ApplicationFileName.h"

#include "platform/KyRuntimeFolder.h"

std::string ApplicationFileName(const std::string& applicationName, const std::string& extension)
{
    std::string name = applicationName + extension;
    for (char& c : name) {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '_';
    }
    if (!KyIsPlainFileName(name))
        name = "_" + name;
    return name;
}
