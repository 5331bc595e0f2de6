/*
 * Keeps its own counted copy of UTF-16 text, with or without a terminating null. The constructors
 * and the assignment here all go through Assign, which turns null data or a zero count into no
 * buffer and length 0.
 */
#include "surfaceapp/config/XmlText.h"

#include <algorithm>

XmlText::XmlText(const tString& text)
{
    // Counts the terminating null, so even an empty string gives a buffer, of length 1.
    Assign(text.c_str(), text.size() + 1);
}

XmlText::XmlText(const XmlText& other)
{
    Assign(other.Data(), other.Length());
}

XmlText& XmlText::operator=(const XmlText& other)
{
    // Assign frees the old buffer before it copies, so assigning an object to itself would lose
    // the source.
    if (this != &other)
        Assign(other.Data(), other.Length());
    return *this;
}

void XmlText::Assign(const char16_t* data, uint64_t count)
{
    data_.reset();
    length_ = 0;
    if (data == nullptr || count == 0)
        return;
    data_ = std::make_unique<char16_t[]>(count);
    std::copy(data, data + count, data_.get());
    length_ = count;
}

tString XmlTextToWString(const XmlText& text)
{
    if (text.Data() == nullptr)
        return {};
    uint64_t units = text.Length();
    // Drops one terminating null at most. The index is valid because Assign never leaves a buffer
    // with length 0.
    if (text.Data()[units - 1] == u'\0')
        --units;
    return tString(text.Data(), units);
}
