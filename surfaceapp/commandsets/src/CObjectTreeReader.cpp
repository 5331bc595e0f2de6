#include "surfaceapp/commandsets/CObjectTreeReader.h"

#include <stdexcept>

namespace {

void ReadChildrenAt(CSerializable::CObjectFactory& factory, CFileFormat& reader,
                    const std::shared_ptr<CSerializable>& parent, int depth);

void ReadElementAt(CSerializable::CObjectFactory& factory, CFileFormat& reader,
                   const std::shared_ptr<CSerializable>& parent, int depth)
{
    if (depth > kObjectTreeMaxDepth)
        throw std::runtime_error("the document nests its elements too deep");
    CXmlAttributeMap attributes;
    reader.ReadAttributes(attributes);
    std::shared_ptr<CSerializable> object = factory.Create(reader, attributes, parent);
    if (object)
        object->SetFactory(&factory);
    else
        object = parent;  // the element's content goes into the parent
    if (object)
        object->Deserialize(reader);
    ReadChildrenAt(factory, reader, object, depth + 1);
    factory.AfterRead(reader, attributes, object, parent);
}

void ReadChildrenAt(CSerializable::CObjectFactory& factory, CFileFormat& reader,
                    const std::shared_ptr<CSerializable>& parent, int depth)
{
    for (tString name = reader.ReadFirstChildElement(); !name.empty(); name = reader.ReadNextSiblingElement())
        ReadElementAt(factory, reader, parent, depth);
}

}  // namespace

void ReadChildren(CSerializable::CObjectFactory& factory, CFileFormat& reader,
                  const std::shared_ptr<CSerializable>& parent)
{
    ReadChildrenAt(factory, reader, parent, 1);
}

void ReadElement(CSerializable::CObjectFactory& factory, CFileFormat& reader,
                 const std::shared_ptr<CSerializable>& parent)
{
    ReadElementAt(factory, reader, parent, 0);
}
