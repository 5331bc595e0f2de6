/*
 * Keeps a configuration in memory as named sections of key and text pairs, and moves it to and
 * from an XML file with sections below the root and keys below the sections. Load replaces what is
 * held, the entry methods work on memory alone, and Save writes everything back. Load also leaves
 * a flag for Save, so that a file that did not read is copied aside before it is overwritten. No
 * lock is taken here: callers sharing an object must serialise their calls.
 */
#include "surfaceapp/config/CConfigFile.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "platform/QLSLog.h"
#include "surfaceapp/config/CFileFormatXML.h"

CConfigFile::CConfigFile(std::string path) : path_(std::move(path)), documentName_(u"Deravu") {}

CConfigFile::~CConfigFile() = default;

int32_t CConfigFile::FindEntry(const tString& section, CConfigEntries& out) const
{
    const auto found = sections_.find(section);
    // A section held without entries counts as absent; out is then left as it was.
    if (found == sections_.end() || found->second.empty())
        return kNoEntry;
    out = found->second;
    return 0;
}

int32_t CConfigFile::SetEntries(const tString& section, const CConfigEntries& entries)
{
    if (section.empty())
        return kNoSectionName;
    const auto found = sections_.find(section);
    if (found == sections_.end()) {
        // A new section is taken over as given, duplicate keys included; only the merge below
        // looks for a key already there.
        sections_.emplace(section, entries);
        return 0;
    }
    CConfigEntries& stored = found->second;
    for (const CConfigEntry& entry : entries) {
        bool replaced = false;
        for (CConfigEntry& old : stored) {
            if (old.first == entry.first) {
                old.second = entry.second;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            stored.push_back(entry);
    }
    return 0;
}

int32_t CConfigFile::ReplaceEntries(const tString& section, const CConfigEntries& entries)
{
    if (section.empty())
        return kNoSectionName;
    sections_[section] = entries;
    return 0;
}

int32_t CConfigFile::Save()
{
    try {
        // Only a regular file is kept aside: a copy of a FIFO would wait for
        // a writer.
        std::error_code ignored;
        if (keepUnreadable_ && !std::filesystem::is_regular_file(path_, ignored)) {
            QLS::Log(QLS::kTags<QLS::kWarning>, "Configuration file %s is no regular file; it is replaced", path_);
            keepUnreadable_ = false;
        }
        // The flag falls only after the copy. If copy_file throws, nothing is written and the next
        // Save tries again; once it has succeeded, later saves leave the kept copy alone.
        if (keepUnreadable_) {
            const std::string kept = path_ + kUnreadableSuffix;
            std::filesystem::copy_file(path_, kept, std::filesystem::copy_options::overwrite_existing);
            QLS::Log(QLS::kTags<QLS::kWarning>, "Configuration file %s did not read; it is kept as %s", path_, kept);
            keepUnreadable_ = false;
        }
        CFileFormatXML file(path_, CFileFormatXML::Mode::Write, documentName_, true);
        // The root element was made with the writer; this call only opens its level, so that the
        // last EndElement closes it and writes the file. A throw before that leaves the file on
        // disk as it was.
        file.BeginElement(documentName_);
        for (const auto& [section, entries] : sections_) {
            if (entries.empty())
                continue;
            // BeginElement throws on a name XML refuses, which would end the whole save; checked
            // first, a bad name costs only its own section or key.
            if (!CFileFormatXML::IsElementName(section)) {
                QLS::Log(QLS::kTags<QLS::kError>, "Configuration section \"%S\" cannot be an element: not saved",
                         section);
                continue;
            }
            file.BeginElement(section);
            for (const CConfigEntry& entry : entries) {
                if (!CFileFormatXML::IsElementName(entry.first)) {
                    QLS::Log(QLS::kTags<QLS::kError>,
                             "Configuration key \"%S\" of section %S cannot be an element: not saved", entry.first,
                             section);
                    continue;
                }
                file.BeginElement(entry.first);
                file.WriteText(entry.second);
                file.EndElement();
            }
            file.EndElement();
        }
        file.EndElement();
    } catch (const std::exception& e) {
        QLS::Log(QLS::kTags<QLS::kError>, "Configuration file %s not saved: %s", path_, e.what());
        return kWriteFailed;
    } catch (...) {
        // The XML library's own exceptions do not derive from std::exception and arrive here.
        QLS::Log(QLS::kTags<QLS::kError>, "Configuration file %s not saved: the XML library failed", path_);
        return kWriteFailed;
    }
    return 0;
}

int32_t CConfigFile::Load()
{
    sections_.clear();
    loadProblem_.clear();
    keepUnreadable_ = false;
    try {
        CFileFormatXML file(path_, CFileFormatXML::Mode::Read, documentName_, false);
        switch (file.Result()) {
            case CFileFormatXML::ReadResult::Parsed:
                break;
            case CFileFormatXML::ReadResult::Missing:
                QLS::Log(QLS::kTags<QLS::kInfo>, "No configuration file %s: defaults apply", path_);
                return 0;
            case CFileFormatXML::ReadResult::Unreadable:
            case CFileFormatXML::ReadResult::Malformed:
                loadProblem_ = file.Problem();
                keepUnreadable_ = true;
                QLS::Log(QLS::kTags<QLS::kError>, "Configuration file %s did not read, defaults apply: %s", path_,
                         loadProblem_);
                return 0;
        }
        for (tString section = file.ReadFirstChildSkippingText(); !section.empty();
             section = file.ReadNextSiblingSkippingText()) {
            CConfigEntries entries;
            // When the keys run out the walk steps back up to the section, so the outer loop's
            // next sibling is the next section.
            for (tString key = file.ReadFirstChildSkippingText(); !key.empty();
                 key = file.ReadNextSiblingSkippingText()) {
                tString value;
                // A key without content has no text to read and is left out, so it later counts as
                // not stored.
                if (file.ReadElementText(value))
                    entries.emplace_back(file.GetCurrentName(), value);
            }
            // Of two sections with the same name the later replaces the earlier.
            if (!entries.empty())
                sections_[section] = std::move(entries);
        }
    } catch (const std::exception& e) {
        QLS::Log(QLS::kTags<QLS::kError>, "Configuration file %s not read: %s", path_, e.what());
        return kReadFailed;
    } catch (...) {
        QLS::Log(QLS::kTags<QLS::kError>, "Configuration file %s not read: the XML library failed", path_);
        return kReadFailed;
    }
    return 0;
}
