// KyApiPointerList: writes a list of pointers into a client's array record
// (one 8-byte entry each), through the functions the record carries, so
// that the client's data stays on the client's heap; and attribute lists as
// two such arrays of text records.
#pragma once

#include <span>
#include <vector>

#include "platform/KyStringBuffer.h"
#include "platform/TString.h"

struct tOneAttributeBinding;

// Sizes the client's array to the list and copies the pointers in; false,
// the array as it was, when the client's allocator fails.
bool KyApiWritePointers(KyStringBuffer* client, const std::vector<void*>& pointers);

// Each text as a new text record on the C run-time heap (the client frees it
// with the functions it carries), one entry each. All or nothing: false, the
// array as it was, when memory runs out.
bool KyApiWriteTexts(KyStringBuffer* client, const std::vector<tString>& texts);

// Each binding's name and value as a new text record on the C run-time heap
// (the client frees it with the functions it carries), entry i of names and
// of values for binding i. All or nothing: false, both arrays as they were,
// when memory runs out.
bool KyApiWriteAttributeTexts(KyStringBuffer* names, KyStringBuffer* values,
                              std::span<const tOneAttributeBinding* const> bindings);
