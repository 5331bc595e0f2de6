/* Compiles the public header as C and reports the layout C sees. */
#include "Razev2.h"

#include "PublicHeaderLayout.h"

void RazevPublicLayoutC(struct RazevPublicLayout* out)
{
    RAZEV_FILL_PUBLIC_LAYOUT(out);
}
