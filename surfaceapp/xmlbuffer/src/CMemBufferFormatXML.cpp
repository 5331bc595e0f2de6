#include "surfaceapp/xmlbuffer/CMemBufferFormatXML.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "client/RazevManager.h"

namespace {

constexpr char16_t kDocumentName[] = u"LayoutBlob";
constexpr char16_t kSystemId[] = u"MemBufXML";

// Why a block cannot be a document, or empty when it may be one.
std::string Refusal(const void* bytes, std::size_t length)
{
    if (length > CMemBufferFormatXML::kMaxLength)
        return "the document is larger than " + std::to_string(CMemBufferFormatXML::kMaxLength) + " bytes";
    if (bytes == nullptr && length != 0)
        return "no bytes for a document of " + std::to_string(length) + " bytes";
    return {};
}

std::string_view View(const void* bytes, std::size_t length)
{
    if (bytes == nullptr || length > CMemBufferFormatXML::kMaxLength)
        return {};
    return std::string_view(static_cast<const char*>(bytes), length);
}

}  // namespace

void CMemBufferFormatXML::ArrayDelete::operator()(char* block) const
{
    RazevMemoryAllocator::RazevDeleteArray(block);
}

CMemBufferFormatXML::CMemBufferFormatXML(const tString& documentName)
    : CFileFormatXML(std::string(), Mode::Write, documentName, true)
{}

CMemBufferFormatXML::CMemBufferFormatXML(const void* bytes, std::size_t length)
    : CMemBufferFormatXML(bytes, length, ReportRefusal{})
{
    if (Result() == ReadResult::Unreadable)
        throw std::runtime_error(Problem());
    if (Result() != ReadResult::Parsed)
        throw std::runtime_error("the document does not parse: " + Problem());
}

CMemBufferFormatXML::CMemBufferFormatXML(const void* bytes, std::size_t length, ReportRefusal)
    : CFileFormatXML(View(bytes, length), kDocumentName, kSystemId, Refusal(bytes, length))
{}

CMemBufferFormatXML::~CMemBufferFormatXML() = default;

void CMemBufferFormatXML::Store(const std::string& text)
{
    if (text.size() >= std::numeric_limits<uint32_t>::max())
        throw std::runtime_error("the document is too large to hand out");
    buffer_.reset();
    length_ = 0;
    Buffer block(static_cast<char*>(RazevMemoryAllocator::RazevNewArray(text.size() + 1)));
    if (block == nullptr)
        throw std::bad_alloc();
    std::memcpy(block.get(), text.data(), text.size());
    block[text.size()] = '\0';
    buffer_ = std::move(block);
    length_ = uint32_t(text.size());
}

CMemBufferFormatXML::Buffer CMemBufferFormatXML::TakeBuffer(uint32_t& length)
{
    length = length_;
    length_ = 0;
    return std::move(buffer_);
}
