// AppSet files read with TinyXML-2; whole files read with stdio.
#include "protocol/nodes/KyAppSetFile.h"

#include <sys/stat.h>
#include <tinyxml2.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

#include "platform/KyText.h"
#include "protocol/core/KyStatus.h"

namespace {

// The file-system name of a wide path. A path holding a zero unit names no
// file: as a C string it would name a different, shorter one.
bool FileSystemPath(const tString& path, std::string& narrow)
{
    if (path.empty() || path.find(u'\0') != tString::npos)
        return false;
    narrow = KyNarrowString(path);
    return narrow.size() > 0;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

int32_t KyReadAppSetUIDFromText(const char* text, std::size_t length, tString& uid)
{
    try {
        tinyxml2::XMLDocument document;
        if (text == nullptr || length == 0 || document.Parse(text, length) != tinyxml2::XML_SUCCESS)
            return KyStatus::kAppSetNotLoaded;
        const tinyxml2::XMLElement* appSet = document.FirstChildElement("AppSet");
        const tinyxml2::XMLElement* wide = appSet ? appSet->FirstChildElement("AppSetWide") : nullptr;
        const tinyxml2::XMLElement* uidElement = wide ? wide->FirstChildElement("AppSetUID") : nullptr;
        const tinyxml2::XMLNode* first = uidElement ? uidElement->FirstChild() : nullptr;
        // Only a text node is the UID: the name of a child element is not.
        const tinyxml2::XMLText* node = first ? first->ToText() : nullptr;
        if (!node || !node->Value())
            return KyStatus::kAppSetMissingNode;
        uid = KyWideString(node->Value());
        return KyStatus::kOK;
    } catch (...) {
        return KyStatus::kAppSetMissingNode;
    }
}

int32_t KyReadAppSetUID(const tString& path, tString& uid)
{
    std::vector<uint8_t> bytes;
    if (KyReadFileBytes(path, bytes) != KyStatus::kOK)
        return KyStatus::kAppSetNotLoaded;
    return KyReadAppSetUIDFromText(reinterpret_cast<const char*>(bytes.data()), bytes.size(), uid);
}

int32_t KyReadFileBytes(const tString& path, std::vector<uint8_t>& bytes)
{
    std::string narrow;
    if (!FileSystemPath(path, narrow))
        return KyStatus::kFileNotOpened;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(narrow.c_str(), "rb"));
    // A folder opens too, but its "size" would be read as the file's.
    struct stat status {};
    if (!file || ::fstat(::fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode))
        return KyStatus::kFileNotOpened;
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        return KyStatus::kFileNotRead;
    const long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return KyStatus::kFileNotRead;
    try {
        std::vector<uint8_t> content(static_cast<size_t>(size));
        if (size > 0 && std::fread(content.data(), 1, content.size(), file.get()) != content.size())
            return KyStatus::kFileNotRead;
        bytes = std::move(content);
    } catch (const std::bad_alloc&) {
        return KyStatus::kFileNotRead;
    }
    return KyStatus::kOK;
}
