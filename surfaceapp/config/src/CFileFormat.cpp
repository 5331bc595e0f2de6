#include "surfaceapp/config/CFileFormat.h"

CFileFormat::~CFileFormat() = default;
