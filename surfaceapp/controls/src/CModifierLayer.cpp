/*
 * Holds the current modifier layer, 0 at start, as one atomic shared by all threads.
 */
#include "surfaceapp/controls/CModifierLayer.h"

#include <atomic>

namespace {

std::atomic<int32_t> g_layer{0};

}  // namespace

int32_t GetCurrentModifierLayer()
{
    return g_layer.load();
}

void SetCurrentModifierLayer(int32_t layer)
{
    g_layer.store(layer);
}
