/*
 * Starts and stops the library around the process-wide Razev object, and deletes client wrappers
 * when the library discards their objects. Initialize creates that object only after the library
 * answers 0, since installing it asks the library for its manager instance. Destroy drops the
 * client's state first and stops the library last.
 */
#include "client/RazevManager.h"

#include "client/KyKnobMap.h"
#include "client/KyKnobMapEntry.h"
#include "client/KyKnobMapSet.h"
#include "client/KyRelationshipManager.h"
#include "client/KyTableManager.h"
#include "client/RazevExportBinding.h"
#include "client/RazevExports.h"

tERR RazevManager::Initialize(int32_t priority, uint32_t revision)
{
    int32_t status = kRazevBindNoResult;
    const auto initialize = RazevExportBind::RazevManagerInitializeV21(&status);
    if (initialize == nullptr)
        return status;
    const int32_t result = initialize(priority, revision, kRazevClientBuild);
    if (result != 0)
        return result;
    Razev::SetInstance(std::make_unique<Razev>());
    // A library without the deleter export starts all the same: its objects
    // are then never discarded under a wrapper's feet.
    registerDeleterCallback(&OnLibraryObjectDeleted);
    return result;
}

tERR RazevManager::Destroy()
{
    // These three run before the export is bound, so the client's state is gone even when the stop
    // cannot be bound or fails.
    Razev::ClearInstance();
    Razev::ClearLegacyInstance();
    KyTableManager::Destroy();
    int32_t status = kRazevBindNoResult;
    const auto destroy = RazevExportBind::RazevManagerDestroy(&status);
    if (destroy == nullptr)
        return status;
    return destroy();
}

void OnLibraryObjectDeleted(void* wrapper, int32_t kind)
{
    if (wrapper == nullptr)
        return;
    switch (kind) {
        case 0:
            delete static_cast<KyKnobMapSet*>(wrapper);
            break;
        case 1:
            delete static_cast<KyKnobMap*>(wrapper);
            break;
        case 2:
            delete static_cast<KyKnobMapEntry*>(wrapper);
            break;
        case 3:
            delete static_cast<KyRelationshipManager*>(wrapper);
            break;
        // The kind alone tells the type behind the pointer, so an unknown one is left undeleted.
        default:
            break;
    }
}
