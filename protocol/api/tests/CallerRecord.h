// Test helper: a text or array record as a caller of the exports holds it,
// with its own header and the C run-time's heap functions, released when it
// goes. &record is what an export takes. CallerArray starts with entries.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/KyStringBuffer.h"
#include "platform/TString.h"

class CallerRecord {
public:
    explicit CallerRecord(const tString& text = u"") { KyStringFromWStringAlloc(&record_, text, false); }
    ~CallerRecord() { KyStringBufferRelease(&record_); }
    CallerRecord(const CallerRecord&) = delete;
    CallerRecord& operator=(const CallerRecord&) = delete;

    KyStringBuffer* operator&() { return &record_; }
    KyStringBuffer& operator*() { return record_; }
    tString Text() const { return KyStringBufferWString(&record_); }
    uint64_t Bytes() const { return record_.header.size; }
    // The record read as a list of 8-byte pointers.
    std::vector<void*> Pointers() const
    {
        std::vector<void*> pointers(record_.header.size / sizeof(void*));
        if (!pointers.empty())
            std::memcpy(pointers.data(), record_.header.data, pointers.size() * sizeof(void*));
        return pointers;
    }

private:
    KyStringBuffer record_;
};

// An array record with its 8-byte entries already in it (none by default).
class CallerArray : public CallerRecord {
public:
    explicit CallerArray(const std::vector<void*>& entries = {})
    {
        KyStringBufferAssignBytes(&**this, entries.size() * sizeof(void*), entries.data());
    }
    KyStringBuffer* get() { return &**this; }
    std::vector<void*> Entries() const { return Pointers(); }
};
