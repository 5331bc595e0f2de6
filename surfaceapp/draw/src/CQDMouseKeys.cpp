#include "surfaceapp/draw/src/CQDMouseKeys.h"

uint32_t ConvertMouseKeys(uint32_t messageFlags, const tModifierKeys& keys)
{
    uint32_t word = (messageFlags >> 2) & 3u;
    if (keys.leftAlt || keys.rightAlt)
        word |= 4u;
    if (keys.leftSuper || keys.rightSuper)
        word |= 8u;
    return word;
}
