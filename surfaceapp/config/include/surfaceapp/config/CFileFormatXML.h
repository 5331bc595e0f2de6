// CFileFormatXML: a CFileFormat kept as an XML file (UTF-8). A writer
// replaces the file atomically when its root element is closed; a reader
// parses the whole file when it is made, refusing document type
// declarations (so no DTD is loaded and no entity expanded).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "surfaceapp/config/CFileFormat.h"

class CFileFormatXML : public CFileFormat {
public:
    enum class Mode { Write, Read };
    // What a reader found at its path.
    enum class ReadResult { Parsed, Missing, Unreadable, Malformed };
    // Files larger than this are not read.
    static constexpr std::size_t kMaxFileSize = 4 * 1024 * 1024;
    // Documents whose elements nest deeper than this (the root counted) are
    // not read: no walk over them may exhaust a stack.
    static constexpr std::size_t kMaxDepth = 256;

    CFileFormatXML(std::string path, Mode mode, const tString& documentName, bool prettyPrint);
    ~CFileFormatXML() override;
    CFileFormatXML(const CFileFormatXML&) = delete;
    CFileFormatXML& operator=(const CFileFormatXML&) = delete;

    using CFileFormat::BeginElement;
    using CFileFormat::ReadElementText;
    using CFileFormat::WriteText;
    void BeginElement(const tString& name, const CXmlAttributeMap* attributes) override;
    void WriteTextElement(const tString& name, const tString& text) override;
    void WriteText(const XmlText& text) override;
    void EndElement() override;
    tString ReadFirstChild() override;
    tString ReadNextSibling() override;
    void ReadAttributes(CXmlAttributeMap& attributes) override;
    bool ReadNodeValue(XmlText& text) override;
    bool ReadElementText(XmlText& text) override;
    tString ReadFirstChildElement() override;
    tString ReadNextSiblingElement() override;

    // Whether a document's elements may bear that name and read back: an
    // XML name without ':'.
    static bool IsElementName(const tString& name);

    ReadResult Result() const { return result_; }
    // Why the file did not read (with line and column for a malformed one);
    // empty when it parsed.
    const std::string& Problem() const { return problem_; }

protected:
    // A reader over bytes in memory, parsed at once under the name
    // systemId; no file is read. With a refusal the bytes are not parsed:
    // the reader is Unreadable, with the refusal as its problem.
    CFileFormatXML(std::string_view bytes, const tString& documentName, const char16_t* systemId,
                   std::string refusal = {});
    // Takes the serialised document when the root element is closed: the
    // file writer replaces its file with it. Failures throw.
    virtual void Store(const std::string& text);

private:
    struct Dom;
    // Starts the XML library and makes a writer's document.
    void Start(bool reader);
    // Runs a step of the construction; when it throws, what was made is
    // released and the library stopped again before the exception goes on.
    template <class Step>
    void Guarded(Step step);
    // Releases the documents and stops the library again.
    void Release();
    void Parse();
    void ParseBytes(std::string_view bytes, const char16_t* systemId);
    void Write();
    // Moves to the next sibling (the next element with elementsOnly), or up
    // to the parent when there is none; its name or empty.
    tString MoveToSibling(bool elementsOnly);

    std::string path_;
    bool prettyPrint_;
    ReadResult result_ = ReadResult::Parsed;
    std::string problem_;
    std::unique_ptr<Dom> dom_;
};
