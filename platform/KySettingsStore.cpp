#include "platform/KySettingsStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/KyReadFile.h"
#include "platform/KyReplaceFile.h"
#include "platform/KySettingsFolder.h"
#include "platform/PlatformLog.h"

namespace {

constexpr const char* kFileName = "/Settings.txt";
constexpr const char* kLockName = "/Settings.lock";
constexpr const char* kWaitName = "/Settings.wait";
constexpr const char* kTempName = "/Settings.txt.new";

// An owned file descriptor.
class FileHandle {
public:
    explicit FileHandle(int fd = -1) : fd_(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() { Close(); }
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // Closes now and tells whether the close succeeded.
    bool Close()
    {
        if (fd_ < 0)
            return true;
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0;
    }

private:
    int fd_;
};

bool TryLock(int fd, int operation)
{
    while (::flock(fd, operation | LOCK_NB) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Takes the store's exclusive lock on fd, waiting at most kLockWait: a holder
// that is stopped or hangs must not stall every other program's saves.
//
// The wait polls, and polling alone would let a writer that saves in a loop
// take the lock again each time before a waiter's next try. So a waiter
// holds a shared lock on a second file while it waits, and a writer that
// finds that file locked waits its turn behind it instead of taking the
// store's lock at once.
bool LockExclusive(int fd, const std::string& path, const std::string& waitPath)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + KySettingsStore::kLockWait;
    FileHandle waiting(::open(waitPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    const bool othersWait = waiting.Valid() && !TryLock(waiting.Get(), LOCK_EX);
    int error = EWOULDBLOCK;
    if (!othersWait) {
        if (waiting.Valid())
            ::flock(waiting.Get(), LOCK_UN);
        if (TryLock(fd, LOCK_EX))
            return true;
        error = errno;
    }
    if (waiting.Valid())
        TryLock(waiting.Get(), LOCK_SH);  // waits unannounced when it cannot
    for (;;) {
        if (error != EWOULDBLOCK) {
            KyPlatformLogError("KySettingsStore cannot lock %s (errno %d)", path.c_str(), error);
            return false;
        }
        if (Clock::now() >= deadline) {
            KyPlatformLogError("KySettingsStore: %s stayed locked by another program for %lld ms; nothing saved",
                               path.c_str(), static_cast<long long>(KySettingsStore::kLockWait.count()));
            return false;
        }
        const timespec pause{0, 2 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
        if (TryLock(fd, LOCK_EX))
            return true;
        error = errno;
    }
}

// The store as this process last wrote it: the file's text and the data that
// it reads as. An update whose re-read finds exactly these bytes goes on
// with the data instead of parsing the text again; any other text (another
// process wrote meanwhile) is parsed. One folder at a time; an update takes
// the entry out while it runs, so concurrent updates never share it.
struct WrittenStore {
    std::string folder;
    std::string text;     // the file as this process last wrote it
    KySettingsData data;  // what text reads as
    std::string buffer;   // storage for the next read and write, kept to spare allocations
};

std::mutex g_writtenMutex;  // a leaf lock: held only to move the entry in or out
std::optional<WrittenStore> g_written;

std::optional<WrittenStore> TakeWritten(const std::string& folder)
{
    std::lock_guard<std::mutex> hold(g_writtenMutex);
    std::optional<WrittenStore> entry;
    if (g_written && g_written->folder == folder)
        entry.swap(g_written);
    return entry;
}

void KeepWritten(WrittenStore entry)
{
    std::lock_guard<std::mutex> hold(g_writtenMutex);
    g_written = std::move(entry);
}

}  // namespace

KySettingsStore::KySettingsStore(std::string folder) : folder_(std::move(folder)) {}

KySettingsStore KySettingsStore::Current()
{
    return KySettingsStore(KyGetSettingsFolder());
}

std::string KySettingsStore::FilePath() const
{
    return folder_ + kFileName;
}

// Reads need no lock: writers never change the file in place, so an open
// file is always one complete version of the store.
bool KySettingsStore::Load(KySettingsData& data) const
{
    data = KySettingsData{};
    if (folder_.empty())
        return false;
    std::string text;
    switch (KyReadWholeFile(FilePath(), text, kMaxFileSize)) {
        case KyReadFileResult::Missing:
            return true;
        case KyReadFileResult::Failed:
            return false;
        case KyReadFileResult::Ok:
            break;
    }
    data = KySettingsData::Parse(text);
    return true;
}

bool KySettingsStore::Update(const std::function<bool(KySettingsData&)>& change) const
{
    if (folder_.empty())
        return false;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    const std::string lockPath = folder_ + kLockName;
    FileHandle lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lock.Valid() || !LockExclusive(lock.Get(), lockPath, folder_ + kWaitName))
        return false;

    // The lock is released when the handle closes, after the rename. The
    // file is read again under the lock every time.
    std::optional<WrittenStore> written = TakeWritten(folder_);
    const bool known = written.has_value();
    WrittenStore store = known ? std::move(*written) : WrittenStore{folder_, {}, {}, {}};
    switch (KyReadWholeFile(FilePath(), store.buffer, kMaxFileSize)) {
        case KyReadFileResult::Missing:
            store.data = KySettingsData{};
            break;
        case KyReadFileResult::Failed:
            return false;
        case KyReadFileResult::Ok:
            if (!known || store.text != store.buffer)
                store.data = KySettingsData::Parse(store.buffer);
            break;
    }
    if (!change(store.data))
        return false;
    store.data.Serialize(store.buffer);  // the text read is not needed any more
    // A file past the read limit would read as empty and refuse every later
    // save: keep the one there.
    if (store.buffer.size() > kMaxFileSize) {
        KyPlatformLogError(
            "KySettingsStore: the settings would take %zu bytes, more than the %zu a read accepts; "
            "nothing saved",
            store.buffer.size(), kMaxFileSize);
        return false;
    }
    if (!KyReplaceFile(folder_ + kTempName, FilePath(), store.buffer))
        return false;
    store.text.swap(store.buffer);
    // Only data that the file reads back as may stand for the file.
    if (store.data.ReadsBackUnchanged())
        KeepWritten(std::move(store));
    return true;
}
