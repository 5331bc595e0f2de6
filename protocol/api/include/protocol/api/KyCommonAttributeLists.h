// The two exported forms of "every attribute of an object": the store's own
// binding records handed to the client as a list of pointers, and the
// second form's two lists of texts, one header per name and per value on the
// C runtime heap, which the client owns and frees through each header.
#pragma once

#include <cstdint>

#include "platform/KyStringBuffer.h"

class KyCommonLegacy;

// Sizes out to one 8-byte entry per attribute and writes the pointers of
// the binding records (which the client then holds); the object's status.
int32_t KyCommonGetAllAttributesInto(KyCommonLegacy& object, KyStringBuffer* out);

// On status 0 sizes names and values to one entry per attribute and writes
// in entry i a new text header holding name i and value i (UTF-16 with the
// terminator); the binding records are freed. On any other status both
// lists stay untouched.
int32_t KyCommonGetAllAttributesV21Into(KyCommonLegacy& object, KyStringBuffer* names, KyStringBuffer* values);
