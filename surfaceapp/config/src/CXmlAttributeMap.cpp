/*
 * Stores an attribute by name, overwriting a repeated one, ignoring a null name and storing a null
 * value as empty text.
 */
#include "surfaceapp/config/CXmlAttributeMap.h"

void CXmlAttributeMap::Set(const char16_t* name, const char16_t* value)
{
    if (name == nullptr)
        return;
    insert_or_assign(tString(name), value == nullptr ? tString() : tString(value));
}
