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

/* The one body that both languages compile, after including Razev2.h. */
#define RAZEV_FILL_PUBLIC_LAYOUT(out)                              \
    do {                                                           \
        (out)->stringSize = sizeof(tKyString);                     \
        (out)->stringData = offsetof(tKyString, data);             \
        (out)->stringLength = offsetof(tKyString, length);         \
        (out)->stringAllocate = offsetof(tKyString, allocate);     \
        (out)->stringReallocate = offsetof(tKyString, reallocate); \
        (out)->stringFree = offsetof(tKyString, free);             \
        (out)->stringHeader = offsetof(tKyString, header);         \
        (out)->argSize = sizeof(tKyCallbackArg);                   \
        (out)->argSlots = offsetof(tKyCallbackArg, slots);         \
    } while (0)

void RazevPublicLayoutC(struct RazevPublicLayout* out);
void RazevPublicLayoutCxx(struct RazevPublicLayout* out);

#ifdef __cplusplus
}
#endif

#endif
