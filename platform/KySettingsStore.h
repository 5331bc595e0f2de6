// KySettingsStore: the file "Settings.txt" in a settings folder, shared by
// every process of the system. Readers see one whole version of the file;
// writers change it under an exclusive lock by writing a new file and
// renaming it into place, so that concurrent writers lose nothing and a
// crash leaves either the old or the new file.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "platform/KySettingsData.h"

class KySettingsStore {
public:
    // The largest file a read accepts; a save that would pass it is refused.
    // The store holds a few hundred short strings: anything far larger is
    // not ours.
    static constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;
    // How long a save waits for another program's lock before it gives up.
    static constexpr std::chrono::milliseconds kLockWait{5000};

    // Works on the folder given; the folder is created by the first write.
    explicit KySettingsStore(std::string folder);
    // The store in the configuration folder (KyGetSettingsFolder) as it is now.
    static KySettingsStore Current();

    const std::string& Folder() const { return folder_; }
    std::string FilePath() const;

    // Reads the file as it is. A missing file gives an empty store; false
    // when the file exists but cannot be read (or no folder is known).
    bool Load(KySettingsData& data) const;

    // Holds the store's exclusive lock, reads the current file, lets change
    // edit it and, when change returns true, writes the result atomically.
    // The file is always read again; when it still holds exactly the text
    // this process last wrote there, the data of that write is used instead
    // of parsing it once more.
    // False when the file could not be read or written, or change declined;
    // also, with an error logged and nothing written, when the lock stays
    // taken for kLockWait or the new text would pass kMaxFileSize.
    bool Update(const std::function<bool(KySettingsData&)>& change) const;

private:
    std::string folder_;
};
