// CSerializable: the base of the objects a command-set document stores; each
// reads and writes its own content and remembers the factory that made it.
#pragma once

class CFileFormat;
class CSerializableFactory;

class CSerializable {
public:
    virtual ~CSerializable();

    // Writes the object's content; the base writes nothing. 0 on success.
    virtual int Serialize(CFileFormat& writer);
    // Reads the object's content from the element under the reader's cursor;
    // the base reads nothing. 0 on success.
    virtual int Deserialize(CFileFormat& reader);

    CSerializableFactory* GetFactory() const { return factory_; }
    void SetFactory(CSerializableFactory* factory) { factory_ = factory; }

private:
    CSerializableFactory* factory_ = nullptr;
};
