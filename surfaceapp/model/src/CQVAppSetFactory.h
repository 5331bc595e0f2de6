// CQVAppSetFactory: the object factory of command-set files: a table of
// makers by element name, each of which checks the parent object and the
// attributes, makes the object and links it into its parent. It knows the
// section being read, for which protocol commands make their adapters.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "surfaceapp/commandsets/CSerializable.h"

class CQVAppSetSection;

class CQVAppSetFactory : public CSerializable::CObjectFactory {
public:
    // Makes the object of one element name.
    class CObjMaker {
    public:
        virtual ~CObjMaker() = default;
        // The new object linked into parent, or empty when it makes none.
        virtual std::shared_ptr<CSerializable> Make(const CXmlAttributeMap& attributes,
                                                    const std::shared_ptr<CSerializable>& parent,
                                                    CQVAppSetFactory& factory) = 0;
    };
    // "Command" under a control entry, by "TYPE" ("Key", "Razev",
    // "SectionBank", "QVCommand", "WheelMode"), handed to the entry for the
    // event "ID"; nothing for another parent, a missing "TYPE" or "ID", or
    // another type.
    class CMakeCommand : public CObjMaker {
    public:
        std::shared_ptr<CSerializable> Make(const CXmlAttributeMap& attributes,
                                            const std::shared_ptr<CSerializable>& parent,
                                            CQVAppSetFactory& factory) override;
    };

    CQVAppSetFactory();
    ~CQVAppSetFactory() override;

    // The maker of the element under the cursor, given its attributes and
    // parent; empty when there is no maker or it throws.
    std::shared_ptr<CSerializable> Create(CFileFormat& reader, const CXmlAttributeMap& attributes,
                                          const std::shared_ptr<CSerializable>& parent) override;
    // Keeps object.
    std::shared_ptr<CSerializable> AfterRead(CFileFormat& reader, const CXmlAttributeMap& attributes,
                                             const std::shared_ptr<CSerializable>& object,
                                             const std::shared_ptr<CSerializable>& parent) override;

    // The section being read (empty outside every section).
    const std::shared_ptr<CQVAppSetSection>& GetCurrentSection() const { return currentSection_; }
    void SetCurrentSection(std::shared_ptr<CQVAppSetSection> section) { currentSection_ = std::move(section); }
    // The section type protocol commands make their adapters for: the
    // current section's index, or -1 outside every section.
    int32_t CurrentSectionType() const;

private:
    std::map<std::u16string, std::unique_ptr<CObjMaker>> makers_;
    std::shared_ptr<CQVAppSetSection> currentSection_;
};
