#include "platform/KyProcess.h"

#include "platform/KyText.h"
#include "platform/KyUtfConvert.h"
#include "platform/KyVersionNote.h"

#include <unistd.h>
#include <climits>

namespace {

std::string ExecutableLink(uint32_t processId)
{
    return "/proc/" + std::to_string(processId) + "/exe";
}

// The UTF-8 path of the executable; empty when it cannot be read.
std::string ImagePath(uint32_t processId)
{
    if (processId == 0)
        return {};
    char path[PATH_MAX];
    const ssize_t n = ::readlink(ExecutableLink(processId).c_str(), path, sizeof path);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof path)
        return {};
    std::string image(path, static_cast<size_t>(n));
    // The kernel marks an executable that was removed after the start.
    static constexpr std::string_view kDeleted = " (deleted)";
    if (image.size() > kDeleted.size() && image.ends_with(kDeleted))
        image.resize(image.size() - kDeleted.size());
    return image;
}

}  // namespace

uint32_t KyGetCurrentThreadId()
{
    return static_cast<uint32_t>(gettid());
}

uint32_t KyGetCurrentProcessId()
{
    return static_cast<uint32_t>(getpid());
}

bool KyGetProcessImagePath(uint32_t processId, char16_t* buffer, size_t capacity)
{
    if (buffer == nullptr || capacity == 0)
        return false;
    buffer[0] = u'\0';
    const std::string image = ImagePath(processId);
    if (image.empty())
        return false;
    const char* src = image.data();
    char16_t* dst = buffer;
    // Leave room for the terminator.
    if (ConvertUTF8toUTF16(&src, image.data() + image.size(), &dst, buffer + capacity - 1, kUTF_Lenient) !=
        kUTF_Complete) {
        buffer[0] = u'\0';
        return false;
    }
    *dst = u'\0';
    return true;
}

std::string KyProcessNameFromPath(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

void KyGetProcessNameById(std::string& name, uint32_t processId)
{
    name.clear();
    char16_t path[1024];
    if (!KyGetProcessImagePath(processId, path, 1024))
        return;
    std::string narrow;
    KyWideToNarrow(path, narrow);
    name = KyProcessNameFromPath(narrow);
}

void KyGetProcessName(std::string& name)
{
    KyGetProcessNameById(name, KyGetCurrentProcessId());
}

bool KyGetProcessFileVersionById(uint32_t& major, uint32_t& minor, uint32_t& build, uint32_t& revision,
                                 uint32_t processId)
{
    major = minor = build = revision = 0;
    if (processId == 0)
        return false;
    uint32_t ms = 0, ls = 0;
    // Through the link, so that a replaced or removed file still answers.
    if (!KyReadVersionNote(ExecutableLink(processId).c_str(), ms, ls))
        return false;
    major = ms >> 16;
    minor = ms & 0xFFFF;
    build = ls >> 16;
    revision = ls & 0xFFFF;
    return true;
}

bool KyGetProcessFileVersion(uint32_t& major, uint32_t& minor, uint32_t& build, uint32_t& revision)
{
    return KyGetProcessFileVersionById(major, minor, build, revision, KyGetCurrentProcessId());
}
