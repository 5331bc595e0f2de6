// CSerializable: the base of the objects a command-set document stores; each
// reads and writes its own content and remembers the factory that made it.
#pragma once

#include <memory>

#include "surfaceapp/config/CFileFormat.h"

class CSerializable {
public:
    // What a document loader gives the object tree reader: it makes the
    // object an element stands for and takes each finished object.
    class CObjectFactory {
    public:
        virtual ~CObjectFactory();

        // The object for the element under the reader's cursor, linked into
        // parent (the object of the enclosing element), or empty when the
        // element opens no object of its own.
        virtual std::shared_ptr<CSerializable> Create(CFileFormat& reader, const CXmlAttributeMap& attributes,
                                                      const std::shared_ptr<CSerializable>& parent) = 0;
        // Takes object, whose subtree has been read, for parent (object is
        // parent itself for an element that opened no object). The reader
        // lets go of what it returns at once.
        virtual std::shared_ptr<CSerializable> AfterRead(CFileFormat& reader, const CXmlAttributeMap& attributes,
                                                         const std::shared_ptr<CSerializable>& object,
                                                         const std::shared_ptr<CSerializable>& parent) = 0;
    };

    virtual ~CSerializable();

    // Writes the object's content; the base writes nothing. 0 on success.
    virtual int Serialize(CFileFormat& writer);
    // Reads the object's content from the element under the reader's cursor;
    // the base reads nothing. 0 on success.
    virtual int Deserialize(CFileFormat& reader);
    // Fills in what the object lacks after a file was read; the base lacks
    // nothing (true).
    virtual bool Complete();
    // Binds the object to the unit controls it serves; the base serves none
    // (true).
    virtual bool Bind();

    CObjectFactory* GetFactory() const { return factory_; }
    void SetFactory(CObjectFactory* factory) { factory_ = factory; }

private:
    CObjectFactory* factory_ = nullptr;
};
