// CMemBufferFormatXML: an XML document (a CFileFormatXML) kept in memory. A
// writer serialises the document, when its root element is closed, into a
// block of the protocol library's heap that its caller takes; a reader parses
// a block of bytes at once and refuses document types, so that no DTD is
// loaded and no entity expanded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "surfaceapp/config/CFileFormatXML.h"

class CMemBufferFormatXML : public CFileFormatXML {
public:
    // Frees a block of the library's heap made for an array.
    struct ArrayDelete {
        void operator()(char* block) const;
    };
    // A serialised document: its bytes and one byte more, not counted.
    using Buffer = std::unique_ptr<char[], ArrayDelete>;

    // Larger blocks are not read.
    static constexpr std::size_t kMaxLength = kMaxFileSize;

    // A writer of a document named documentName: its first BeginElement
    // opens the root element, its last EndElement serialises the document
    // (UTF-8 with a byte-order mark, pretty printed). Throws std::bad_alloc
    // when the library's heap gives no block.
    explicit CMemBufferFormatXML(const tString& documentName);
    // A reader over length bytes. Throws std::runtime_error when they are
    // too many or do not parse as a document.
    CMemBufferFormatXML(const void* bytes, std::size_t length);
    // Asks for a reader that reports, rather than throws, bytes it refuses.
    struct ReportRefusal {};
    // A reader over length bytes that does not throw for bytes that are too
    // many (Result() Unreadable) or do not parse (Malformed); Problem() says
    // why. For callers that only need to know whether a document was read.
    CMemBufferFormatXML(const void* bytes, std::size_t length, ReportRefusal);
    ~CMemBufferFormatXML() override;

    // A writer whose root element was closed: the document and its length,
    // which the caller now owns; null and 0 before and after.
    Buffer TakeBuffer(uint32_t& length);

protected:
    void Store(const std::string& text) override;

private:
    Buffer buffer_;
    uint32_t length_ = 0;
};
