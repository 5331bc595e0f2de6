// AppSet files: the XML file naming a surface class's settings set by its
// AppSetUID, and the raw bytes of a file as the node hands them to a surface
// node that lacks that set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/TString.h"

// The text of AppSet/AppSetWide/AppSetUID in the XML document at path (a
// wide path, opened as UTF-8). uid is set only on success.
int32_t KyReadAppSetUID(const tString& path, tString& uid);

// The same from the document's bytes, as a surface node received them (the
// file it writes them to is read this way); the document ends at its first
// zero byte.
int32_t KyReadAppSetUIDFromText(const char* text, std::size_t length, tString& uid);

// The whole file at path as raw bytes; bytes is replaced only on success.
int32_t KyReadFileBytes(const tString& path, std::vector<uint8_t>& bytes);
