#include "platform/KyLogSetup.h"

#include "platform/CKyRegistry.h"
#include "platform/KyPathText.h"
#include "platform/KySettingsFolder.h"
#include "platform/QLSLogManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace {

// The log file, written by the collection thread and replaced by the set-up.
// Lock order (all locks: docs/ARCHITECTURE.md): the log lock (held around output callbacks) before this one.
std::mutex g_fileMutex;
FILE* g_file = nullptr;
std::string g_filePath;
QLS::OutputCallback g_previousOutput = nullptr;  // the output before the file took over

const std::vector<std::string> kLoggingKey{"Logging"};

std::string Setting(const std::string& name)
{
    return CKyRegistry::FindStringEntry(kLoggingKey, name);
}

// The C library's decimal reading: leading blanks and a sign, stops at the
// first non-digit, no digits read as 0.
long ReadNumber(const std::string& text)
{
    return std::strtol(text.c_str(), nullptr, 10);
}

void CloseFile()
{
    if (g_previousOutput != nullptr && QLS::CLogManager::GetOutputCallback() == &KyLogFileWrite)
        QLS::CLogManager::SetOutputCallback(g_previousOutput);
    g_previousOutput = nullptr;
    std::lock_guard<std::mutex> hold(g_fileMutex);
    if (g_file != nullptr)
        std::fclose(g_file);
    g_file = nullptr;
    g_filePath.clear();
}

void WriteFileLine(const std::string& text)
{
    std::lock_guard<std::mutex> hold(g_fileMutex);
    if (g_file == nullptr)
        return;
    std::fputs(text.c_str(), g_file);
    std::fflush(g_file);
}

}  // namespace

bool KyLogReadEnabled(const std::string& prefix)
{
    const std::string text = Setting(prefix + "Enabled");
    return !text.empty() && text != "0";
}

void KyLogConfigure(const std::string& prefix)
{
    if (!QLS::CLogManager::IsCreated())
        return;
    CloseFile();
    const bool enabled = KyLogReadEnabled(prefix);
    QLS::SetEnabled(enabled);
    for (int tag = 0; tag < QLS::kTagCount; ++tag)
        QLS::CLogManager::SetTagEnabled(tag, false);

    const std::string level = Setting(prefix + "Level");
    if (!level.empty()) {
        // Tags L up to 6, modulo 256: below -249 that is every tag already.
        long first = ReadNumber(level);
        if (first < -256)
            first = -256;
        for (long tag = first; tag <= QLS::kCatastrophy; ++tag)
            QLS::CLogManager::SetTagEnabled(int(tag & 0xFF), true);
    }
    const std::string cats = Setting(prefix + "Cats");
    if (!cats.empty()) {
        for (const std::string& piece : KySplitText(cats, ",")) {
            if (piece.empty())
                continue;
            const long tag = ReadNumber(piece);
            if (tag >= QLS::kLevelCount && tag < QLS::kTagCount)
                QLS::CLogManager::SetTagEnabled(int(tag), true);
        }
    }
    if (!enabled)
        return;

    // The settings may name the file (without its prefix and ".txt");
    // otherwise it goes into the state folder, made when missing.
    std::string path = Setting("File");
    if (path.empty()) {
        const std::string folder = KyGetStateFolder();
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::create_directories(folder, ignored);
        path = (folder.empty() ? std::string() : folder + "/") + "RazevLog";
    }
    path += prefix + ".txt";
    {
        std::lock_guard<std::mutex> hold(g_fileMutex);
        // The lines may name the user's units and computers: the file is the
        // user's alone, also one an earlier run made readable by others.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0 && ::fchmod(fd, 0600) == 0)
            g_file = ::fdopen(fd, "w");
        if (g_file == nullptr) {
            if (fd >= 0)
                ::close(fd);
            return;  // the lines stay where they were going
        }
        g_filePath = path;
    }
    const std::time_t now = std::time(nullptr);
    char when[32] = "";
    std::tm local{};
    if (localtime_r(&now, &local) != nullptr)
        std::strftime(when, sizeof when, "%a %b %e %H:%M:%S %Y", &local);
    WriteFileLine(std::string("======== logging started at ") + when + " ========\n");
    std::string categories = "======== logging categories: ";
    bool first = true;
    for (int tag = 0; tag < QLS::kTagCount; ++tag) {
        if (!QLS::CLogManager::IsTagEnabled(tag))
            continue;
        if (!first)
            categories += ",";
        categories += std::to_string(tag);
        first = false;
    }
    WriteFileLine(categories + "\n");
    g_previousOutput = QLS::CLogManager::SetOutputCallback(&KyLogFileWrite);
}

void KyLogFileWrite(const char* line)
{
    std::lock_guard<std::mutex> hold(g_fileMutex);
    if (g_file == nullptr)
        return;
    if (std::fputs(line, g_file) < 0)
        std::printf("LOGGING ERROR:%d\n", std::ferror(g_file));
    else
        std::fflush(g_file);
}

void KyLogSetup(const std::string& prefix)
{
    if (QLS::CLogManager::IsCreated())
        return;
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(&KyLogShutdown); });
    QLS::Start();
    KyLogConfigure(prefix);
}

void KyLogShutdown()
{
    QLS::Stop();  // nothing when logging has already stopped
    CloseFile();
}

std::string KyLogFilePath()
{
    std::lock_guard<std::mutex> hold(g_fileMutex);
    return g_filePath;
}
