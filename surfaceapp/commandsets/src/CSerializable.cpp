#include "surfaceapp/commandsets/CSerializable.h"

CSerializable::~CSerializable() = default;

int CSerializable::Serialize(CFileFormat& /*writer*/)
{
    return 0;
}

int CSerializable::Deserialize(CFileFormat& /*reader*/)
{
    return 0;
}

bool CSerializable::Complete()
{
    return true;
}

bool CSerializable::Bind()
{
    return true;
}

CSerializable::CObjectFactory::~CObjectFactory() = default;
