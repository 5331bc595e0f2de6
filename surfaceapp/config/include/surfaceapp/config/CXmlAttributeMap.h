// CXmlAttributeMap: the attributes of one element, name to value, ordered
// by name (code unit by code unit).
#pragma once

#include <map>

#include "platform/TString.h"

class CXmlAttributeMap : public std::map<tString, tString> {
public:
    using std::map<tString, tString>::map;

    // Sets one attribute, replacing a value of that name; a null name sets
    // nothing, a null value stands for the empty text.
    void Set(const char16_t* name, const char16_t* value);
};
