// XmlText: a UTF-16 text that owns its storage, as documents hand texts in
// and out; its length counts the terminating zero.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/TString.h"

class XmlText {
public:
    XmlText() = default;
    // The text with its terminating zero.
    explicit XmlText(const tString& text);
    XmlText(const XmlText& other);
    XmlText& operator=(const XmlText& other);
    XmlText(XmlText&&) noexcept = default;
    XmlText& operator=(XmlText&&) noexcept = default;
    ~XmlText() = default;

    // Drops the text held and copies count code units from data (none for
    // a null data or a zero count, which leave the text empty).
    void Assign(const char16_t* data, uint64_t count);

    // Null when empty.
    const char16_t* Data() const { return data_.get(); }
    // In code units, the terminating zero counted; 0 when empty.
    uint64_t Length() const { return length_; }

private:
    std::unique_ptr<char16_t[]> data_;
    uint64_t length_ = 0;
};

// The text without its terminating zero; empty for an empty text.
tString XmlTextToWString(const XmlText& text);
