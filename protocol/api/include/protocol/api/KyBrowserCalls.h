// The browser base's exported list calls: the attributes of a browser's
// cache, or of its local store, handed to the client as text records.
#pragma once

#include <cstdint>

#include "platform/KyStringBuffer.h"
#include "protocol/api/KyBrowserLegacy.h"

// GetAllAttributes; on 0 sizes both arrays to one pointer per attribute and
// writes in entry i of names and values a new text record (on the library's
// C run-time heap, with its functions, the client's to free) holding the
// name and the value of attribute i. On any other status the arrays stay.
int32_t KyBrowserGetAllAttributesInto(KyBrowserLegacy& browser, KyStringBuffer* names, KyStringBuffer* values,
                                      bool refresh);
// GetAllPrimitiveAttributes; on 0 the text records the arrays held before
// are released and the arrays hold one text record each per attribute (the
// records themselves, not pointers to them). On any other status the arrays
// stay.
int32_t KyBrowserGetAllPrimitiveAttributesInto(KyBrowserLegacy& browser, KyStringBuffer* names, KyStringBuffer* values);
