#include "surfaceapp/commandsets/CSerializable.h"

#include "surfaceapp/commandsets/CSerializableFactory.h"

CSerializable::~CSerializable() = default;

int CSerializable::Serialize(CFileFormat& /*writer*/)
{
    return 0;
}

int CSerializable::Deserialize(CFileFormat& /*reader*/)
{
    return 0;
}

CSerializableFactory::~CSerializableFactory() = default;
