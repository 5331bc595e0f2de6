// CQVAppSet: the command-set document of one workstation application (or
// the "Default" set standing in for applications without one): its 18
// AppSet sections by section type, its header texts, and whether it holds
// changes not yet saved. It is kept as one XML file, root "AppSet".
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/TString.h"
#include "surfaceapp/commandsets/CSerializable.h"
#include "surfaceapp/model/CQVAppSetSection.h"

class CQVAppSet : public CSerializable, public std::enable_shared_from_this<CQVAppSet> {
public:
    static constexpr int kSectionCount = 18;
    // Serialize: an exception interrupted the writing (no file written).
    static constexpr int kWriteFailed = 0x20000;

    CQVAppSet(tString application, bool fromFactory);

    // The wide application name: the set's name.
    const tString& GetApplicationName() const { return application_; }
    void SetApplicationName(tString application);

    // Gives every index that holds none a new empty section.
    void CreateSections();
    // Empty for an index without a section; the null section above 17.
    std::shared_ptr<CQVAppSetSection> GetSection(int index) const;
    // Stores section at its own index; nothing for an index above 17.
    void SetSection(const std::shared_ptr<CQVAppSetSection>& section);
    // The section at index, a new empty one of the document taking its
    // place; empty (no change) for an index above 17 or without section.
    std::shared_ptr<CQVAppSetSection> DetachSection(int index);
    // Each empty soft-key section (10, 11, 12) is taken from the first of
    // sources whose section there is not empty (that source keeps an empty
    // one); a source that is no document is passed over. True when one was
    // taken. Nothing is marked changed.
    bool FillEmptySectionsFromDefaults(const std::vector<std::shared_ptr<CQVAppSet>>& sources);

    // The header texts by element name ("AppName" ... "TargetHost").
    const std::map<tString, tString>& GetHeaders() const { return headers_; }
    // Changes the text of a known header; false for another name.
    bool SetHeader(const tString& name, const tString& text);

    bool IsModified() const { return modified_; }
    // Marks the set changed, except while it is loading.
    void MarkModified();
    void ClearModified() { modified_ = false; }
    bool IsLoading() const { return loading_; }
    void SetLoading(bool loading) { loading_ = loading; }
    // Read from the factory folder and not saved to the user's since.
    bool IsFromFactory() const { return fromFactory_; }
    void SetFromFactory(bool fromFactory) { fromFactory_ = fromFactory; }
    // The file the set was read from when it existed but did not read (so
    // the set holds none of it); empty otherwise.
    const std::string& GetUnreadFile() const { return unreadFile_; }
    void SetUnreadFile(std::string path) { unreadFile_ = std::move(path); }

    // Writes the whole document ("AppSet" root, "AppSetWide" headers,
    // "ControlBindings" sections, banks and layers); closing the root writes
    // the file. The set gets a new unique id and is dated: the modified
    // date, and the creation date when it has none. 0, or kWriteFailed when
    // an exception stopped it.
    int Serialize(CFileFormat& writer) override;
    // An element read with the document as parent: a header element's text,
    // when it has one, replaces that header text; any other is passed over.
    // 0.
    int Deserialize(CFileFormat& reader) override;

    // The document read from the file at path through the command-set
    // factory; a document of 18 empty sections when the file is missing,
    // unreadable or malformed; empty when an exception interrupted the
    // reading (logged).
    static std::shared_ptr<CQVAppSet> LoadAppSet(const tString& application, const std::string& path, bool fromFactory);

private:
    tString application_;
    std::map<tString, tString> headers_;
    std::array<std::shared_ptr<CQVAppSetSection>, kSectionCount> sections_{};
    bool modified_ = false;
    bool loading_ = false;
    bool fromFactory_;
    std::string unreadFile_;
};
