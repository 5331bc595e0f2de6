// The main loop and the alerter that the application object publishes for
// the layers below it while it runs (the drawing kit's timers and alerts);
// empty before and after.
#pragma once

#include "surfaceapp/runtime/CAppHooks.h"
#include "surfaceapp/runtime/CMainLoop.h"
#include "surfaceapp/runtime/KyPublished.h"

KyPublished<CMainLoop>& PublishedMainLoop();
KyPublished<CAlerter>& PublishedAlerter();
