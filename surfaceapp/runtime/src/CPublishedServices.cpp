/*
 * Holds one main-loop slot and one alerter slot for the process, each built at first use.
 */
#include "surfaceapp/runtime/CPublishedServices.h"

KyPublished<CMainLoop>& PublishedMainLoop()
{
    static KyPublished<CMainLoop> loop;
    return loop;
}

KyPublished<CAlerter>& PublishedAlerter()
{
    static KyPublished<CAlerter> alerter;
    return alerter;
}
