#include "surfaceapp/app/CAppComponents.h"

CNetworkService::~CNetworkService() = default;
CConfigDocument::~CConfigDocument() = default;
