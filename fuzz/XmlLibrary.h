// KeepXmlLibraryStarted: for the fuzz targets that read XML. The XML library
// starts with the first reader or writer and stops with the last, and its
// start builds tables that cost far more than reading a small document: one
// reader held for the process's life keeps it started, and with it the
// parser the readers share, so that no input pays for a start and a stop.
// The library is started first with FuzzXml::BlockKeeper as its memory.
#pragma once

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cstring>
#include <string_view>

#include "fuzz/XmlMemory.h"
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
    // Never stopped: the memory outlives every use of the library.
    static const bool started = [] {
        static FuzzXml::BlockKeeper memory;
        xercesc::XMLPlatformUtils::Initialize(xercesc::XMLUni::fgXercescDefaultLocale, nullptr, nullptr, &memory);
        return true;
    }();
    static const FuzzXml::Keeper keeper;
    (void)started;
}

// The program's own strcmp, in place of the sanitizer's. Every node the XML
// library adds to a document passes a dynamic_cast, and the C++ runtime
// compares type names with strcmp while it walks the class tree; through the
// sanitizer that comparison also reports both names to the fuzzer, which
// cost a third of the time per input and filled the inputs with type names.
// The code these programs fuzz compares no input with strcmp, so the fuzzer
// loses no guidance by it. Include this header in one source of a program
// only.
extern "C" __attribute__((visibility("default"), no_sanitize("address", "coverage"))) int strcmp(
    const char* left, const char* right) noexcept
{
    const auto* a = reinterpret_cast<const unsigned char*>(left);
    const auto* b = reinterpret_cast<const unsigned char*>(right);
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return static_cast<int>(*a) - static_cast<int>(*b);
}
