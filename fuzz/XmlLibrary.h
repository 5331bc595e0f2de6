// KeepXmlLibraryStarted: for the fuzz targets that read XML. The XML library
// starts with the first reader or writer and stops with the last, and its
// start builds tables that cost far more than reading a small document: one
// reader held for the process's life keeps it started, so that no input pays
// for a start and a stop.
#pragma once

#include <string_view>

#include "surfaceapp/config/CFileFormatXML.h"

namespace FuzzXml {

// A reader of a fixed small document (the reader over bytes is protected).
class Keeper : public CFileFormatXML {
public:
    Keeper() : CFileFormatXML(std::string_view("<keep/>"), u"keep", u"keep") {}
};

}  // namespace FuzzXml

inline void KeepXmlLibraryStarted()
{
    static const FuzzXml::Keeper keeper;
}
