// The object tree reader: walks the elements of a document and builds the
// tree of stored objects they stand for, through the loader's factory.
#pragma once

#include <memory>

#include "surfaceapp/commandsets/CSerializable.h"
#include "surfaceapp/config/CFileFormat.h"

// Elements nested deeper than this below the element a read starts at are
// refused, so that a hostile document cannot exhaust the stack.
inline constexpr int kObjectTreeMaxDepth = 64;

// Reads every child element of the element under the reader's cursor into
// parent, in document order. Throws std::runtime_error past
// kObjectTreeMaxDepth; whatever the reader, the factory or an object throws
// passes through.
void ReadChildren(CSerializable::CObjectFactory& factory, CFileFormat& reader,
                  const std::shared_ptr<CSerializable>& parent);
// Reads the element under the reader's cursor: its object (or parent, when
// the factory makes none) reads its content and its children, then the
// factory takes it for parent (AfterRead).
void ReadElement(CSerializable::CObjectFactory& factory, CFileFormat& reader,
                 const std::shared_ptr<CSerializable>& parent);
