// CQVAppSet: the command-set document of one workstation application (or
// the "Default" set standing in for applications without one): its 18
// AppSet sections by section type, its header texts, its custom wheel
// functions by UID, and whether it holds changes not yet saved, announced to
// its listeners. It is kept as one XML file, root "AppSet".
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/TString.h"
#include "surfaceapp/commandsets/CSerializable.h"
#include "surfaceapp/model/CQVAppSetSection.h"

class CCustomWheelFunction;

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
    // Stores section at its own index (the one it replaces loses its
    // document); nothing for an index above 17.
    void SetSection(const std::shared_ptr<CQVAppSetSection>& section);
    // The section at index, a new empty one of the document taking its
    // place; empty (no change) for an index above 17 or without section.
    std::shared_ptr<CQVAppSetSection> DetachSection(int index);
    // Each empty soft-key section (10, 11, 12) is taken from the first of
    // sources whose section there is not empty (that source keeps an empty
    // one); a source that is no document is passed over. True when one was
    // taken. Nothing is marked changed.
    bool FillEmptySectionsFromDefaults(const std::vector<std::shared_ptr<CQVAppSet>>& sources);
    // The bank selected in view 1 of the section, cut to 32 bits
    // (0xFFFFFFFF for none); 0 above 17 or without a section.
    uint32_t GetSectionBank(int index) const;
    // Selects bank in view 1 of the section; nothing above 17 or without one.
    void SetSectionBank(int index, int64_t bank);

    // Every index gets a section, every section a bank; the sections are
    // completed in order until one refuses. True when none refused.
    bool Complete() override;
    // Each section's banks to the unit keys, until a section refuses; false
    // as well for a missing section or one without banks.
    bool Bind() override;
    // ShiftBankReferences of every section present.
    void ShiftBankReferences(uint32_t section, uint64_t removed);
    // Every entry of the layers in use of every bank of every section
    // present, in section order.
    void ForEachControlEntry(const std::function<void(CQVAppSetControlEntry&)>& visit) const;

    // The header texts by element name ("AppName" ... "TargetHost").
    const std::map<tString, tString>& GetHeaders() const { return headers_; }
    // Changes the text of a known header; false for another name.
    bool SetHeader(const tString& name, const tString& text);

    // The custom wheel functions of wheel type (0 jog, 1 shuttle), in UID
    // order, replace what functions held.
    void GetCustomWheelFunctions(int32_t type, std::vector<std::shared_ptr<CCustomWheelFunction>>& functions) const;
    // Empty when no function has the UID.
    std::shared_ptr<CCustomWheelFunction> FindCustomWheelFunction(const std::u16string& uid) const;
    // Takes function under its UID (a change); false, nothing changed, for
    // an empty function or a UID taken.
    bool AddCustomWheelFunction(const std::shared_ptr<CCustomWheelFunction>& function);
    // Drops the function and every wheel-mode command of the entries that
    // selects it (a change); false when no function has the UID.
    bool RemoveCustomWheelFunction(const std::u16string& uid);

    using ChangedListener = std::function<void(const std::shared_ptr<CQVAppSet>&)>;
    // Listener hears each change (with the document) until disconnected by
    // the answered id.
    int32_t ConnectChanged(ChangedListener listener);
    void DisconnectChanged(int32_t id);

    bool IsModified() const { return modified_; }
    // Marks the set changed and tells the listeners, except while it is
    // loading.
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

    // Writes the whole document ("AppSet" root, "AppSetWide" headers and
    // custom wheel functions in UID order, "ControlBindings" sections, banks
    // and layers); closing the root writes the file. The set gets a new
    // unique id and is dated: the modified date, and the creation date when
    // it has none. 0, or kWriteFailed when an exception stopped it.
    int Serialize(CFileFormat& writer) override;
    // An element read with the document as parent: a header element's text,
    // when it has one, replaces that header text; "CustomWheelCommands"
    // drops the custom wheel functions (unmarked); any other is passed over.
    // 0.
    int Deserialize(CFileFormat& reader) override;

    // The document read from the file at path through the command-set
    // factory; a document of 18 empty sections when the file is missing,
    // unreadable or malformed; empty when an exception interrupted the
    // reading (logged).
    static std::shared_ptr<CQVAppSet> LoadAppSet(const tString& application, const std::string& path, bool fromFactory);
    // The document read from the reader's document through the command-set
    // factory (a document of 18 empty sections for an empty reader). What
    // the reader, the factory or an object throws passes through.
    static std::shared_ptr<CQVAppSet> ReadAppSet(const tString& application, CFileFormat& reader, bool fromFactory);

private:
    tString application_;
    std::map<tString, tString> headers_;
    std::array<std::shared_ptr<CQVAppSetSection>, kSectionCount> sections_{};
    std::map<std::u16string, std::shared_ptr<CCustomWheelFunction>> customFunctions_;
    std::map<int32_t, ChangedListener> listeners_;
    int32_t nextListener_ = 0;
    bool modified_ = false;
    bool loading_ = false;
    bool fromFactory_;
    std::string unreadFile_;
};
