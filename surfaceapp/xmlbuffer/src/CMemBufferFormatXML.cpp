#include "surfaceapp/xmlbuffer/CMemBufferFormatXML.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string_view>

#include "client/RazevManager.h"

namespace {

constexpr char16_t kDocumentName[] = u"LayoutBlob";
constexpr char16_t kSystemId[] = u"MemBufXML";

std::string_view Checked(const void* bytes, std::size_t length)
{
    if (length > CMemBufferFormatXML::kMaxLength)
        throw std::runtime_error("the document is larger than " + std::to_string(CMemBufferFormatXML::kMaxLength) +
                                 " bytes");
    if (bytes == nullptr && length != 0)
        throw std::runtime_error("no bytes for a document of " + std::to_string(length) + " bytes");
    return length == 0 ? std::string_view() : std::string_view(static_cast<const char*>(bytes), length);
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
    : CFileFormatXML(Checked(bytes, length), kDocumentName, kSystemId)
{
    if (Result() != ReadResult::Parsed)
        throw std::runtime_error("the document does not parse: " + Problem());
}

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
