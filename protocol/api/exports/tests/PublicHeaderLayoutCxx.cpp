// Compiles the public header as C++ and reports the layout C++ sees.
#include "Razev2.h"

#include "PublicHeaderLayout.h"

void RazevPublicLayoutCxx(RazevPublicLayout* out)
{
    out->stringSize = sizeof(tKyString);
    out->stringData = offsetof(tKyString, data);
    out->stringLength = offsetof(tKyString, length);
    out->stringAllocate = offsetof(tKyString, allocate);
    out->stringReallocate = offsetof(tKyString, reallocate);
    out->stringFree = offsetof(tKyString, free);
    out->stringHeader = offsetof(tKyString, header);
    out->argSize = sizeof(tKyCallbackArg);
    out->argSlots = offsetof(tKyCallbackArg, slots);
}
