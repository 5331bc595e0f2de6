// CConfigFile: a small configuration document, sections of named text
// values, kept in memory and stored as an XML file whose root element is
// "Deravu": one element per non-empty section, inside it one element per
// entry, named by the key and holding the value.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/TString.h"

using CConfigEntry = std::pair<tString, tString>;  // key, value
using CConfigEntries = std::vector<CConfigEntry>;

class CConfigFile {
public:
    static constexpr int32_t kWriteFailed = 0x20000;
    static constexpr int32_t kReadFailed = 0x20001;
    static constexpr int32_t kNoEntry = 0x20003;
    static constexpr int32_t kNoSectionName = 0x20006;
    // Where a file that did not read is kept before a save replaces it.
    static constexpr const char* kUnreadableSuffix = ".unreadable";

    explicit CConfigFile(std::string path);
    virtual ~CConfigFile();

    // Copies the section's entries into out: 0, or kNoEntry (out unchanged)
    // when the section is missing or empty.
    int32_t FindEntry(const tString& section, CConfigEntries& out) const;
    // Each pair, in order, replaces the value of the section's first entry
    // of that key or is appended; a new section takes the list as it is.
    // 0, or kNoSectionName for an empty section name.
    int32_t SetEntries(const tString& section, const CConfigEntries& entries);
    // The section's entries become the list: 0, or kNoSectionName.
    int32_t ReplaceEntries(const tString& section, const CConfigEntries& entries);

    // Writes every non-empty section to the file, replacing it atomically: 0,
    // or kWriteFailed with the file as it was. A file that the last Load
    // could not read is first kept beside it (path + kUnreadableSuffix).
    int32_t Save();
    // Replaces the sections with the file's. A missing, unreadable or
    // malformed file reads as no sections (0; the reason in LoadProblem and
    // the log); kReadFailed when reading failed otherwise.
    int32_t Load();

    const std::string& Path() const { return path_; }
    // Why the last Load found no content in an existing file; empty when
    // it read or there was no file.
    const std::string& LoadProblem() const { return loadProblem_; }

private:
    std::map<tString, CConfigEntries> sections_;
    const std::string path_;
    const tString documentName_;
    std::string loadProblem_;
    bool keepUnreadable_ = false;
};
