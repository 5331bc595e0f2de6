// CQVAppSetFactory: the object factory of command-set files: a table of
// makers by element name, each of which checks the parent object and the
// attributes, makes the object and links it into its parent. It knows the
// section being read, for which protocol commands make their adapters, and
// turns a protocol command on a wheel-mode switch into a wheel-mode command.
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
    // What every maker does: the new object linked into parent, or empty.
    using MakeSignature = std::shared_ptr<CSerializable>(const CXmlAttributeMap& attributes,
                                                         const std::shared_ptr<CSerializable>& parent,
                                                         CQVAppSetFactory& factory);
    using MakeFunction = MakeSignature*;
    // The maker that is one of the functions below.
    template <MakeFunction F>
    class CMakerOf : public CObjMaker {
    public:
        std::shared_ptr<CSerializable> Make(const CXmlAttributeMap& attributes,
                                            const std::shared_ptr<CSerializable>& parent,
                                            CQVAppSetFactory& factory) override
        {
            return F(attributes, parent, factory);
        }
    };
    // "Section" under the document, by its decimal "ID": stored by the
    // document below 18, and the current section in any case.
    static MakeSignature MakeSection;
    // "Bank" under a section, with an "ID" (its value is not used: a bank's
    // ID is its position).
    static MakeSignature MakeBank;
    // "Control" with "ID" and "TYPE" under a bank (an entry of its current
    // layer), a control entry (a sub-entry) or a custom wheel function (at
    // its key's position). An entry the function drops stands for content
    // that is dropped with it: nothing under it makes an object.
    static MakeSignature MakeControlEntry;
    // "Command" under a control entry, by "TYPE" ("Key", "Razev",
    // "SectionBank", "QVCommand", "WheelMode"), handed to the entry for the
    // event "ID"; nothing for another parent, a missing "TYPE" or "ID", or
    // another type.
    static MakeSignature MakeCommand;
    // "CustomWheelFunction" under the document, with "NAME" and a decimal
    // "TYPE" ("UID" optional: a new GUID without it); a function whose UID
    // the document holds already is dropped with its content.
    static MakeSignature MakeCustomWheelFunction;
    using CMakeSection = CMakerOf<&MakeSection>;
    using CMakeBank = CMakerOf<&MakeBank>;
    using CMakeControlEntry = CMakerOf<&MakeControlEntry>;
    using CMakeCommand = CMakerOf<&MakeCommand>;
    using CMakeCustomWheelFunction = CMakerOf<&MakeCustomWheelFunction>;

    CQVAppSetFactory();
    ~CQVAppSetFactory() override;

    // The maker of the element under the cursor, given its attributes and
    // parent; empty when there is no maker or it throws.
    std::shared_ptr<CSerializable> Create(CFileFormat& reader, const CXmlAttributeMap& attributes,
                                          const std::shared_ptr<CSerializable>& parent) override;
    // A protocol command of an entry whose text is a wheel-mode switch's
    // persistence id takes the place of the wheel-mode command made for it
    // (FUNC 0, ECI 1 for a right-hand switch, else 0) under the same event;
    // the answer is then that command. Any other object is kept as it is.
    std::shared_ptr<CSerializable> AfterRead(CFileFormat& reader, const CXmlAttributeMap& attributes,
                                             const std::shared_ptr<CSerializable>& object,
                                             const std::shared_ptr<CSerializable>& parent) override;

    // The section being read (empty before the first one).
    const std::shared_ptr<CQVAppSetSection>& GetCurrentSection() const { return currentSection_; }
    void SetCurrentSection(std::shared_ptr<CQVAppSetSection> section) { currentSection_ = std::move(section); }
    // The section type protocol commands make their adapters for: the
    // current section's index, or -1 outside every section.
    int32_t CurrentSectionType() const;

private:
    std::map<std::u16string, std::unique_ptr<CObjMaker>> makers_;
    std::shared_ptr<CQVAppSetSection> currentSection_;
};
