// CSerializableFactory: what a document loader gives the object tree reader:
// it makes the object an element stands for and attaches a finished object
// to its parent.
#pragma once

#include <memory>

#include "surfaceapp/commandsets/CSerializable.h"
#include "surfaceapp/config/CFileFormat.h"

class CSerializableFactory {
public:
    virtual ~CSerializableFactory();

    // The object for the element under the reader's cursor, or empty when
    // the element opens no object of its own.
    virtual std::shared_ptr<CSerializable> Create(CFileFormat& reader, const CFileFormat::tAttributes& attributes) = 0;
    // Attaches object, whose subtree is complete, to parent (object is parent
    // itself for an element that opened no object). The reader lets go of
    // what it returns at once.
    virtual std::shared_ptr<CSerializable> Attach(CFileFormat& reader, const CFileFormat::tAttributes& attributes,
                                                  const std::shared_ptr<CSerializable>& object,
                                                  const std::shared_ptr<CSerializable>& parent) = 0;
};
