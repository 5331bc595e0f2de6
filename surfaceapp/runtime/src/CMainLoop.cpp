#include "surfaceapp/runtime/CMainLoop.h"

CMainLoop::~CMainLoop() = default;
