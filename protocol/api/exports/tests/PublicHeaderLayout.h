/* PublicHeaderLayout: the sizes and offsets of the public records as one
 * language's compiler sees them through Razev2.h, so that a test can hold
 * the C view, the C++ view and the library's own record side by side. */
#ifndef RAZEV_PUBLIC_HEADER_LAYOUT_H
#define RAZEV_PUBLIC_HEADER_LAYOUT_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

struct RazevPublicLayout {
    size_t stringSize, stringData, stringLength, stringAllocate, stringReallocate, stringFree, stringHeader;
    size_t argSize, argSlots;
};

void RazevPublicLayoutC(struct RazevPublicLayout* out);
void RazevPublicLayoutCxx(struct RazevPublicLayout* out);

#ifdef __cplusplus
}
#endif

#endif
