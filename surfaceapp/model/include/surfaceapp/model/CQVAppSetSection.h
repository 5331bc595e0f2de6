// CQVAppSetSection: the AppSet section of one section type: its banks and
// the bank selected in each of two views (view 0 is put on the units,
// view 1 is the one the editing pages show). CQVNullAppSetSection is the
// shared section that holds nothing; a unit section bound to it binds
// nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "surfaceapp/commandsets/CSerializable.h"
#include "surfaceapp/model/CQVAppSetBank.h"

class CQVAppSet;

class CQVAppSetSection : public CSerializable, public std::enable_shared_from_this<CQVAppSetSection> {
public:
    static constexpr int kViewCount = 2;

    explicit CQVAppSetSection(uint32_t index) : index_(index) {}

    // The section type.
    virtual uint32_t GetIndex() const { return index_; }
    const std::u16string& GetName() const { return name_; }
    void SetName(std::u16string name) { name_ = std::move(name); }

    // Appends bank with its position as ID and the section as owner (the
    // section must be held by a shared pointer); a view without a selection
    // then selects bank 0. An empty bank is ignored.
    virtual void AddBank(const std::shared_ptr<CQVAppSetBank>& bank);
    virtual uint64_t GetBankCount() const { return banks_.size(); }
    // Empty for an index out of range.
    virtual std::shared_ptr<CQVAppSetBank> GetBank(uint64_t bank) const;
    // The bank selected in view; empty when there is none or view is not 0 or 1.
    virtual std::shared_ptr<CQVAppSetBank> GetCurrentBank(int view) const;
    // -1 when the view selects none (or is not 0 or 1).
    virtual int64_t GetCurrentBankIndex(int view) const;
    // Selects bank in view when bank is below the bank count.
    virtual void SetCurrentBankIndex(int64_t bank, int view);

    // Its element's "NAME", when present, becomes the name (whatever the
    // element's name); 0.
    int Deserialize(CFileFormat& reader) override;
    // "Section" with "ID" and "NAME", holding the banks in order; 0.
    int Serialize(CFileFormat& writer) override;

    // No banks, or no command of layer 0 of any bank that is not null
    // (layer 1 does not count).
    bool IsEmpty() const;

    // The document that holds the section, kept weakly.
    void SetDocument(const std::shared_ptr<CQVAppSet>& document) { document_ = document; }
    std::shared_ptr<CQVAppSet> GetDocument() const { return document_.lock(); }
    // A change of a bank's entry: to the document.
    void MarkModified();

private:
    const uint32_t index_;
    std::u16string name_;
    std::vector<std::shared_ptr<CQVAppSetBank>> banks_;
    std::array<int64_t, kViewCount> selected_{-1, -1};
    std::weak_ptr<CQVAppSet> document_;
};

class CQVNullAppSetSection final : public CQVAppSetSection {
public:
    static const std::shared_ptr<CQVAppSetSection>& Instance();

    CQVNullAppSetSection() : CQVAppSetSection(0xFFFFFFFFu) {}
    int Serialize(CFileFormat&) override { return 0; }
    int Deserialize(CFileFormat&) override { return 0; }
    void AddBank(const std::shared_ptr<CQVAppSetBank>&) override {}
    uint64_t GetBankCount() const override { return 0; }
    std::shared_ptr<CQVAppSetBank> GetBank(uint64_t) const override { return nullptr; }
    std::shared_ptr<CQVAppSetBank> GetCurrentBank(int) const override { return nullptr; }
    int64_t GetCurrentBankIndex(int) const override { return 0; }
    void SetCurrentBankIndex(int64_t, int) override {}
};
